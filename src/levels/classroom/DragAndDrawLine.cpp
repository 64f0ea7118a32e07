/*
 * Runs one line start of the matching board. Start looks up the line's end object, the room and
 * the marks tagged MatchAns; each drag then moves both the drawn line and the end object, which
 * carries a MatchingColliderHandler. That handler's flags tell this code what the end touches: the
 * release reads attached to choose between judging and resetting, and Status reads correctMatched
 * to choose the mark. The judgement that finds every mark shown closes the board for all starts
 * listed in the room.
 */
#include "levels/classroom/DragAndDrawLine.h"

#include "audio/SoundManager_Own.h"
#include "levels/classroom/ClassRoom.h"
#include "levels/classroom/MatchingColliderHandler.h"
#include "levels/classroom/SceneLookup.h"
#include "minigames/WinCelebration.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics3D.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineRenderer.h"

using platform::Ref;
using platform::SceneObject;

namespace {
// The line end rides this far in front of the camera, where the answers' volumes reach.
constexpr float kEndDepth = 90.f;

// Null both when the end is gone and when it has no handler, so callers need a single test.
MatchingColliderHandler* handlerOf(const Ref<SceneObject>& end) {
    return end ? end->getComponent<MatchingColliderHandler>() : nullptr;
}
}  // namespace

// With two or more children the second is the line's end; otherwise it is sought one level down,
// as the first child of the first child. If that is missing too, myobj stays empty and drags move
// the drawn line alone.
void DragAndDrawLine::Start() {
    offset = transform().position();
    platform::Transform& t = transform();
    platform::Transform* end = nullptr;
    if (t.childCount() >= 2)
        end = t.child(1);
    else if (platform::Transform* first = t.child(0))
        end = first->child(0);
    myobj = end ? end->gameObject().ref() : Ref<SceneObject>();
    _mainScript = Ref<ClassRoom>(findInOwnScene<ClassRoom>(*this));
    // The marks are hidden when the board opens, so hidden objects are looked at too.
    totalAns.clear();
    // The list is limited to this object's own scene, so a mark in another scene can't hold this
    // board open.
    platform::Scene* own = gameObject().scene();
    engine().forEachObject([&](SceneObject& o) {
        if (o.scene() == own && o.compareTag("MatchAns") && !o.isDestroying()) totalAns.push_back(o.ref());
    });
}

void DragAndDrawLine::OnMouseDown() {
    if (ClassRoom* room = _mainScript.get())
        if (room->tutorial) room->tutorial->setActive(false);
}

void DragAndDrawLine::setLineEnd(const glm::vec3& point) {
    if (platform::LineRenderer* line = myLine.get()) line->SetPosition(1, point);
}

// The end is held inside the bounds axis by axis, so it slides along an edge when the pointer
// leaves on one side only. x_pos and y_pos keep the last allowed point of the line, Collider_max_x
// and Collider_max_y the end object's world position. With bounds of -3 to 3 in x and -2 to 2 in
// y, a pointer at (4, 1) takes the third branch: the line goes to (x_pos, 1) and just the y values
// are updated.
void DragAndDrawLine::OnMouseDrag() {
    isMouseUp = false;
    glm::vec2 touch = platform::Input::mousePosition();
    curScreenPoint = glm::vec3(touch, 0.f);
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    glm::vec3 w = cam->screenToWorldPoint(curScreenPoint);
    // The bounds are relative to where the start stood in Start: a start at x 2 and a pointer at
    // world x 5 give 3.
    curPosition = w - offset;
    // Both comparisons are strict, so a pointer exactly on a bound counts as outside.
    const bool xOk = min_x < curPosition.x && curPosition.x < max_x;
    const bool yOk = min_y < curPosition.y && curPosition.y < max_y;
    SceneObject* end = myobj.get();
    glm::vec3 atDepth = cam->screenToWorldPoint(glm::vec3(touch, kEndDepth));
    if (xOk && yOk) {
        setLineEnd({curPosition.x, curPosition.y, 0.f});
        if (end) end->transform().setPosition(atDepth);
        y_pos = curPosition.y;
        x_pos = curPosition.x;
        if (end) {
            // Read back after the move, so the edge branches have a world coordinate to hold the
            // end at.
            Collider_max_y = end->transform().position().y;
            Collider_max_x = end->transform().position().x;
        }
    } else if (xOk) {
        setLineEnd({curPosition.x, y_pos, 0.f});
        if (end) end->transform().setPosition({atDepth.x, Collider_max_y, kEndDepth});
        x_pos = curPosition.x;
        if (end) Collider_max_x = end->transform().position().x;
    } else if (yOk) {
        setLineEnd({x_pos, curPosition.y, 0.f});
        if (end) end->transform().setPosition({Collider_max_x, atDepth.y, kEndDepth});
        y_pos = curPosition.y;
        if (end) Collider_max_y = end->transform().position().y;
    } else {
        setLineEnd({x_pos, y_pos, 0.f});
        if (end) end->transform().setPosition({Collider_max_x, Collider_max_y, kEndDepth});
    }
}

