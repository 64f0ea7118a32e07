#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenSystem.h"

#include <memory>

namespace platform {
class Registry;
class Text;
class AudioSource;
class AudioClip;
}  // namespace platform

// The only place that changes the stored coin balance; shows it and floats "+N" / "-N".
class CoinSystem : public platform::Behaviour {
public:
    platform::Ref<platform::Text> coinsText;
    platform::Ref<platform::Text> custumAnimationText;
    // Heard with every change of the balance (optional).
    std::shared_ptr<platform::AudioClip> coinSound;
    platform::Ref<platform::AudioSource> coinAudio;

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
