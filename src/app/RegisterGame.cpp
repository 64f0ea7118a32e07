/*
 * Fills one registry with the descriptions of the game's components, so that their fields and
 * methods can be reached by name. Control runs straight down the list with no branches, and the
 * same registry reference is handed to one static function after another. Each class keeps its own
 * description beside its code, so a changed field or method is edited there and not here. Two
 * lines differ from the rest: TweenHelperBase uses RegisterBase, and MaskChoice is installed
 * without the registry.
 */
#include "app/RegisterGame.h"

#include "app/GameManager.h"
#include "app/LoadScene.h"
#include "app/LoadingScreen.h"
#include "app/MainMenu.h"
#include "app/Scene2.h"
#include "app/ScreenFader.h"
#include "app/SplashScreen.h"
#include "app/SwitchScene.h"
#include "app/TweenHelperBase.h"
#include "app/TweenMoveHelper.h"
#include "app/TweenRotateHelper.h"
#include "app/TweenScaleHelper.h"
#include "audio/AudioSounds.h"
#include "audio/BgSoundController.h"
#include "audio/BgSoundScript.h"
#include "audio/SoundController.h"
#include "audio/SoundManager.h"
#include "audio/SoundManager_Own.h"
#include "economy/CoinSystem.h"
#include "economy/RewardedVideoScript.h"
#include "economy/UnlockingItems.h"
#include "minigames/BowlCheck.h"
#include "minigames/BurgerDrag.h"
#include "minigames/Check.h"
#include "minigames/ClassroomTaskGame.h"
#include "minigames/DestroyObjects.h"
#include "minigames/GamePlayButtonStatus.h"
#include "minigames/GenerateBowls.h"
#include "minigames/Generate.h"
#include "minigames/MachineTap.h"
#include "minigames/MiniGameSelection.h"
#include "minigames/ObjDestroyer.h"
#include "minigames/RandomizePosition.h"
#include "minigames/BallJump.h"
#include "minigames/BombTrigger.h"
#include "minigames/Platforms.h"
#include "levels/basketball/BallController.h"
#include "levels/basketball/PointCounter.h"
#include "levels/classroom/ClassRoom.h"
#include "levels/classroom/DragAndDrawLine.h"
#include "levels/classroom/MatchedObject.h"
#include "levels/classroom/MatchingColliderHandler.h"
#include "levels/kitchen/JuicerColliderHandler.h"
#include "levels/kitchen/Kitchen.h"
#include "levels/lab/BinColliderController.h"
#include "levels/lab/Experiment1ColliderController.h"
#include "levels/lab/Experiment2ColliderController.h"
#include "levels/lab/LabControlller.h"
#include "levels/lab/LabItemsDrag.h"
#include "levels/lab/LemonDrag.h"
#include "levels/classroom/ResultCalculate.h"
#include "levels/drawing/ColouringTools.h"
#include "levels/drawing/Drawing.h"
#include "levels/drawing/MaskChoice.h"
#include "platform/registry/schema/Schema.h"
#include "presentation/ArrowEffect.h"
#include "presentation/BlinkEffect.h"
#include "presentation/ButtonEffect.h"
#include "presentation/ActivationSound.h"
#include "presentation/BackKeyControl.h"
#include "presentation/ButtonSounds.h"
#include "presentation/CollisionScript.h"
#include "presentation/CustumSpriteAnimation.h"
#include "presentation/DownArrowEffect.h"
#include "presentation/Drag.h"
#include "presentation/DragRotation.h"
#include "presentation/EatScript.h"
#include "presentation/Eating.h"
#include "presentation/ExpressionCol.h"
#include "presentation/Eye.h"
#include "presentation/FinalScene.h"
#include "presentation/ImageFadeInOut.h"
#include "presentation/ImageFadeOut.h"
#include "presentation/LeftArrowEffect.h"
#include "presentation/LoopRotate.h"
#include "presentation/MoveLeft.h"
#include "presentation/Obj_Movement.h"
#include "presentation/Rotation.h"
#include "presentation/ScaleBtnEffect.h"
#include "presentation/ScrollScript.h"
#include "presentation/TimeHandler.h"
#include "presentation/TweenShortcuts.h"
#include "presentation/bgScrollling.h"
#include "presentation/meshDrag.h"
#include "presentation/MusicToggle.h"
#include "presentation/ObjectSwitch.h"
#include "presentation/ScreenRatio.h"
#include "presentation/PinchZoomCamera.h"
#include "presentation/ScalePlaneWithWidthAndHeight.h"
#include "presentation/UPixelPerfectCamera.h"
#include "services/AdControls.h"
#include "services/AppOpenAdManager.h"
#include "services/MobAdsNetwork.h"
#include "services/OpenAppDemoScript.h"
#include "services/CustumAnalytics.h"
#include "services/PrivacyPolicy.h"
#include "services/RatePopCaller.h"
#include "services/ReportEvents.h"

