/*
 * Runs one ball from aiming to its replacement. While the press is held, Aim lays the dots of Path
 * along the predicted curve; on release it wakes the physics body and pushes it. From then on
 * Update times the flight, and a ball that rests, flies too long or leaves the screen is swapped
 * for a copy at the start position. The static flags are shared by all balls: isCompleted, which
 * PointCounter sets on a win, stops further replacements, and isQuitting makes a ball destroy
 * itself.
 */
#include "levels/basketball/BallController.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/registry/loader/Instantiate.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"

#include <string>

bool BallController::isQuitting = false;
bool BallController::isCompleted = false;
int BallController::count = 1;

void BallController::Awake() {
    rb = platform::Ref<platform::Rigidbody2D>(getComponent<platform::Rigidbody2D>());
    coll = platform::Ref<platform::Collider2D>(getComponent<platform::Collider2D>());
    // The order of the children is the order of the dots along the curve, since CalculatepATH
    // turns each index into a flight time.
    Path.clear();
    if (platform::SceneObject* dots = engine().find("dots")) {
        Dots = dots->ref();
        for (platform::Transform* child : dots->transform().children()) Path.push_back(child->gameObject().ref());
    }
    setDotsShown(false);
    // Until the throw the ball hangs in place: a kinematic body is not moved by gravity or forces,
    // and with its collider off nothing can hit it.
    if (platform::Rigidbody2D* body = rb.get()) body->setKinematic(true);
    if (platform::Collider2D* c = coll.get()) c->setEnabled(false);
}

void BallController::Start() { Init_tobrin(); }

void BallController::Init_tobrin() {
    // Both flags are static and outlive the scene, so a win in an earlier round would otherwise
    // keep this round's thrown balls from being replaced. count is not reset and keeps rising.
    isQuitting = false;
    isCompleted = false;
    glm::vec3 p = transform().position();
    // Remembered before any throw, because GenerateNewBall puts the next ball here.
    mypos = {p.x, p.y};
}

void BallController::Update() {
    Aim();
    if (shoot) watchThrownBall();
    if (isQuitting) engine().destroy(&gameObject());
}

void BallController::Aim() {
    // A ball is thrown once; after that a press does nothing until a replacement is there.
    if (shoot) return;
    if (platform::Input::getAxis("Fire1") == 1.f) {
        if (!aiming) {
            aiming = true;
            // The start of the pull must be stored before the curve is computed, as launchVelocity
            // measures from it.
            startPosition = platform::Input::mousePosition();
            CalculatepATH();
            ShowPath();
        } else {
            CalculatepATH();
        }
        return;
    }
    // Getting past this line means the press was held on an earlier update and has now ended, so
    // this is the release.
    if (!aiming) return;
    platform::Rigidbody2D* body = rb.get();
    // The body has to stop being kinematic before AddForce, or the push would have no effect.
    if (body) body->setKinematic(false);
    if (platform::Collider2D* c = coll.get()) c->setEnabled(true);
    shoot = true;
    platform::Log::write(platform::LogLevel::Info, std::string("Shoot : ") + (shoot ? "True" : "False"));
    aiming = false;
    if (body) body->AddForce(power * (startPosition - platform::Input::mousePosition()), platform::ForceMode2D::Force);
    HidePath();
    // The ball's own source, when the scene gives it one, is the throw's whoosh.
    if (auto* whoosh = getComponent<platform::AudioSource>()) whoosh->Play();
}

glm::vec2 BallController::launchVelocity(glm::vec2 pointer) const {
    const platform::Rigidbody2D* body = rb.get();
    float mass = body && body->mass > 0.f ? body->mass : 1.f;
    // A force acting for one physics step changes the velocity by force * step / mass. With power
    // 2, a pull of 100 along x, a step of 0.02 s and mass 1, that is 100 * 2 * 0.02 / 1 = 4 units
    // per second, pointing opposite to the drag.
    return (startPosition - pointer) * power * engine().time().fixedDeltaTime / mass;
}

void BallController::CalculatepATH() {
    glm::vec2 v = launchVelocity(platform::Input::mousePosition());
    glm::vec3 here = transform().position();
    for (size_t i = 0; i < Path.size(); ++i) {
        platform::SceneObject* dot = Path[i].get();
        if (!dot) continue;
        if (auto* g = dot->getComponent<platform::Graphic>()) g->setEnabled(true);
        if (auto* r = dot->getComponent<platform::Renderer>()) r->setEnabled(true);
        // The dots are 1/30 s of flight apart: dot 0 sits on the ball and dot 15 shows where it
        // will be after half a second.
        glm::vec2 p = PathPoint({here.x, here.y}, v, static_cast<float>(i) / 30.f);
        dot->transform().setPosition({p.x, p.y, 1.f});
    }
}

