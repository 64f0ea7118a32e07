#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <vector>

namespace platform {
class Registry;
class Rigidbody2D;
class Collider2D;
struct Collision2D;
}  // namespace platform

// The slingshot ball: press anywhere, pull back, watch the dotted curve, let go. One ball
// exists at a time; once a thrown ball is done, a copy takes its place at the spawn point.
class BallController : public platform::Behaviour {
public:
    float power = 2.f;
    glm::vec2 startPosition{0.f};
    bool shoot = false;
    bool aiming = false;
    platform::Ref<platform::SceneObject> Dots;
    std::vector<platform::Ref<platform::SceneObject>> Path;
    platform::Ref<platform::Rigidbody2D> rb;
    platform::Ref<platform::Collider2D> coll;
    glm::vec2 mypos{0.f};
    platform::Ref<platform::SceneObject> newball;

    // A thrown ball that has lain still this long, or flown this long, is replaced as if it
    // had left the screen, so a soft throw never leaves the level without a ball.
    float restSeconds = 1.f;
    float maxFlightSeconds = 6.f;

    static bool isQuitting;
    static bool isCompleted;
    static int count;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnBecameInvisible() override;
    void OnCollisionEnter2D(const platform::Collision2D& c) override;
    void OnApplicationQuit() override;

    void Aim();
    void CalculatepATH();
    void ShowPath();
    void HidePath();
    glm::vec2 PathPoint(glm::vec2 start, glm::vec2 velocity, float t) const;
    void GenerateNewBall();
    void Init_tobrin();

    // The launch velocity a pull from startPosition to `pointer` gives after one physics step.
    glm::vec2 launchVelocity(glm::vec2 pointer) const;

    static void Register(platform::Registry& registry);

private:
    void setDotsShown(bool shown);
    void watchThrownBall();

    bool replaced_ = false;
    float flight_ = 0.f;
    float still_ = 0.f;
};
