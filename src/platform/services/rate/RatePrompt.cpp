/*
 * Decides when to ask for a rating, builds the popup and stores the answer. Counts, times and
 * flags live in PreferenceStore, while showing_, popup_ and onDone_ describe the one popup that
 * may be up. showIfConditionsMet checks the rules and builds the objects; a button press goes
 * through the RatePopup component to rate, later or never, which store the answer and then call
 * close. Whether the popup is answered or destroyed from outside, showing_ is cleared before the
 * callback runs, so one popup gives one answer.
 */
#include "platform/services/rate/RatePrompt.h"

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/registry/loader/MethodBinding.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Sprite.h"
#include "platform/services/rate/Register.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <utility>

namespace platform {

namespace {
constexpr int64_t kDay = 24 * 60 * 60;

RectTransform* rectOf(SceneObject* o, glm::vec2 position, glm::vec2 size) {
    auto* rt = o->addComponent<RectTransform>();
    rt->sizeDelta = size;
    o->transform().setLocalPosition({position.x, position.y, 0.f});
    return rt;
}

// The image gets the named sprite, shown as drawn; without one it keeps its plain colour.
void dress(Image* image, const std::string& spriteName) {
    if (spriteName.empty()) return;
    if (auto sprite = AssetCatalog::global().find<Sprite>(spriteName)) {
        image->sprite = sprite;
        image->color = Color(1.f, 1.f, 1.f, 1.f);
    } else {
        Log::warning("RatePrompt: no sprite named '" + spriteName + "'; the popup draws a plain colour instead");
    }
}

Text* label(Engine& engine, Transform& parent, const char* name, const std::string& text, glm::vec2 position,
            glm::vec2 size, int fontSize) {
    SceneObject* o = engine.createObject(name, &parent);
    rectOf(o, position, size);
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color(0.2f, 0.16f, 0.12f, 1.f);
    // The text lets presses through, so a label lying over a button does not take its clicks.
    t->raycastTarget = false;
    return t;
}
}  // namespace

const char* rateResultName(RateResult result) {
    switch (result) {
        case RateResult::NotShown:
            return "not shown";
        case RateResult::Rated:
            return "rated";
        case RateResult::Later:
            return "later";
        case RateResult::Never:
            return "never";
    }
    return "?";
}

// The clock asks the device on every call rather than once here, so Device is not needed until the
// time is first read.
RatePrompt::RatePrompt(Engine& engine)
    : System(engine), clock_([this] { return this->engine().get<Device>().wallClockSeconds(); }) {}

int RatePrompt::launches() { return engine().get<PreferenceStore>().getInt(kLaunches); }
int RatePrompt::events() { return engine().get<PreferenceStore>().getInt(kEvents); }
int64_t RatePrompt::firstLaunch() { return engine().get<PreferenceStore>().getInt64(kFirstLaunch); }
bool RatePrompt::neverAsk() { return engine().get<PreferenceStore>().getInt(kNeverAsk) == 1; }
bool RatePrompt::rated() { return engine().get<PreferenceStore>().getInt(kRated) == 1; }

void RatePrompt::countLaunch() {
    if (launchCounted_) return;
    launchCounted_ = true;
    PreferenceStore& prefs = engine().get<PreferenceStore>();
    int n = prefs.getInt(kLaunches);
    // A negative stored count starts again from zero, so -5 becomes 1.
    if (n < 0) n = 0;
    prefs.setInt(kLaunches, n + 1);
    // Zero or less means no launch time is stored yet; a later run finds a positive time and
    // leaves it alone.
    if (prefs.getInt64(kFirstLaunch) <= 0) prefs.setInt64(kFirstLaunch, now());
}

void RatePrompt::incrementEventCount() {
    countLaunch();
    PreferenceStore& prefs = engine().get<PreferenceStore>();
    int n = prefs.getInt(kEvents);
    if (n < 0) n = 0;
    prefs.setInt(kEvents, n + 1);
}

bool RatePrompt::conditionsMet() {
    countLaunch();
    if (rated() || neverAsk()) return false;
    if (launches() < settings_.minLaunches || events() < settings_.minEvents) return false;
    int64_t t = now();
    // A clock set back before the stored times counts as no time passed.
    auto daysSince = [t](int64_t then) { return then > 0 && t > then ? (t - then) / kDay : 0; };
    // Whole days by integer division: with a first launch at 1000, time 87399 gives 86399 / 86400
    // = 0 days and 87400 gives 1. With minDays at 1 the first fails and the second passes.
    if (daysSince(firstLaunch()) < settings_.minDays) return false;
    int64_t later = engine().get<PreferenceStore>().getInt64(kLaterTime);
    // The test for a positive time matters: without it, a player who never chose Later would count
    // as zero days and be refused for as long as remindAfterDays is above zero.
    if (later > 0 && daysSince(later) < settings_.remindAfterDays) return false;
    return true;
}

void RatePrompt::showIfConditionsMet(std::function<void(RateResult)> onDone) {
    // While a popup is up the rules are not even evaluated, and the first caller's onDone_ is
    // kept.
    if (showing_ || !conditionsMet()) {
        if (onDone) onDone(RateResult::NotShown);
        return;
    }
    showing_ = true;
    onDone_ = std::move(onDone);
    buildPopup();
}

void RatePrompt::buildPopup() {
    // The buttons call through the registry: make sure the popup's schema is in it.
    registerRateComponents(Registry::global());
    Engine& e = engine();
    SceneObject* root = e.createObject("RatePopup");
    e.dontDestroyOnLoad(root);
    root->addComponent<RectTransform>();
    auto* canvas = root->addComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->referenceResolution = {1920.f, 1080.f};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = settings_.sortingOrder;
    root->addComponent<RatePopup>();
    Transform& t = root->transform();

    SceneObject* shade = e.createObject("Shade", &t);
    auto* shadeRect = shade->addComponent<RectTransform>();
    // Anchored to both corners with no extra size, the shade spans the whole root.
    shadeRect->anchorMin = {0.f, 0.f};
    shadeRect->anchorMax = {1.f, 1.f};
    shadeRect->sizeDelta = {0.f, 0.f};
    shade->addComponent<Image>()->color = Color(0.f, 0.f, 0.f, 0.6f);

    SceneObject* panel = e.createObject("Panel", &t);
    rectOf(panel, {0.f, 0.f}, {960.f, 560.f});
    auto* panelImage = panel->addComponent<Image>();
    panelImage->color = Color(1.f, 0.97f, 0.88f, 1.f);
    dress(panelImage, settings_.panelSprite);

    bool picture = !settings_.pictureSprite.empty();
    if (picture) {
        SceneObject* p = e.createObject("Picture", &t);
        rectOf(p, {0.f, 205.f}, {440.f, 93.f});
        auto* image = p->addComponent<Image>();
        image->raycastTarget = false;
        dress(image, settings_.pictureSprite);
    }
    // Without a picture the title and message move up into the space it leaves: the title from 110
    // to 170, the message from -5 to 30.
    label(e, t, "Title", settings_.title, {0.f, picture ? 110.f : 170.f}, {880.f, 100.f}, 58);
    label(e, t, "Message", settings_.message, {0.f, picture ? -5.f : 30.f}, {840.f, 140.f}, 36);

    // Holds references to strings in settings_, so a Choice is for use within this function only.
    struct Choice {
        const char* name;
        const std::string& text;
        float x;
        Color colour;
        const std::string& sprite;
    };
    const Choice choices[] = {
        {"Rate", settings_.rateLabel, -300.f, Color(0.36f, 0.75f, 0.33f, 1.f), settings_.rateSprite},
        {"Later", settings_.laterLabel, 0.f, Color(0.98f, 0.76f, 0.25f, 1.f), settings_.laterSprite},
        {"Never", settings_.neverLabel, 300.f, Color(0.85f, 0.85f, 0.85f, 1.f), settings_.neverSprite}};
    for (const Choice& c : choices) {
        SceneObject* b = e.createObject(c.name, &t);
        rectOf(b, {c.x, -180.f}, {260.f, 120.f});
        auto* image = b->addComponent<Image>();
        image->color = c.colour;
        dress(image, c.sprite);
        auto* button = b->addComponent<Button>();
        button->targetGraphic = image;
        // The name serves twice: it names the button object and the RatePopup method the press
        // calls on root, so changing one here means changing the registered method too.
        button->onClick.push_back(MethodBinding{root, c.name, {}});
        label(e, b->transform(), "Label", c.text, {0.f, 0.f}, {240.f, 100.f}, 44);
    }
    popup_ = root;
}

void RatePrompt::close(RateResult result) {
    showing_ = false;
    if (SceneObject* root = popup_.get()) {
        // Cleared before the destroy, so objectDestroyed finds no match and does not report a
        // second answer.
        popup_.reset();
        // Off at once, so it takes no more presses; gone at the end of the frame.
        root->setActive(false);
        engine().destroy(root);
    }
    // Moved out and cleared first, so the callback may show the prompt again and its new onDone_
    // is not lost.
    auto done = std::move(onDone_);
    onDone_ = nullptr;
    if (done) done(result);
}

void RatePrompt::rate() {
    if (!showing_) return;
    // Stored before the page is opened and whatever the URL, so conditionsMet refuses from here
    // on.
    engine().get<PreferenceStore>().setInt(kRated, 1);
    if (settings_.storeURL.empty())
        Log::warning("RatePrompt: no store page is set (RatePromptSettings::storeURL); nothing to open");
    else
        engine().get<Device>().openURL(settings_.storeURL);
    close(RateResult::Rated);
}

void RatePrompt::later() {
    if (!showing_) return;
    // conditionsMet measures remindAfterDays from this time; choosing Later again overwrites it
    // and restarts the wait.
    engine().get<PreferenceStore>().setInt64(kLaterTime, now());
    close(RateResult::Later);
}

void RatePrompt::never() {
    if (!showing_) return;
    engine().get<PreferenceStore>().setInt(kNeverAsk, 1);
    close(RateResult::Never);
}

void RatePrompt::objectDestroyed(SceneObject& object) {
    // Taken away by something else before an answer: as if the child chose later, with
    // nothing stored.
    if (showing_ && popup_.get() == &object) {
        // The object is already going away, so it is only forgotten here, where close would also
        // deactivate and destroy it.
        popup_.reset();
        showing_ = false;
        auto done = std::move(onDone_);
        onDone_ = nullptr;
        if (done) done(RateResult::Later);
    }
}

// Plain forwards: a second press after the answer reaches a prompt that is no longer showing and
// does nothing.
void RatePopup::Rate() { engine().get<RatePrompt>().rate(); }
void RatePopup::Later() { engine().get<RatePrompt>().later(); }
void RatePopup::Never() { engine().get<RatePrompt>().never(); }

}  // namespace platform