glm::vec2 BallController::PathPoint(glm::vec2 start, glm::vec2 velocity, float t) const {
    glm::vec2 g = engine().get<platform::Physics2D>().gravity();
    // Constant-acceleration motion. From height 0 with an upward speed of 4 and gravity -10, t =
    // 0.5 gives 2 - 1.25 = 0.75.
    return start + velocity * t + 0.5f * g * t * t;
}

void BallController::ShowPath() { setDotsShown(true); }
void BallController::HidePath() { setDotsShown(false); }

void BallController::setDotsShown(bool shown) {
    for (auto& ref : Path) {
        platform::SceneObject* dot = ref.get();
        if (!dot) continue;
        if (auto* g = dot->getComponent<platform::Graphic>()) g->setEnabled(shown);
        if (auto* r = dot->getComponent<platform::Renderer>()) r->setEnabled(shown);
    }
}

void BallController::watchThrownBall() {
    float dt = engine().time().deltaTime;
    flight_ += dt;
    const platform::Rigidbody2D* body = rb.get();
    bool still = body && glm::length(body->velocity) < 0.05f && std::abs(body->angularVelocity) < 5.f;
    // One moving frame sets the rest time back to zero, so the brief stop at the top of a bounce
    // does not add up to restSeconds. A ball without a body never counts as still and ends by
    // flight time alone.
    still_ = still ? still_ + dt : 0.f;
    if (still_ >= restSeconds || flight_ >= maxFlightSeconds) OnBecameInvisible();
}

void BallController::OnBecameInvisible() {
    // This is reached both from the engine and from watchThrownBall. A ball already being
    // destroyed must not spawn a copy, and after a win no new ball is wanted.
    if (isQuitting || isCompleted || replaced_ || isDestroying()) return;
    GenerateNewBall();
}

void BallController::GenerateNewBall() {
    if (replaced_) return;
    // Set before the copy is made, so a second call on this ball cannot create two successors.
    replaced_ = true;
    ++count;
    platform::SceneObject* copy = platform::instantiate(gameObject());
    if (copy) {
        newball = copy->ref();
        // The replacement must wait at the spawn point without any speed taken over from the
        // thrown ball.
        if (auto* body = copy->getComponent<platform::Rigidbody2D>()) body->velocity = glm::vec2(0.f);
        copy->transform().setPosition({mypos.x, mypos.y, 0.f});
        // count starts at 1 for the ball placed in the scene, so the first replacement is "Basket
        // Ball :2".
        copy->setName("Basket Ball :" + std::to_string(count));
        copy->setActive(true);
    }
    engine().destroy(&gameObject());
}

void BallController::OnCollisionEnter2D(const platform::Collision2D& c) {
    if (!c.gameObject) return;
    if (auto* sound = c.gameObject->getComponent<platform::AudioSource>()) sound->Play();
}

void BallController::OnApplicationQuit() { isQuitting = true; }

void BallController::Register(platform::Registry& registry) {
    registry.component<BallController>("BallController")
        .field("power", &BallController::power)
        .field("restSeconds", &BallController::restSeconds)
        .field("maxFlightSeconds", &BallController::maxFlightSeconds)
        .member("startPosition", &BallController::startPosition)
        .member("shoot", &BallController::shoot)
        .member("aiming", &BallController::aiming)
        .member("Dots", &BallController::Dots)
        .member("Path", &BallController::Path)
        .member("rb", &BallController::rb)
        .member("coll", &BallController::coll)
        .member("mypos", &BallController::mypos)
        .member("newball", &BallController::newball)
        .statik("isQuitting", &BallController::isQuitting)
        .statik("isCompleted", &BallController::isCompleted)
        .statik("count", &BallController::count)
        .method("Aim", &BallController::Aim)
        .method("CalculatepATH", &BallController::CalculatepATH)
        .method("ShowPath", &BallController::ShowPath)
        .method("HidePath", &BallController::HidePath)
        .method("GenerateNewBall", &BallController::GenerateNewBall)
        .method("Init_tobrin", &BallController::Init_tobrin);
}
