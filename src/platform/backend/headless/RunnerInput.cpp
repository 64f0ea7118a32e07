// The runner's pointer lines: every event goes through the engine's input routing.
#include "platform/backend/headless/Runner.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <cmath>
#include <cstdio>

namespace platform::headless {

namespace {

// Plays one pointer line of a script as down, move, up and back events on the engine's input,
// running frames in between so the game can react to them. Control enters at pointerLine, which
// refuses a new gesture while a press still holds the finger, works out the step count and then
// sends the events. Targets become screen pixels through placeOf and pointOf before any finger
// goes down, so a target that fails ends the line with nothing pressed. Press, move and release
// share fingerDown_ and finger_ across lines, while the other gestures lift their fingers within
// their own line.
const char* lineName(Op op) {
    switch (op) {
        case Op::Tap:
            return "tap";
        case Op::Press:
        case Op::PressAt:
            return "press";
        case Op::Move:
            return "move";
        case Op::Release:
            return "release";
        case Op::Drag:
            return "drag";
        case Op::Hold:
            return "hold";
        case Op::Pointer:
            return "pointer";
        case Op::Pinch:
            return "pinch";
        case Op::Pan:
            return "pan";
        default:
            return "back";
    }
}

std::string pixel(glm::vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

// True for the same object or when either is an ancestor of the other, so a label inside a button
// does not count as covering it. Siblings are not related and do count.
bool related(SceneObject& a, SceneObject& b) {
    return &a == &b || a.transform().isChildOf(b.transform()) || b.transform().isChildOf(a.transform());
}

// Single-finger lines all use this one id, which is why a gesture cannot start while a press holds
// it.
constexpr int kFinger = 0;
constexpr int kSecondFinger = 1;

}  // namespace

// An empty result means fail() has already recorded the message, so callers only return false.
// `strict` changes both the question asked (touchTargetAt instead of uiTargetAt) and the outcome
// of a cover (failure instead of a warning).
std::optional<glm::vec2> Runner::pointOf(const Command& c, const Selector& s, bool strict) {
    const std::string line = lineName(c.op);
    const std::string sel = "'" + printableText(s.text) + "'";
    Resolved r = resolve(engine_, s);
    if (!r.object) {
        fail(c, line + ": " + r.error);
        return std::nullopt;
    }
    SceneObject& o = *r.object;
    if (!o.activeInHierarchy()) {
        fail(c, line + ": " + sel + " (" + o.path() + ") is inactive, so it is not on screen");
        return std::nullopt;
    }
    Input& input = engine_.get<Input>();
    std::optional<glm::vec2> p = input.screenPointOf(o);
    if (!p) {
        fail(c, line + ": " + sel + " (" + o.path() + ") is not seen by any camera");
        return std::nullopt;
    }
    const auto& config = engine_.config();
    // The edges count as on screen: with a width of 800, x = 800 passes and x = 801 fails.
    if (p->x < 0 || p->y < 0 || p->x > static_cast<float>(config.screenWidth) ||
        p->y > static_cast<float>(config.screenHeight)) {
        fail(c, line + ": " + sel + " (" + o.path() + ") is off the screen, at " + pixel(*p));
        return std::nullopt;
    }
    // A covered object is still pressed where it is, as a finger would; say what took it.
    SceneObject* top = strict ? input.touchTargetAt(*p) : input.uiTargetAt(*p);
    // A null `top` passes in both modes, since nothing was found in front of the object.
    if (top && !related(*top, o)) {
        if (strict) {
            fail(c, line + ": " + sel + " (" + o.path() + ") is hidden at " + pixel(*p) + " behind '" + top->path() +
                        "', which takes the touch");
            return std::nullopt;
        }
        warn(c, line + ": " + sel + " is covered at " + pixel(*p) + " by '" + top->path() + "'");
    }
    return p;
}

// A point written in the script is used as it stands; the visibility, bounds and cover checks
// apply to selectors only.
std::optional<glm::vec2> Runner::placeOf(const Command& c, bool isPoint, glm::vec2 point, const Selector& s) {
    if (isPoint) return point;
    return pointOf(c, s);
}

bool Runner::pointerLine(const Command& c) {
    Input& input = engine_.get<Input>();
    const std::string line = lineName(c.op);
    // Move, release, pointer and back are left out because they may come between a press and its
    // release.
    bool gesture = c.op == Op::Tap || c.op == Op::Drag || c.op == Op::Pinch || c.op == Op::Pan || c.op == Op::Press ||
                   c.op == Op::PressAt || c.op == Op::Hold;
    if (gesture && fingerDown_)
        return fail(c, line + ": a finger is still down from an earlier press; release it first");
    int64_t steps = 0;
    if (!boundedFrames(c, c.seconds, steps)) return false;
    // A time of zero gives zero steps, which would skip the move loops and lift the finger without
    // a move. With a frame time of 0.1 s, 0.25 s gives 3 steps.
    steps = std::max<int64_t>(1, steps);
    switch (c.op) {
        case Op::Tap: {
            auto p = placeOf(c, c.targetIsPoint, c.point, c.target);
            if (!p) return false;
            input.pointerDown(kFinger, *p);
            frame();
            input.pointerUp(kFinger, *p);
            frame();
            return true;
        }
        case Op::Press:
        case Op::PressAt: {
            glm::vec2 p = c.point;
            if (c.op == Op::Press) {
                auto at = pointOf(c, c.target);
                if (!at) return false;
                p = *at;
            }
            input.pointerDown(kFinger, p);
            fingerDown_ = true;
            // Kept for a later release line, which has no place of its own.
            finger_ = p;
            frame();
            return true;
        }
        case Op::Move: {
            auto p = placeOf(c, c.targetIsPoint, c.point, c.target);
            if (!p) return false;
            input.pointerMove(kFinger, *p);
            finger_ = *p;
            frame();
            return true;
        }
        case Op::Release:
            if (!fingerDown_) return fail(c, "release: no finger is down (press first)");
            input.pointerUp(kFinger, finger_);
            fingerDown_ = false;
            frame();
            return true;
        case Op::Drag: {
            auto from = placeOf(c, c.targetIsPoint, c.point, c.target);
            if (!from) return false;
            auto to =
                c.toIsOffset ? std::optional<glm::vec2>(*from + c.toPoint) : placeOf(c, c.toIsPoint, c.toPoint, c.to);
            if (!to) return false;
            std::vector<glm::vec2> path{*from};
            path.insert(path.end(), c.via.begin(), c.via.end());
            path.push_back(*to);
            // Each leg gets a share of the steps by its length, at least one, so the finger
            // passes through every waypoint.
            float total = 0.f;
            for (size_t i = 1; i < path.size(); ++i) total += glm::length(path[i] - path[i - 1]);
            input.pointerDown(kFinger, *from);
            frame();
            for (size_t leg = 1; leg < path.size(); ++leg) {
                float length = glm::length(path[leg] - path[leg - 1]);
                // With 30 steps, legs of 100 and 200 pixels get 10 and 20. Rounding and the
                // minimum of one can shift the sum slightly. When all points coincide the last leg
                // takes the steps, which avoids dividing by zero.
                int64_t n = total > 0.f
                                ? static_cast<int64_t>(std::llround(static_cast<double>(steps) * length / total))
                                : (leg + 1 == path.size() ? steps : 0);
                if (path.size() > 2) n = std::max<int64_t>(1, n);
                // A straight drag takes exactly its steps, even when start and end are the same.
                if (path.size() == 2) n = steps;
                // Starts at 1 because the press frame already showed the start; i == n lands on
                // the waypoint. Once the engine stops the moves end, but the release below is
                // still sent.
                for (int64_t i = 1; i <= n && !engine_.stopped(); ++i) {
                    input.pointerMove(
                        kFinger, glm::mix(path[leg - 1], path[leg], static_cast<float>(i) / static_cast<float>(n)));
                    frame();
                }
            }
            input.pointerUp(kFinger, *to);
            frame();
            return true;
        }
        case Op::Hold: {
            auto p = placeOf(c, c.targetIsPoint, c.point, c.target);
            if (!p) return false;
            int64_t n = 0;
            if (!boundedFrames(c, c.seconds, n)) return false;
            input.pointerDown(kFinger, *p);
            // The press has no frame of its own here: the first held frame is the one that sees
            // it.
            frames(std::max<int64_t>(1, n));
            input.pointerUp(kFinger, *p);
            frame();
            return true;
        }
        case Op::Pointer:
            // Only checks that a touch would reach the object; no event is sent and no frame runs.
            return pointOf(c, c.target, true).has_value();
        case Op::Pinch: {
            auto centre = pointOf(c, c.target);
            if (!centre) return false;
            // Two fingers level with the centre, spreading or closing along x.
            auto place = [&](float distance, int finger) {
                // A distance of 200 around x = 400 puts the fingers at 300 and 500, at the same
                // height. The centre is resolved once, so the fingers do not follow an object that
                // moves.
                return *centre + glm::vec2(finger == kFinger ? -distance / 2 : distance / 2, 0.f);
            };
            input.pointerDown(kFinger, place(c.fromPx, kFinger));
            input.pointerDown(kSecondFinger, place(c.fromPx, kSecondFinger));
            frame();
            for (int64_t i = 1; i <= steps; ++i) {
                // From 100 to 300 in 4 steps gives 150, 200, 250 and 300.
                float d = c.fromPx + (c.toPx - c.fromPx) * static_cast<float>(i) / static_cast<float>(steps);
                input.pointerMove(kFinger, place(d, kFinger));
                input.pointerMove(kSecondFinger, place(d, kSecondFinger));
                frame();
            }
            input.pointerUp(kFinger, place(c.toPx, kFinger));
            input.pointerUp(kSecondFinger, place(c.toPx, kSecondFinger));
            frame();
            return true;
        }
        case Op::Pan: {
            const auto& config = engine_.config();
            glm::vec2 from(static_cast<float>(config.screenWidth) / 2, static_cast<float>(config.screenHeight) / 2);
            input.pointerDown(kFinger, from);
            frame();
            for (int64_t i = 1; i <= steps; ++i) {
                // Here c.point is an offset from the centre, not a position. Each step is computed
                // from the start, so rounding does not build up.
                input.pointerMove(kFinger, from + c.point * (static_cast<float>(i) / static_cast<float>(steps)));
                frame();
            }
            input.pointerUp(kFinger, from + c.point);
            frame();
            return true;
        }
        case Op::Back:
            input.pressBack();
            frame();
            return true;
        default:
            return fail(c, "this line is not a pointer line");
    }
}

}  // namespace platform::headless
