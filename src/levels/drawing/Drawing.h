#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Registry;
class Image;
class Sprite;
}  // namespace platform

// The drawing book: two spreads of two colouring pictures each, the first picture free and the
// others bought for coins through the scene's purchase popup; a touch on an open page opens
// the colouring scene with that picture.
class Drawing : public platform::Behaviour {
public:
    static constexpr int kPicturePrice = 150;

    platform::Ref<platform::Image> page1;
    platform::Ref<platform::Image> page2;
    // The pictures in book order; each sprite's name is its picture number.
    std::vector<std::shared_ptr<platform::Sprite>> _skatch;
    platform::Ref<platform::SceneObject> next;
    platform::Ref<platform::SceneObject> previous;
    platform::Ref<platform::SceneObject> leftLock;
    platform::Ref<platform::SceneObject> rightLock;
    int count = 0;
    std::string unlockItemName;

    void Start() override;

    void Next();
    void Previous();
    void Page1Clicked();
    void Page2Clicked();
    void PurchaseItem(int ind);
    void UnlockPurchasedItem();
    // Bound to the purchase popup's buy button by PurchaseItem; public for the registry.
    void MakePurchase();
    void LoadScene();

    // Only a stored 1 opens a picture.
    static bool isUnlocked(std::string_view key);

    static void Register(platform::Registry& registry);

private:
    bool onFirstSpread() const;
    void openPage(const platform::Image* page);
    platform::Sprite* sketch(size_t i) const;
};
