/*
 * Converts points between world, viewport and screen space and tests boxes against the view.
 * Screen conversions go through viewport space, and the viewport-world pair rests on the
 * transform's axes and halfExtentsAt(), so a forced aspect carries through to them. Enabling a
 * camera adds it to the RenderSystem and disabling removes it; main() and allCameras() filter that
 * system's list.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
struct Basis {
    glm::vec3 pos, right, up, fwd;
};
Basis basisOf(const Camera& c) {
    glm::quat q = c.transform().rotation();
    return {c.transform().position(), q * glm::vec3(1, 0, 0), q * glm::vec3(0, 1, 0), q * glm::vec3(0, 0, 1)};
}
}  // namespace

// The casts keep the fraction: 1920 / 1080 in integers would give 1, not 1.78.
float Camera::aspect() const { return forcedAspect_ ? *forcedAspect_ : float(pixelWidth()) / float(pixelHeight()); }
int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

Camera* Camera::main() {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    auto* rs = e->find<RenderSystem>();
    if (!rs) return nullptr;
    // A scene loaded over another brings its own main camera, drawn on top: that one is the
    // view the player sees and touches.
    Camera* best = nullptr;
    for (Camera* c : rs->cameras())
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera") && (!best || c->depth > best->depth))
            best = c;
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Engine* e = Engine::current();
    if (!e) return out;
    if (auto* rs = e->find<RenderSystem>())
        for (Camera* c : rs->cameras())
            if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

// Orthographic views ignore the distance. In perspective, a 60 degree field of view at distance 10
// gives a half height of 10 * tan(30°), about 5.77, and a negative distance gives negative
// extents.
glm::vec2 Camera::halfExtentsAt(float distance) const {
    float a = aspect();
    if (orthographic) return {orthographicSize * a, orthographicSize};
    float h = distance * std::tan(glm::radians(fieldOfView) * 0.5f);
    return {h * a, h};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& v) const {
    Basis b = basisOf(*this);
    glm::vec2 he = halfExtentsAt(v.z);
    return b.pos + b.right * ((v.x * 2.f - 1.f) * he.x) + b.up * ((v.y * 2.f - 1.f) * he.y) + b.fwd * v.z;
}

// Behind a perspective camera the half extents are negative, so x and y come out mirrored; the
// negative z is what tells such a point apart.
glm::vec3 Camera::worldToViewportPoint(const glm::vec3& w) const {
    Basis b = basisOf(*this);
    glm::vec3 rel = w - b.pos;
    float d = glm::dot(rel, b.fwd);
    glm::vec2 he = halfExtentsAt(d);
    // A point in the camera's own plane has no perspective projection; the centre stands in.
    if (std::abs(he.x) < 1e-12f || std::abs(he.y) < 1e-12f) return {0.5f, 0.5f, d};
    return {(glm::dot(rel, b.right) / he.x + 1.f) * 0.5f, (glm::dot(rel, b.up) / he.y + 1.f) * 0.5f, d};
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& s) const {
    return {s.x / float(pixelWidth()), s.y / float(pixelHeight()), s.z};
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& v) const {
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& s) const {
    return viewportToWorldPoint(screenToViewportPoint(s));
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& w) const {
    return viewportToScreenPoint(worldToViewportPoint(w));
}

// A perspective camera needs a nearClipPlane above zero here: at zero the near point is the
// camera's own position and there is no direction to normalise.
Ray Camera::screenPointToRay(const glm::vec2& s) const {
    glm::vec3 nearPoint = screenToWorldPoint({s.x, s.y, nearClipPlane});
    if (orthographic) return {nearPoint, basisOf(*this).fwd};
    return {nearPoint, glm::normalize(nearPoint - transform().position())};
}

// Projects the box's corners onto the camera's axes and compares the resulting range with the
// view, depth first.
bool Camera::sees(const Bounds& bounds) const {
    Basis b = basisOf(*this);
    glm::vec3 lo(INFINITY), hi(-INFINITY);
    glm::vec3 mn = bounds.min(), mx = bounds.max();
    // The three bits of i pick the corner: i = 5 (binary 101) takes the upper x, the lower y and
    // the upper z.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 p((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        glm::vec3 rel = p - b.pos;
        glm::vec3 l(glm::dot(rel, b.right), glm::dot(rel, b.up), glm::dot(rel, b.fwd));
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    if (hi.z < nearClipPlane || lo.z > farClipPlane) return false;
    // Perspective: the widest cross-section in the box's depth range, a slightly generous test.
    glm::vec2 he = halfExtentsAt(orthographic ? 0.f : std::min(hi.z, farClipPlane));
    return lo.x <= he.x && hi.x >= -he.x && lo.y <= he.y && hi.y >= -he.y;
}

void Camera::OnEnable() { engine().get<RenderSystem>().add(*this); }

void Camera::OnDisable() {
    // The system may already be gone, in which case there is no list to leave.
    if (auto* rs = engine().find<RenderSystem>()) rs->remove(*this);
}

}  // namespace platform
