#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

#include <glm/glm.hpp>

#include <functional>
#include <utility>

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

class Graphic;
class Button;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    // Screen pixels, bottom-left origin.
    glm::vec2 position{0.f};
    // Movement since the last frame.
    glm::vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
    float deltaTime = 0.f;
    int tapCount = 1;
};

// Pointer, touch and back-key input. Back ends (the headless runner, SDL) inject events at any
// time; they are queued and taken at the start of the next frame's input phase, in order. A
// finger that goes down and up before a frame takes it is seen down for one frame and up the
// next, as a device would report it.
//
// The primary pointer (the first finger down; the mouse is that finger) is routed: the topmost
// active UI raycast target under it takes the press, and a Button clicks when the press is
// released over it while interactable, enabled and active. Otherwise the topmost collider under
// it, through the main camera, gets OnMouseDown on every component of its object, OnMouseDrag
// every later frame while held, and OnMouseUp (with OnMouseUpAsButton when released over it).
// 2D colliders rank by their object's renderer (sorting layer, then order), then by nearness;
// between 2D and 3D hits the nearer along the camera ray wins.
class Input : public System {
public:
    explicit Input(Engine& engine);
    ~Input() override;

    // After the UI system has placed the canvases.
    int order() const override { return -50; }

    // Injection.
    void pointerDown(int fingerId, glm::vec2 screen);
    // A finger that only shows in the touch list (move and lift it as any other): it never
    // becomes the primary pointer, so it presses and clicks nothing. For gestures a back end
    // makes up, such as the window's wheel pinch.
    void gestureDown(int fingerId, glm::vec2 screen);
    void pointerMove(int fingerId, glm::vec2 screen);
    void pointerUp(int fingerId, glm::vec2 screen);
    void pressBack();
    void setFireHeld(bool held);

    // Game-facing queries on the live engine (engines' static style).
    static int touchCount();
    static Touch getTouch(int index);
    static glm::vec2 mousePosition();
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static bool backKeyDown();
    // "Fire1": held while the primary pointer is down or the back end holds it.
    static bool getButton(std::string_view name);
    // 1 while getButton(name), else 0 (the only axes kept are buttons).
    static float getAxis(std::string_view name);
    // Off: only the first finger down counts until every finger is up. The device's setting
    // when the device service is running, else Input's own.
    static bool multiTouchEnabled();
    static void setMultiTouchEnabled(bool on);

    // For the runner and tests. The on-screen centre of a UI element's rectangle, or of the
    // object's renderer or collider bounds (else its position) seen by the main camera; none for
    // an inactive object or when nothing shows it.
    std::optional<glm::vec2> screenPointOf(SceneObject& object);
    // The UI raycast target that a press at this pixel would reach; null when none.
    SceneObject* uiTargetAt(glm::vec2 screen);
    // What a press at this pixel would reach: the UI target, else the collider's object.
    SceneObject* touchTargetAt(glm::vec2 screen) {
        SceneObject* ui = uiTargetAt(screen);
        return ui ? ui : colliderTargetAt(screen);
    }
    // What the primary pointer holds now: a UI target or a collider's object.
    SceneObject* pressedObject() const;

    // Told of every button press that clicks a UI button, just before its bindings run (the
    // button may load a scene). For feedback such as a click sound.
    using PressObserver = std::function<void(Button&)>;
    int addPressObserver(PressObserver observer);
    void removePressObserver(int id);
    // A press of `button` from elsewhere than the pointer (the back key): the observers are
    // told, then the button clicks.
    void pressButton(Button& button);

    void input() override;

private:
    std::vector<std::pair<int, PressObserver>> pressObservers_;
    int nextObserverId_ = 1;

    struct Event {
        enum Kind { Down, Move, Up } kind;
        int finger;
        glm::vec2 pos;
        bool routed = true;
    };
    struct Finger {
        int id;
        glm::vec2 pos;
        glm::vec2 lastFramePos;
        TouchPhase phase;
        bool began;
        bool ended;
    };
    bool effectiveMultiTouch() const;
    Finger* finger(int id);
    bool ignored(int id) const;
    void apply(const Event& e);
    void pressPrimary(glm::vec2 screen);
    void releasePrimary(glm::vec2 screen);
    SceneObject* colliderTargetAt(glm::vec2 screen);
    void sendToAll(SceneObject& object, void (Component::*fn)());

    std::vector<Event> queue_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    int primary_ = -1;
    glm::vec2 mouse_{0.f};
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    bool backQueued_ = false, backDown_ = false;
    bool fireHeld_ = false;
    bool multiTouch_ = true;
    // While the primary pointer is held: what took the press.
    Ref<Graphic> pressedGraphic_;
    Ref<Button> pressedButton_;
    bool uiPressed_ = false;
    Ref<SceneObject> pressedObject_;
    int64_t pressFrame_ = -1;
    // Fingers that went down while multi-touch was off and another finger was down.
    std::vector<int> ignored_;
};

}  // namespace platform
