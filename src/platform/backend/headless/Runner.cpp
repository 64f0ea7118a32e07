#include "platform/backend/headless/Runner.h"

#include "platform/backend/headless/Game.h"
#include "platform/backend/headless/LogRecorder.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/services/ads/AdsSimulator.h"
#include "platform/store/PreferenceStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace platform::headless {

namespace {
ScreenshotHook g_screenshot = nullptr;

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

const Schema* schemaNamed(const std::string& type) { return Registry::global().find(type); }

const MethodInfo* findMethod(const Schema& schema, const std::string& name) {
    for (const Schema* k : schema.chain())
        if (const MethodInfo* m = k->findMethod(name)) return m;
    return nullptr;
}

const InspectInfo* findMember(const Schema& schema, const std::string& name) {
    for (const Schema* k : schema.chain())
        if (const InspectInfo* i = k->findInspect(name)) return i;
    return nullptr;
}

std::vector<std::string> methodNames(const Schema& schema) {
    std::vector<std::string> out;
    for (const Schema* k : schema.chain())
        for (auto& m : k->methods) out.push_back(m.name);
    return out;
}

std::vector<std::string> memberNames(const Schema& schema) {
    std::vector<std::string> out;
    for (const Schema* k : schema.chain())
        for (auto& i : k->inspect) out.push_back(i.name);
    return out;
}

std::string unknownType(const std::string& type) {
    return "no component type '" + type + "'" + nearText(type, Registry::global().componentNames());
}

std::string describe(const nlohmann::json& v) {
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A component on the object whose type is one of `types`.
Component* componentOf(SceneObject& o, std::initializer_list<const char*> types) {
    for (auto& c : o.components())
        if (!c->isDestroying())
            for (const char* t : types)
                if (isOfType(*c, t)) return c.get();
    return nullptr;
}

// Why an object is not active in the hierarchy.
std::string inactiveReason(SceneObject& o) {
    if (!o.activeSelf()) return "its own active flag is off";
    for (Transform* p = o.transform().parent(); p; p = p->parent())
        if (!p->gameObject().activeSelf()) return "its parent '" + p->gameObject().path() + "' is inactive";
    return "its scene is not running yet";
}
}  // namespace

void setScreenshotHook(ScreenshotHook hook) { g_screenshot = hook; }
ScreenshotHook screenshotHook() { return g_screenshot; }

bool parseMethodArg(ArgKind kind, const std::string& word, bool quotedWord, bool present, MethodArg& out,
                    std::string& error) {
    out = std::monostate{};
    if (kind == ArgKind::None) {
        if (present) error = "takes no argument, got '" + word + "'";
        return !present;
    }
    if (!present) {
        error = std::string("takes ") + (kind == ArgKind::Int ? "an " : "a ") + argKindName(kind) + " argument";
        return false;
    }
    auto whole = [&](const std::string& s) {
        const char* b = s.data() + (!s.empty() && s[0] == '+');
        int v = 0;
        auto [end, ec] = std::from_chars(b, s.data() + s.size(), v);
        return std::pair{ec == std::errc() && end == s.data() + s.size() && !s.empty(), v};
    };
    switch (kind) {
        case ArgKind::Int: {
            auto [ok, v] = whole(word);
            if (quotedWord || !ok) {
                error = "takes an int argument, got '" + word + "'";
                return false;
            }
            out = v;
            return true;
        }
        case ArgKind::Float: {
            const char* b = word.data() + (!word.empty() && word[0] == '+');
            double v = 0;
            auto [end, ec] = std::from_chars(b, word.data() + word.size(), v);
            if (quotedWord || word.empty() || ec != std::errc() || end != word.data() + word.size() ||
                !std::isfinite(v)) {
                error = "takes a float argument, got '" + word + "'";
                return false;
            }
            out = static_cast<float>(v);
            return true;
        }
        case ArgKind::Bool:
            if (quotedWord || (word != "true" && word != "false")) {
                error = "takes a bool argument (true or false), got '" + word + "'";
                return false;
            }
            out = word == "true";
            return true;
        case ArgKind::String:
            out = word;
            return true;
        case ArgKind::None:
            break;
    }
    return false;
}

nlohmann::json scriptValue(const std::string& text, bool quotedText) {
    if (quotedText) return text;
    nlohmann::json v = nlohmann::json::parse(text, nullptr, false);
    if (v.is_discarded()) return text;
    return v;
}

bool valuesMatch(const nlohmann::json& actual, const nlohmann::json& expected) {
    if (actual.is_number() && expected.is_number()) {
        double a = actual.get<double>(), e = expected.get<double>();
        // Inspected floats went through float: allow for its precision, no more.
        return std::fabs(a - e) <= 1e-5 + 1e-6 * std::max(std::fabs(a), std::fabs(e));
    }
    if (actual.is_array() && expected.is_array()) {
        if (actual.size() != expected.size()) return false;
        for (size_t i = 0; i < actual.size(); ++i)
            if (!valuesMatch(actual[i], expected[i])) return false;
        return true;
    }
    if (actual.is_object() && expected.is_object()) {
        if (actual.size() != expected.size()) return false;
        for (auto& [k, v] : expected.items())
            if (!actual.contains(k) || !valuesMatch(actual[k], v)) return false;
        return true;
    }
    return actual == expected;
}

Runner::Runner(Engine& engine) : engine_(engine) {}

bool Runner::check(const Script& script, ScriptError& error) const {
    for (const Command& c : script.commands()) {
        auto bad = [&](std::string message) {
            error = ScriptError{script.file(), c.line, std::move(message)};
            return false;
        };
        if (c.op == Op::Call) {
            const Schema* s = schemaNamed(c.word);
            if (!s) return bad("call: " + unknownType(c.word));
            const MethodInfo* m = findMethod(*s, c.word2);
            if (!m)
                return bad("call: " + c.word + " has no method '" + c.word2 + "'" + nearText(c.word2, methodNames(*s)));
            MethodArg arg;
            std::string why;
            if (!parseMethodArg(m->arg, c.arg, c.argQuoted, c.hasArg, arg, why))
                return bad("call: " + c.word + "." + c.word2 + " " + why);
        } else if (c.op == Op::Expect && c.expect == ExpectForm::Value) {
            const Schema* s = schemaNamed(c.word);
            if (!s) return bad("expect value: " + unknownType(c.word));
            if (!findMember(*s, c.word2))
                return bad("expect value: " + c.word + " has no member '" + c.word2 + "'" +
                           nearText(c.word2, memberNames(*s)));
        }
    }
    return true;
}

bool Runner::run(const Script& script) {
    script_ = &script;
    expectsPassed_ = 0;
    framesRun_ = 0;
    warnings_.clear();
    quitNoted_ = false;
    fingerDown_ = false;
    engine_.get<LogRecorder>();
    if (!check(script, error_)) return false;
    const auto& cmds = script.commands();
    size_t firstFrameLine = cmds.size();
    for (size_t i = 0; i < cmds.size(); ++i)
        if (cmds[i].runsFrames()) {
            firstFrameLine = i;
            break;
        }
    for (size_t i = 0; i < firstFrameLine; ++i)
        if (cmds[i].isSetup() && !exec(cmds[i])) return false;
    if (start_) start_(engine_);
    for (size_t i = 0; i < cmds.size(); ++i) {
        if (i < firstFrameLine && cmds[i].isSetup()) continue;
        if (!exec(cmds[i])) return false;
    }
    return true;
}

bool Runner::fail(const Command& c, std::string message) {
    error_ = ScriptError{script_ ? script_->file() : std::string(), c.line, std::move(message)};
    return false;
}

void Runner::warn(const Command& c, const std::string& message) {
    warnings_.push_back(ScriptError{script_ ? script_->file() : std::string(), c.line, "warning: " + message}.text());
}

void Runner::frame() {
    if (engine_.stopped()) return;
    engine_.step();
    ++framesRun_;
}

void Runner::frames(int64_t n) {
    for (int64_t i = 0; i < n && !engine_.stopped(); ++i) frame();
}

int64_t Runner::framesFor(double seconds) const {
    double ft = engine_.config().frameTime;
    if (seconds <= 0 || ft <= 0) return 0;
    // A hair under a whole count of frames is that count, not one more.
    return static_cast<int64_t>(std::ceil(seconds / ft - 1e-6));
}

bool Runner::exec(const Command& c) {
    if (c.runsFrames() && engine_.stopped() && !quitNoted_) {
        quitNoted_ = true;
        warn(c, "the game quit at frame " + std::to_string(engine_.frame()) + "; lines from here on run no frames");
    }
    switch (c.op) {
        case Op::Wait:
            frames(framesFor(c.seconds));
            return true;
        case Op::Frames:
            frames(c.count);
            return true;
        case Op::Quit:
            if (!engine_.stopped()) {
                engine_.requestQuit();
                frame();
            }
            return true;
        case Op::Network: {
            Reachability r = Reachability::ReachableViaLocalAreaNetwork;
            reachabilityFromName(c.word, r);
            engine_.get<Device>().setReachability(r);
            return true;
        }
        case Op::Pref:
            engine_.get<PreferenceStore>().setInt(c.word, static_cast<int>(c.count));
            return true;
        case Op::Call:
            return callMethod(c);
        case Op::Expect:
            if (!expect(c)) return false;
            ++expectsPassed_;
            return true;
        case Op::Screenshot: {
            ScreenshotHook hook = g_screenshot;
            if (!hook) {
                warn(c, "screenshot needs the SDL renderer, not built");
                return true;
            }
            std::string why;
            if (!hook(engine_, c.word, why)) return fail(c, "screenshot " + c.word + ": " + why);
            return true;
        }
        case Op::Ads:
        case Op::AdsLatency:
            return adsLine(c);
        default:
            return pointerLine(c);
    }
}

bool Runner::adsLine(const Command& c) {
    auto& ads = engine_.get<ads::AdsSimulator>();
    if (c.op == Op::AdsLatency) {
        ads.setLatency(c.seconds);
        return true;
    }
    std::string why;
    if (!ads.configure(c.word, c.word2, why)) return fail(c, "ads: " + why);
    return true;
}

bool Runner::callMethod(const Command& c) {
    const Schema* s = schemaNamed(c.word);
    const MethodInfo* m = s ? findMethod(*s, c.word2) : nullptr;
    if (!m) return fail(c, "call: " + c.word + "." + c.word2 + " is not registered");
    MethodArg arg;
    std::string why;
    if (!parseMethodArg(m->arg, c.arg, c.argQuoted, c.hasArg, arg, why))
        return fail(c, "call: " + c.word + "." + c.word2 + " " + why);
    if (m->isStatic) {
        m->call(nullptr, arg);
        return true;
    }
    Component* target = firstLive(engine_, c.word);
    if (!target) return fail(c, "call: " + c.word + "." + c.word2 + ": " + whyNoLive(engine_, c.word));
    // The target's own schema may override the method of the type named.
    if (!Registry::global().call(*target, c.word2, arg)) m->call(target, arg);
    return true;
}

bool Runner::expect(const Command& c) {
    auto expected = [&](const std::string& what, const std::string& got) {
        return fail(c, "expected " + what + ", got " + got);
    };
    auto object = [&](const std::string& what, SceneObject*& out) {
        Resolved r = resolve(engine_, c.target);
        out = r.object;
        if (!out) expected(what, "no such object: " + r.error);
        return out != nullptr;
    };
    const std::string sel = "'" + c.target.text + "'";
    SceneObject* o = nullptr;
    switch (c.expect) {
        case ExpectForm::Scene: {
            std::vector<std::string> names;
            bool found = false;
            for (Scene* s : engine_.loadedScenes()) {
                names.push_back(s->name());
                if (s->name() == c.word && engine_.sceneByName(c.word)) found = true;
            }
            if (found) return true;
            std::string got = "'" + engine_.activeSceneName() + "'";
            std::string others;
            for (auto& n : names)
                if (n != engine_.activeSceneName()) others += (others.empty() ? "" : ", ") + ("'" + n + "'");
            if (!others.empty()) got += " (also loaded: " + others + ")";
            return expected("scene '" + c.word + "'", got);
        }
        case ExpectForm::Active:
            if (!object(sel + " to be active", o)) return false;
            if (o->activeInHierarchy()) return true;
            return expected(sel + " to be active", "inactive (" + inactiveReason(*o) + ")");
        case ExpectForm::Inactive:
            if (!object(sel + " to be inactive", o)) return false;
            if (!o->activeInHierarchy()) return true;
            return expected(sel + " to be inactive", "active ('" + o->path() + "')");
        case ExpectForm::Interactable:
        case ExpectForm::NotInteractable: {
            bool want = c.expect == ExpectForm::Interactable;
            std::string what = sel + (want ? " to be interactable" : " to be not interactable");
            if (!object(what, o)) return false;
            Component* button = componentOf(*o, {"Button", "ToolkitButton"});
            if (!button) return expected(what, "no Button or ToolkitButton on '" + o->path() + "'");
            const InspectInfo* flag = Registry::global().inspect(*button, "interactable");
            bool interactable = flag ? flag->read(button).get<bool>() : true;
            bool is = interactable && button->enabled();
            if (is == want) return true;
            std::string why = !interactable        ? "interactable is false"
                              : !button->enabled() ? "the " + button->typeName() + " is disabled"
                                                   : "interactable and enabled";
            return expected(what, (is ? "interactable (" : "not interactable (") + why + ")");
        }
        case ExpectForm::Text: {
            std::string what = "text " + inQuotes(c.arg) + " on " + sel;
            if (!object(what, o)) return false;
            Component* text = componentOf(*o, {"Text"});
            const InspectInfo* field = text ? Registry::global().inspect(*text, "text") : nullptr;
            if (!field) return expected(what, "no Text component on '" + o->path() + "'");
            nlohmann::json got = field->read(text);
            std::string s = got.is_string() ? got.get<std::string>() : describe(got);
            if (s == c.arg) return true;
            return expected(what, inQuotes(s));
        }
        case ExpectForm::Pref: {
            int got = engine_.get<PreferenceStore>().getInt(c.word);
            if (got == c.count) return true;
            return expected("pref " + c.word + " = " + std::to_string(c.count), std::to_string(got));
        }
        case ExpectForm::Value: {
            std::string what = c.word + "." + c.word2;
            nlohmann::json want = scriptValue(c.arg, c.argQuoted);
            nlohmann::json got;
            if (const InspectInfo* st = Registry::global().inspectStatic(c.word, c.word2)) {
                got = st->read(nullptr);
            } else {
                Component* comp = firstLive(engine_, c.word);
                const InspectInfo* member = comp ? Registry::global().inspect(*comp, c.word2) : nullptr;
                if (!member) return expected(what + " = " + describe(want), whyNoLive(engine_, c.word));
                got = member->read(comp);
            }
            if (valuesMatch(got, want)) return true;
            return expected(what + " = " + describe(want), describe(got));
        }
        case ExpectForm::Log: {
            LogRecorder& log = engine_.get<LogRecorder>();
            if (log.contains(c.arg)) return true;
            std::vector<std::string> texts;
            for (auto& l : log.lines()) texts.push_back(l.text);
            std::vector<std::string> near = nearMatches(c.arg, texts);
            std::string got = "no such line";
            if (!near.empty()) {
                got += " (near: ";
                for (size_t i = 0; i < near.size(); ++i) got += (i ? ", " : "") + inQuotes(near[i]);
                got += ")";
            }
            return expected("log line " + inQuotes(c.arg), got);
        }
    }
    return true;
}

}  // namespace platform::headless