// A new component needs both its header above and a line in this function. Nothing is returned and
// no result is checked, so a forgotten line is not reported here.
void registerGameComponents(platform::Registry& registry) {
    GameManager::Register(registry);
    LoadScene::Register(registry);
    LoadingScreen::Register(registry);
    // Besides the scene references, this exposes the menu's statics and its handlers by name,
    // including the two that MainMenu runs through delayed calls, ActivateSelectionAnimation and
    // showBanner.
    MainMenu::Register(registry);
    // The description also carries a reset hook that empties ScreenFader::instance, so dropping
    // this line would lose more than the fields.
    ScreenFader::Register(registry);
    SplashScreen::Register(registry);
    // Describes the TweenHelperLoop names and the shared timing fields. It stands before the
    // helpers so that the base is already known when TweenMoveHelper names it as its own.
    TweenHelperBase::RegisterBase(registry);
    // Adds only what is particular to moving, such as EndPoint and islocal; time, delay, easing,
    // loop and direction come from the base description.
    TweenMoveHelper::Register(registry);
    TweenRotateHelper::Register(registry);
    TweenScaleHelper::Register(registry);
    MobAdsNetwork::Register(registry);
    PrivacyPolicy::Register(registry);
    AppOpenAdManager::Register(registry);
    OpenAppDemoScript::Register(registry);
    RatePopCaller::Register(registry);
    // SoundManager_Own and SoundManager, registered further down, are separate classes with
    // headers of their own, so neither line stands in for the other.
    SoundManager_Own::Register(registry);
    CoinSystem::Register(registry);
    RewardedVideoScript::Register(registry);
    UnlockingItems::Register(registry);
    CustumAnalytics::Register(registry);
    ReportEvents::Register(registry);
    Drag::Register(registry);
    CollisionScript::Register(registry);
    // Scene2 ends a slide by calling nextBtnfalse or BackBtnfalse by name through the global
    // registry, so those two names must stay registered for its buttons to come back.
    Scene2::Register(registry);
    // This component has no fields to set, only the ChangeScene method, which takes a build
    // position.
    SwitchScene::Register(registry);
    ArrowEffect::Register(registry);
    BlinkEffect::Register(registry);
    ButtonEffect::Register(registry);
    CustumSpriteAnimation::Register(registry);
    DownArrowEffect::Register(registry);
    DragRotation::Register(registry);
    EatScript::Register(registry);
    Eating::Register(registry);
    ExpressionCol::Register(registry);
    Eye::Register(registry);
    FinalScene::Register(registry);
    ImageFadeInOut::Register(registry);
    ImageFadeOut::Register(registry);
    LeftArrowEffect::Register(registry);
    LoopRotate::Register(registry);
    MoveLeft::Register(registry);
    Obj_Movement::Register(registry);
    Rotation::Register(registry);
    ScaleBtnEffect::Register(registry);
    ScrollScript::Register(registry);
    TimeHandler::Register(registry);
    TweenShortcuts::Register(registry);
    bgScrollling::Register(registry);
    meshDrag::Register(registry);
    ButtonSounds::Register(registry);
    ActivationSound::Register(registry);
    BackKeyControl::Register(registry);
    MusicToggle::Register(registry);
    AdControls::Register(registry);
    SoundManager::Register(registry);
    AudioSounds::Register(registry);
    SoundController::Register(registry);
    BgSoundController::Register(registry);
    BgSoundScript::Register(registry);
    MiniGameSelection::Register(registry);
    GamePlayButtonStatus::Register(registry);
    // Generate and GenerateBowls are two classes, as are Check and BowlCheck below; the similar
    // names are easy to mix up when editing this list.
    Generate::Register(registry);
    BurgerDrag::Register(registry);
    DestroyObjects::Register(registry);
    ObjDestroyer::Register(registry);
    Check::Register(registry);
    MachineTap::Register(registry);
    GenerateBowls::Register(registry);
    BowlCheck::Register(registry);
    RandomizePosition::Register(registry);
    BallJump::Register(registry);
    Platforms::Register(registry);
    BombTrigger::Register(registry);
    ClassRoom::Register(registry);
    DragAndDrawLine::Register(registry);
    MatchingColliderHandler::Register(registry);
    MatchedObject::Register(registry);
    ClassroomTaskGame::Register(registry);
    Kitchen::Register(registry);
    JuicerColliderHandler::Register(registry);
    // The class name really has three l's, in the header name too, so the spelling has to be kept
    // here.
    LabControlller::Register(registry);
    BinColliderController::Register(registry);
    LabItemsDrag::Register(registry);
    LemonDrag::Register(registry);
    Experiment1ColliderController::Register(registry);
    Experiment2ColliderController::Register(registry);
    ResultCalculate::Register(registry);
    BallController::Register(registry);
    PointCounter::Register(registry);
    ObjectSwitch::Register(registry);
    // This is the component class Drawing, not the scene-name constant SceneCatalog::Drawing,
    // which lives in its own namespace.
    Drawing::Register(registry);
    ColouringTools::Register(registry);
    // Takes no registry, so whatever it sets up does not pass through this function's parameter; a
    // caller using a separate registry should not expect to find it there through this line.
    MaskChoice::install();
    // No included header is named after AspectRatio or AspectRatioMiniGame; both classes come from
    // a header with a different name, so look for the class and not the file.
    AspectRatio::Register(registry);
    AspectRatioMiniGame::Register(registry);
    ScalePlaneWithWidthAndHeight::Register(registry);
    UPixelPerfectCamera::Register(registry);
    PinchZoomCamera::Register(registry);
}
