#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <string_view>
#include <vector>

namespace platform {
class Registry;
class Text;
class Collider2D;
}  // namespace platform

// Makes its object a coin-priced item: locked (touch areas off, a priced lock over it) until
// it is bought through the scene's purchase popup. The purchase is stored under the object's
// own name, so the item stays open in every later run.
class UnlockingItems : public platform::Behaviour {
public:
    int priceForUnlock = 0;
    platform::Ref<platform::Text> priceText;
    std::vector<platform::Ref<platform::Collider2D>> myColliders;
    platform::Ref<platform::SceneObject> lockImage;
    bool isItemUnlocked = false;

    void Start() override;

    void PurchaseItem();
    void UnlockPurchasedItem();
    void MakePurchase();

    // Whether a preference key belongs to the game itself (the balance, level and drawing
    // flags, the rate flag, the rate prompt's counters): an item named so would overwrite it.
    static bool isReservedKey(std::string_view key);

    static void Register(platform::Registry& registry);
};
