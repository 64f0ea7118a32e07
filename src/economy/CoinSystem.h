#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenSystem.h"

namespace platform {
class Registry;
class Text;
}  // namespace platform

// The only place that changes the stored coin balance; shows it and floats "+N" / "-N".
class CoinSystem : public platform::Behaviour {
public:
    platform::Ref<platform::Text> coinsText;
    platform::Ref<platform::Text> custumAnimationText;

    static platform::Ref<CoinSystem> instance;

    void Start() override;

    bool CanPurchaseItem(int itemPrice);
    void AddCoins(int coinsAmount);
    void PlayAnimation(bool direction, int text);
    void TestingPurchase();
    void Update_UI();

    static void Register(platform::Registry& registry);

private:
    platform::TweenHandle indicator_;
};
