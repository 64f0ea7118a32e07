/*
 * Turns a table of named parameters into a TweenSpec and starts it on the TweenSystem of the
 * target's engine. The public move, rotate and scale functions differ just in the operation name,
 * quantity and mode they pass to start, which lets Reader fold the table over a set of defaults
 * and then copies the result into the spec. A bad entry is logged and skipped, so the tween still
 * starts with what remains. A target without an object gives an empty handle, or a count of zero.
 */
#include "platform/tween/ParamTween.h"

#include "platform/core/Log.h"

#include <cctype>

namespace platform::ptween {

namespace {

enum class Quantity { Position, Rotation, Scale };
// Says what the table's value means: the end, the start, or an offset from where the object is.
enum class Mode { To, From, By };

// Spelled in lower case because the result is compared with keys that have already been lowered.
const char* vectorKey(Quantity q) {
    switch (q) {
        case Quantity::Position:
            return "position";
        case Quantity::Rotation:
            return "rotation";
        case Quantity::Scale:
            return "scale";
    }
    return "";
}

std::string lowered(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// Everything a table can say, after reading it.
struct Table {
    glm::vec3 value{0.f};
    // One bit per axis the table named: 1 for x, 2 for y, 4 for z. It tells an axis set to 0 from
    // one that was left out.
    unsigned char axes = 0;
    float time = 1.f;
    // Zero means no usable speed was given, so the time applies.
    float speed = 0.f;
    float delay = 0.f;
    Ease ease = Ease::OutExpo;
    // A single pass by default; readLoop stores -1 for the repeating kinds.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool isLocal = false;
    std::string onComplete;
    SceneObject* onCompleteTarget = nullptr;
};

// Reads one table for one call. The operation name and the object serve just to word warnings;
// both are borrowed, so a Reader must not outlive them.
class Reader {
public:
    Reader(const char* op, SceneObject& object) : op_(op), object_(object) {}

    void warn(const std::string& key, const std::string& what) const {
        Log::warning(std::string("ptween.") + op_ + ": key '" + key + "' on '" + object_.path() + "' " + what);
    }

    // Accepts a float or an int and widens the latter. On any other type, bool included, it warns
    // and leaves out untouched, so callers must store the result only when it returns true.
    bool number(const std::string& key, const ParamValue& v, float& out) const {
        if (auto* f = std::get_if<float>(&v.value)) {
            out = *f;
            return true;
        }
        if (auto* i = std::get_if<int>(&v.value)) {
            out = static_cast<float>(*i);
            return true;
        }
        warn(key, "expects a number");
        return false;
    }

    // Starts from the defaults in Table and applies entries in the order Params yields them, so a
    // later entry wins over an earlier one for the same axis. Keys match in any letter case, while
    // warnings quote the caller's own spelling.
    Table read(Quantity quantity, const Params& params) const {
        Table t;
        for (const auto& [rawKey, v] : params) {
            const std::string key = lowered(rawKey);
            float f = 0.f;
            if (key == "x" || key == "y" || key == "z") {
                // Maps x, y, z to 0, 1, 2. A table with x and z ends up with axes 0b101, leaving y
                // out of the tween.
                int a = key[0] - 'x';
                if (number(rawKey, v, f)) {
                    t.value[a] = f;
                    t.axes |= static_cast<unsigned char>(1 << a);
                }
            } else if (key == vectorKey(quantity)) {
                if (auto* vec = std::get_if<glm::vec3>(&v.value)) {
                    t.value = *vec;
                    t.axes = 0b111;
                } else if (quantity == Quantity::Scale && number(rawKey, v, f)) {
                    // Scale alone also takes a plain number, meaning uniform scale: 2 becomes (2,
                    // 2, 2).
                    t.value = glm::vec3(f);
                    t.axes = 0b111;
                } else if (quantity != Quantity::Scale) {
                    // Scale is excluded because number has already logged a warning for it;
                    // without the condition the chain would need a second, duplicate message.
                    warn(rawKey, "expects a vector");
                }
            } else if (key == "time") {
                if (number(rawKey, v, f)) t.time = f;
            } else if (key == "speed") {
                if (number(rawKey, v, f)) {
                    if (f > 0.f)
                        t.speed = f;
                    else
                        warn(rawKey, "must be above 0; the duration is used instead");
                }
            } else if (key == "delay") {
                if (number(rawKey, v, f)) t.delay = f;
            } else if (key == "easetype") {
                readEase(rawKey, v, t);
            } else if (key == "looptype") {
                readLoop(rawKey, v, t);
            } else if (key == "islocal") {
                if (auto* b = std::get_if<bool>(&v.value))
                    t.isLocal = *b;
                else if (auto* i = std::get_if<int>(&v.value))
                    t.isLocal = *i != 0;
                else
                    warn(rawKey, "expects a bool");
            } else if (key == "oncomplete") {
                if (auto* s = std::get_if<std::string>(&v.value))
                    t.onComplete = *s;
                else
                    warn(rawKey, "expects a method name");
            } else if (key == "oncompletetarget") {
                if (auto* r = std::get_if<Ref<SceneObject>>(&v.value))
                    t.onCompleteTarget = r->get();
                else
                    warn(rawKey, "expects an object");
            } else {
                // This also catches the vector key of another quantity, such as "rotation" in a
                // moveTo table.
                warn(rawKey, "is not a known key");
            }
        }
        return t;
    }

private:
    // Takes an Ease value or a name in any spelling easeFromName knows. On failure t keeps the
    // ease it had, OutExpo unless an earlier entry changed it.
    void readEase(const std::string& key, const ParamValue& v, Table& t) const {
        if (auto* e = std::get_if<Ease>(&v.value)) {
            t.ease = *e;
        } else if (auto* s = std::get_if<std::string>(&v.value)) {
            if (auto e2 = easeFromName(*s))
                t.ease = *e2;
            else
                warn(key, "names no known ease '" + *s + "'");
        } else {
            warn(key, "expects an ease name");
        }
    }

    void readLoop(const std::string& key, const ParamValue& v, Table& t) const {
        if (auto* l = std::get_if<LoopType>(&v.value)) {
            // A bare LoopType carries no count, so it is stored with the same -1 as "loop" and
            // "pingPong"; the finite kinds can be asked for just by name.
            t.loops = -1;
            t.loopType = *l;
            return;
        }
        auto* s = std::get_if<std::string>(&v.value);
        if (!s) {
            warn(key, "expects a loop name");
            return;
        }
        std::string name;
        // Separators and case are dropped, so "ping-pong", "Ping Pong" and "pingPong" all read as
        // "pingpong".
        for (char c : lowered(*s))
            if (c != '-' && c != '_' && c != ' ') name.push_back(c);
        if (name == "none") {
            t.loops = 1;
        } else if (name == "loop") {
            t.loops = -1;
            t.loopType = LoopType::Restart;
        } else if (name == "pingpong") {
            t.loops = -1;
            t.loopType = LoopType::Yoyo;
        } else if (name == "toandfro") {
            // Two passes with Yoyo: once there and once back, then done.
            t.loops = 2;
            t.loopType = LoopType::Yoyo;
        } else {
            warn(key, "names no known loop kind '" + *s + "' (none, loop, pingPong, toAndFro)");
        }
    }

    const char* op_;
    SceneObject& object_;
};

// Scale has one kind whichever space was asked for, so isLocal has no effect on it.
TweenKind kindOf(Quantity q, bool local) {
    switch (q) {
        case Quantity::Position:
            return local ? TweenKind::LocalPosition : TweenKind::Position;
        case Quantity::Rotation:
            return local ? TweenKind::LocalRotation : TweenKind::Rotation;
        case Quantity::Scale:
            return TweenKind::Scale;
    }
    return TweenKind::Position;
}

// Reads the value in the same space the tween will drive; rotations come as Euler angles, matching
// the table's vector. The default branch serves Scale, the one other kind kindOf produces.
glm::vec3 current(TweenKind kind, Transform& t) {
    switch (kind) {
        case TweenKind::Position:
            return t.position();
        case TweenKind::LocalPosition:
            return t.localPosition();
        case TweenKind::Rotation:
            return t.eulerAngles();
        case TweenKind::LocalRotation:
            return t.localEulerAngles();
        default:
            return t.localScale();
    }
}

// Common path of the tween functions below. The object is checked first because Reader needs it
// for warnings and the engine is reached through it.
TweenHandle start(const char* op, Quantity quantity, Mode mode, TweenTarget target, const Params& params) {
    SceneObject* object = target.object;
    if (!object) return {};
    Table t = Reader(op, *object).read(quantity, params);

    TweenSpec def;
    def.kind = kindOf(quantity, t.isLocal);
    def.axes = t.axes;
    def.duration = t.time;
    def.speed = t.speed;
    def.delay = t.delay;
    def.ease = t.ease;
    def.loops = t.loops;
    def.loopType = t.loopType;
    def.parameterTable = true;
    def.completeMethod = t.onComplete;
    def.completeTarget = t.onCompleteTarget;
    // For To this is the end value and for By the offset; From overwrites it below. Axes the table
    // did not name hold 0 here, which is why def.axes must go along.
    for (int a = 0; a < 3; ++a) def.to[a] = t.value[a];
    if (mode == Mode::By) def.relative = true;
    if (mode == Mode::From) {
        // From swaps the roles: the table gives the start and the present value becomes the end,
        // so it has to be read before the tween starts. With x = 5 on an object at (1, 2, 3), from
        // is (5, 2, 3) and to is (1, 2, 3).
        glm::vec3 now = current(def.kind, object->transform());
        for (int a = 0; a < 3; ++a) {
            def.from[a] = (t.axes & (1 << a)) ? t.value[a] : now[a];
            def.to[a] = now[a];
        }
        def.hasFrom = true;
    }
    def.object = object;
    return TweenSystem::of(object->engine()).start(std::move(def));
}

}  // namespace

// The operation name passed here shows up just in warnings, as in "ptween.moveTo"; quantity and
// mode decide the behaviour.
TweenHandle moveTo(TweenTarget o, const Params& p) { return start("moveTo", Quantity::Position, Mode::To, o, p); }
TweenHandle moveFrom(TweenTarget o, const Params& p) { return start("moveFrom", Quantity::Position, Mode::From, o, p); }
TweenHandle moveBy(TweenTarget o, const Params& p) { return start("moveBy", Quantity::Position, Mode::By, o, p); }
TweenHandle rotateTo(TweenTarget o, const Params& p) { return start("rotateTo", Quantity::Rotation, Mode::To, o, p); }
TweenHandle rotateFrom(TweenTarget o, const Params& p) {
    return start("rotateFrom", Quantity::Rotation, Mode::From, o, p);
}
TweenHandle rotateBy(TweenTarget o, const Params& p) { return start("rotateBy", Quantity::Rotation, Mode::By, o, p); }
TweenHandle scaleTo(TweenTarget o, const Params& p) { return start("scaleTo", Quantity::Scale, Mode::To, o, p); }
TweenHandle scaleFrom(TweenTarget o, const Params& p) { return start("scaleFrom", Quantity::Scale, Mode::From, o, p); }
TweenHandle scaleBy(TweenTarget o, const Params& p) { return start("scaleBy", Quantity::Scale, Mode::By, o, p); }

int count(TweenTarget o) { return o.object ? TweenSystem::of(o.object->engine()).count(*o.object, true) : 0; }
// Inherits the null check from count, so a target without an object reads as not tweening.
bool isTweening(TweenTarget o) { return count(o) > 0; }

}  // namespace platform::ptween
