/*
 * Swallows each item tagged "MoveAble" that enters the bin's trigger, showing its picture in the
 * bin instead, and after the fifth starts a timer that has LabControlller slide the cleaner in.
 */
#include "levels/lab/BinColliderController.h"

#include "levels/classroom/SceneLookup.h"
#include "levels/lab/LabControlller.h"
#include "levels/lab/LabItemsDrag.h"
#include "levels/lab/LabShared.h"
#include "platform/media/Animation.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/Image.h"

void BinColliderController::OnTriggerEnter(platform::Collider* other) {
    if (!other) return;
    platform::SceneObject& item = other->gameObject();
    if (item.tag() != "MoveAble") return;
    itemCounter += 1;
    lab::removeComponent<LabItemsDrag>(&item);
    item.setActive(false);
    if (platform::Image* inside = myObj.get()) {
        if (auto* picture = item.getComponent<platform::Image>()) inside->sprite = picture->sprite;
        inside->SetNativeSize();
        inside->setEnabled(true);
    }
    if (auto* a = getComponent<platform::Animation>()) a->Play();
    SoundManager_Own* s = lab::sounds();
    // An exact match, so the timer starts once: items one to four pass by, and a sixth would not
    // call the cleaner again. The timer finds its method by the name registered below, so the two
    // strings must agree.
    if (itemCounter == 5) {
        invoke("MoveCleanerIntoScene", 1.2f);
        if (s) s->superb_part();
    }
    if (s) {
        s->P_Hit();
        s->Celebration_s();
    }
}

void BinColliderController::MoveCleanerIntoScene() {
    if (auto* m = findInOwnScene<LabControlller>(*this)) m->MoveCleanerIntoScene(true);
}

void BinColliderController::Register(platform::Registry& registry) {
    registry.component<BinColliderController>("BinColliderController")
        .field("myObj", &BinColliderController::myObj)
        .member("itemCounter", &BinColliderController::itemCounter)
        .method("MoveCleanerIntoScene", &BinColliderController::MoveCleanerIntoScene);
}