// A release away from the answers returns the line and its end object to the origin and hides the
// mark of an earlier judgement. A release on an answer leaves the line as drawn until Status runs.
void DragAndDrawLine::OnMouseUp() {
    isMouseUp = true;
    MatchingColliderHandler* handler = handlerOf(myobj);
    if (handler && handler->attached) {
        // Status is asked for by name, and Register binds the same name to the method, so the two
        // strings must change together.
        invoke("Status", 0.2f);
        return;
    }
    setLineEnd(glm::vec3(0.f));
    if (myobj) myobj->transform().setLocalPosition(glm::vec3(0.f));
    if (result) result->gameObject().setActive(false);
}

void DragAndDrawLine::Status() {
    count += 1;
    ClassRoom* room = _mainScript.get();
    MatchingColliderHandler* handler = handlerOf(myobj);
    platform::Image* mark = result.get();
    if (handler && handler->correctMatched) {
        if (mark && room) mark->sprite = room->tick;
        if (SoundManager_Own* s = SoundManager_Own::Instance.get()) s->Celebration_s();
    } else {
        if (mark && room) mark->sprite = room->cross;
        if (room)
            if (auto* wrong = room->getComponent<platform::AudioSource>()) wrong->Play();
    }
    // Shown for a wrong match as well, so the completion test below asks whether lines were
    // judged, not whether they were right.
    if (mark) mark->gameObject().setActive(true);
    // Right and wrong judgements both add to count; the second one takes this start out of play.
    if (count == 2) {
        engine().destroy(this);
        if (auto* box = getComponent<platform::BoxCollider2D>()) engine().destroy(box);
    }
    // Judged afresh each time: the board completes on whichever judgement leaves every mark
    // shown, so no order of judgements can leave it open for good.
    activateNextBtn = true;
    // Marks that no longer exist are skipped, and one hidden mark is enough to keep the board
    // open.
    for (const Ref<SceneObject>& answer : totalAns)
        if (answer && !answer->activeSelf()) activateNextBtn = false;
    if (!activateNextBtn || !room) return;
    if (room->next) room->next->setActive(true);
    if (SceneObject* burst = findInOwnScene(*this, "Particle_2"))
        if (auto* p = burst->getComponent<platform::ParticleSystem>()) p->Play();
    // Starts that were judged only once still accept drags, so closing the board strips the drag
    // component and either kind of box from each of them.
    for (const Ref<SceneObject>& start : room->controllers_matching) {
        SceneObject* s = start.get();
        if (!s) continue;
        if (auto* line = s->getComponent<DragAndDrawLine>()) engine().destroy(line);
        if (auto* box3 = s->getComponent<platform::BoxCollider>()) engine().destroy(box3);
        if (auto* box2 = s->getComponent<platform::BoxCollider2D>()) engine().destroy(box2);
    }
}

void DragAndDrawLine::Register(platform::Registry& registry) {
    registry.component<DragAndDrawLine>("DragAndDrawLine")
        .field("myLine", &DragAndDrawLine::myLine)
        .field("result", &DragAndDrawLine::result)
        .member("myobj", &DragAndDrawLine::myobj)
        .field("max_x", &DragAndDrawLine::max_x)
        .field("min_x", &DragAndDrawLine::min_x)
        .field("max_y", &DragAndDrawLine::max_y)
        .field("min_y", &DragAndDrawLine::min_y)
        .member("x_pos", &DragAndDrawLine::x_pos)
        .member("y_pos", &DragAndDrawLine::y_pos)
        .member("Collider_max_x", &DragAndDrawLine::Collider_max_x)
        .member("Collider_max_y", &DragAndDrawLine::Collider_max_y)
        .member("offset", &DragAndDrawLine::offset)
        .member("curScreenPoint", &DragAndDrawLine::curScreenPoint)
        .member("curPosition", &DragAndDrawLine::curPosition)
        .member("isMouseUp", &DragAndDrawLine::isMouseUp)
        .member("activateNextBtn", &DragAndDrawLine::activateNextBtn)
        .member("totalAns", &DragAndDrawLine::totalAns)
        .member("_mainScript", &DragAndDrawLine::_mainScript)
        .member("count", &DragAndDrawLine::count)
        .method("Status", &DragAndDrawLine::Status);
}
