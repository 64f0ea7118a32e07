#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Registry;
class Text;
class Image;
class Sprite;
}  // namespace platform

// One glass of the egg-and-salt experiment, set in the scene.
struct Glass {
    std::string id;
    // Its parent is the glass object, with the glass's trigger.
    platform::Ref<platform::Image> water;
    platform::Ref<platform::Image> shadow;
    platform::Ref<platform::Image> egg;
};

// One lemon place of the battery, set in the scene.
struct Lemon {
    std::string id;
    // Its parent is the lemon slot.
    platform::Ref<platform::Image> cut;
    platform::Ref<platform::Image> coin;
    // Its parent holds the coin and the bolt.
    platform::Ref<platform::Image> bolt;
    platform::Ref<platform::SceneObject> indicator;
};

// The lab: the cleaning task, the egg-and-salt experiment and the lemon battery, each on its
// own panel, opened in turn by Next; the battery's glowing bulb opens basketball.
class LabControlller : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> cleaning_panel;
    platform::Ref<platform::SceneObject> experiment_panel;
    platform::Ref<platform::SceneObject> experiment2_panel;
    platform::Ref<platform::SceneObject> next;
    int lemonCounter = 0;

    // Cleaning task.
    platform::Ref<platform::SceneObject> bin;
    platform::Ref<platform::SceneObject> binLid;
    platform::Ref<platform::SceneObject> cleaner;
    platform::Ref<platform::SceneObject> Indicator_1;
    platform::Ref<platform::SceneObject> Indicator_2;
    platform::Ref<platform::Image> water_1;
    platform::Ref<platform::Image> water_2;

    // Egg and salt.
    platform::Ref<platform::SceneObject> textPanel;
    platform::Ref<platform::Text> btnText;
    platform::Ref<platform::Image> mainText;
    std::shared_ptr<platform::Sprite> text2;
    std::vector<Glass> _glass;
    platform::Ref<platform::SceneObject> jug;
    platform::Ref<platform::SceneObject> salt;
    platform::Ref<platform::SceneObject> egg1;
    platform::Ref<platform::SceneObject> egg2;
    platform::Ref<platform::SceneObject> bowlSalt;
    platform::Ref<platform::Image> bowlSaltLayer;

    // Lemon battery.
    platform::Ref<platform::SceneObject> textPanel2;
    std::vector<Lemon> _lemon;
    std::vector<platform::Ref<platform::Image>> smallConnectedWire;
    std::vector<platform::Ref<platform::Image>> largeConnectedWire;
    platform::Ref<platform::Image> bulb;
    std::shared_ptr<platform::Sprite> bulbGlow;
    platform::Ref<platform::Image> Knife;
    platform::Ref<platform::SceneObject> dragableLemon;
    platform::Ref<platform::SceneObject> dragableCoin;
    platform::Ref<platform::SceneObject> dragableBolt;
    platform::Ref<platform::SceneObject> dragableSamllWire;
    platform::Ref<platform::SceneObject> dragableBulb;
    platform::Ref<platform::SceneObject> dragableBigWire;
    platform::Ref<platform::SceneObject> boltBox;

    platform::Ref<platform::SceneObject> positionObj;
    bool printPos = false;
    bool local = false;
    bool world = false;

    void Update() override;

    void NextBtnClicked();
    void MoveBinInScene(bool inScene);
    void MoveCleanerIntoScene(bool inScene);

    void TextPanelOkClicked();
    void CallNextItem();
    void Moving(platform::SceneObject* _tempObj, float xpos);
    void BowlEnter();

    void TextPanelOkClicked_2();
    void LemonConlliderCounter(int ind);
    void KnifeMovement(int ind);
    void CoinMovement(int ind);
    void BoltMovement(int ind);
    void SmallWireMovement(int ind);
    void BulbMovement();
    void BigWireMovement();

    // The "endtask_tobrin" burst, when the scene has it.
    void PlayEndTaskEffect();

    static void Register(platform::Registry& registry);

private:
    int nextBtnCounter = 0;
    int okClickCount = 0;
    int okClickCount2 = 0;
    // A message box collapsing takes no second press: a double tap would count twice.
    bool textPanelClosing_ = false;
    bool textPanel2Closing_ = false;

    // Sets the object at the left edge and slides it in; then runs after it arrived.
    void bringIn(platform::SceneObject* o, std::function<void()> then);
    platform::SceneObject* slot(int ind) const;
    Lemon* lemon(int ind);
};
