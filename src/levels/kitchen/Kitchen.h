#pragma once

#include "platform/core/Color.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Registry;
class Text;
class Image;
class Sprite;
class Button;
class Animator;
class Animation;
class ParticleSystem;
}  // namespace platform

// One customer of the kitchen, set in the scene.
struct Character_Kitchen {
    std::string id;
    // Its parent is the figure that walks in and out.
    platform::Ref<platform::Image> thinkBubble;
    platform::Ref<platform::Image> bubbleItem1;
    platform::Ref<platform::Image> bubbleItem2;
    platform::Ref<platform::Image> JuiceLayer;
    platform::Ref<platform::SceneObject> pizza;
    bool pizzaServe = false;
    bool juiceServe = false;
};

// The kitchen: two customers in turn, each wishing a pizza and a juice, made at the pizza and
// oven station and at the juice station and served with Next.
class Kitchen : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> pizzaPanel;
    platform::Ref<platform::SceneObject> JuicePanel;
    platform::Ref<platform::SceneObject> ovenPanel;
    std::vector<Character_Kitchen> _char;
    platform::Ref<platform::Button> pizza;
    platform::Ref<platform::Button> juicer;
    platform::Ref<platform::SceneObject> next;
    int nextClickCount = 0;
    platform::Ref<platform::SceneObject> itemPos;
    bool printPos = false;
    bool local = false;
    bool world = false;
    bool fanMovemnet = false;
    platform::Ref<platform::SceneObject> ovenFan;

    // Pizza and oven station.
    std::vector<platform::Ref<platform::Button>> GridButton;
    platform::Ref<platform::Animator> dowFlattig;
    platform::Ref<platform::SceneObject> balonIndicator;
    platform::Ref<platform::SceneObject> doughToping1;
    platform::Ref<platform::SceneObject> doughToping2;
    platform::Ref<platform::Image> salad;
    platform::Ref<platform::Image> ovenDoor;
    platform::Ref<platform::SceneObject> ovenPizza;
    platform::Ref<platform::Text> ovenTimmerText;
    platform::Ref<platform::SceneObject> ovenLight;
    platform::Ref<platform::SceneObject> indicator4;
    int balonClickedCount = 0;

    // Juice station.
    platform::Ref<platform::Animation> Jug;
    platform::Ref<platform::SceneObject> glass;
    std::vector<platform::Ref<platform::Image>> fruiteCutSlices;
    std::vector<std::shared_ptr<platform::Sprite>> fruiteSprites;
    std::vector<platform::Ref<platform::Button>> fruiteGridBtns;
    platform::Ref<platform::Image> juiceLayer;
    std::vector<std::shared_ptr<platform::Sprite>> layerSprite;
    platform::Ref<platform::Image> glassJuiceLayer;
    std::vector<std::shared_ptr<platform::Sprite>> _glassJuiceLayerSprites;
    platform::Ref<platform::ParticleSystem> jugJuiceParticle;
    std::vector<platform::Color> juiceColor;
    platform::Ref<platform::Button> juiceCap;
    platform::Ref<platform::Button> juiceBtn;
    platform::Ref<platform::SceneObject> waterJug;
    platform::Ref<platform::Image> jugWaterLayer;
    platform::Ref<platform::SceneObject> indicator1;
    platform::Ref<platform::SceneObject> indicator2;
    platform::Ref<platform::SceneObject> indicator3;
    int capClickedCount = 0;
    int juicerBtnCounter = 0;

    // The customer being served; survives reloads of the kitchen.
    static int characterNumber;

    void Start() override;
    void Update() override;

    void NextBtnClicked();
    void PizzaBtnClicked();
    void BalonBtnClicked();
    void Toping2Clicked();
    void Toping3Clicked();
    void Toping4Clicked();
    void OvenDoorClicked();
    void MainJuiceBtnClicked();
    void CapClicked();
    void FruiteSelection(int ind);
    void JuicerBtnClicked();

    // Called by name or from the scene; public so the registry and tests reach them.
    void CallCharacter(float pos);
    void EnableMainSelectionBtn();
    void EnableNextBtn();
    void BlonClicked();
    void ButtonStatus();
    void MusturdBtnEnable();
    void MainBtnStatus();
    void MovePizzaToOven();
    void ResetForCharcter2();
    void FruiteSelectionBtns(bool status);

    // The oven timer's text for t seconds left.
    static std::string ovenTimerText(int t);

    static void Register(platform::Registry& registry);

private:
    Character_Kitchen* current();
    platform::Routine ovenTimer();
    void toppingDone(int nextButton);
    bool fruitKnown(int ind) const;

    // A customer leaves once per visit, however often Next is pressed meanwhile.
    bool leaving_ = false;
};
