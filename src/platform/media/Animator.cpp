/*
 * Reads animation state machines from JSON and runs one on an object. The parser resolves names to
 * indices in the order parameters, states, transitions, so at run time a state or parameter is
 * just an index into the controller's lists. Scripts write parameter values, kept as floats in
 * values_, and advance tests the transitions against them, enters at most one new state, moves the
 * play head and fires the events that came due. sync ties this together by rebinding whenever the
 * controller pointer changes, and so runs first in each call that writes or advances. playId_
 * changes on each entry or rebind, which is how advance notices that an event handler has changed
 * the state.
 */
#include "platform/media/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/MediaDetail.h"
#include "platform/media/MediaSystem.h"

#include <cctype>
#include <cmath>

namespace platform {

namespace {

using json = nlohmann::json;
using Controller = AnimatorController;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Returns false and leaves `out` alone for an unknown name; "integer" is accepted as another
// spelling of "int".
bool parseParamType(const std::string& s, Controller::Parameter::Type& out) {
    const std::string t = lower(s);
    if (t == "bool")
        out = Controller::Parameter::Type::Bool;
    else if (t == "int" || t == "integer")
        out = Controller::Parameter::Type::Int;
    else if (t == "float")
        out = Controller::Parameter::Type::Float;
    else if (t == "trigger")
        out = Controller::Parameter::Type::Trigger;
    else
        return false;
    return true;
}

bool parseMode(const std::string& s, Controller::Condition::Mode& out) {
    using M = Controller::Condition::Mode;
    const std::string t = lower(s);
    // The keys must be in lower case, because the text is lowered before it is compared.
    static const std::pair<const char*, M> kModes[] = {{"if", M::If},           {"ifnot", M::IfNot},
                                                       {"equals", M::Equals},   {"notequal", M::NotEqual},
                                                       {"greater", M::Greater}, {"less", M::Less}};
    for (auto& [name, mode] : kModes)
        if (t == name) {
            out = mode;
            return true;
        }
    return false;
}

// Phrases with their article, made to fit the condition errors, as in "'Speed' is a float; compare
// it with ...".
const char* typeName(Controller::Parameter::Type t) {
    switch (t) {
        case Controller::Parameter::Type::Int:
            return "an integer";
        case Controller::Parameter::Type::Float:
            return "a float";
        case Controller::Parameter::Type::Trigger:
            return "a trigger";
        default:
            return "a bool";
    }
}

}  // namespace

// Returns the state's index or -1. Transitions, defaultState and state_ all store this index, so
// states must not be reordered once they are resolved.
int AnimatorController::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The index serves both the controller's parameters and an Animator's values_, which sync fills in
// the same order.
int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Gives null for a missing name or when no state could be read; other errors drop or default the
// part concerned. Transitions come last because they refer to parameters and states by index.
std::shared_ptr<AnimatorController> parseAnimatorController(
    const json& value, AssetCatalog& catalog, const std::function<void(const json&, const std::string&)>& error) {
    if (!value.is_object() || !value.contains("name") || !value["name"].is_string() ||
        value["name"].get<std::string>().empty()) {
        error(value, "a controller needs a \"name\"");
        return nullptr;
    }
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = value["name"].get<std::string>();
    const std::string label = "controller '" + ctl->name + "': ";

    if (auto it = value.find("parameters"); it != value.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const json& p = (*it)[i];
            const std::string where = label + "parameters[" + std::to_string(i) + "]: ";
            AnimatorController::Parameter param;
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                error(p, where + "a parameter needs a \"name\"");
                continue;
            }
            param.name = p["name"].get<std::string>();
            // A bad type drops the parameter, so a condition that names it fails later and takes
            // its transition with it. A bad default, by contrast, is reported and the parameter is
            // kept.
            if (auto t = p.find("type");
                t != p.end() && (!t->is_string() || !parseParamType(t->get<std::string>(), param.type))) {
                error(*t, where + "type must be bool, int, float or trigger");
                continue;
            }
            if (auto d = p.find("default"); d != p.end()) {
                // Parameters of all types share one float store, with true as 1 and false as 0.
                if (d->is_boolean())
                    param.defaultValue = d->get<bool>() ? 1.f : 0.f;
                else if (d->is_number())
                    param.defaultValue = d->get<float>();
                else
                    error(*d, where + "default must be a number or true/false");
            }
            // Lookup stops at the first match, so a second parameter of the same name could never
            // be reached.
            if (ctl->findParameter(param.name) >= 0) {
                error(p, where + "a parameter named '" + param.name + "' already exists");
                continue;
            }
            ctl->parameters.push_back(std::move(param));
        }
    } else if (it != value.end()) {
        error(*it, label + "\"parameters\" must be an array");
    }

    if (auto it = value.find("states"); it != value.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const json& s = (*it)[i];
            const std::string where = label + "states[" + std::to_string(i) + "]: ";
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                error(s, where + "a state needs a \"name\"");
                continue;
            }
            AnimatorController::State state;
            state.name = s["name"].get<std::string>();
            if (ctl->findState(state.name) >= 0) {
                error(s, where + "a state named '" + state.name + "' already exists");
                continue;
            }
            // A null or absent clip is a valid state that plays nothing. An unknown clip name is
            // reported, but the state is kept so that transitions naming it still resolve.
            if (auto c = s.find("clip"); c != s.end() && !c->is_null()) {
                if (!c->is_string()) {
                    error(*c, where + "clip must be the name of an animation clip");
                } else {
                    state.clip = catalog.find<AnimationClip>(c->get<std::string>());
                    if (!state.clip)
                        error(*c, where + "no animation clip named '" + c->get<std::string>() +
                                      "'; the state plays nothing");
                }
            }
            if (auto sp = s.find("speed"); sp != s.end()) {
                if (sp->is_number())
                    state.speed = sp->get<float>();
                else
                    error(*sp, where + "speed must be a number");
            }
            // False sets Once rather than leaving the choice to the clip. Without "loop", wrap
            // keeps the value State declares.
            if (auto l = s.find("loop"); l != s.end()) {
                if (l->is_boolean())
                    state.wrap = l->get<bool>() ? WrapMode::Loop : WrapMode::Once;
                else
                    error(*l, where + "loop must be true or false");
            }
            ctl->states.push_back(std::move(state));
        }
    }
    // Also catches a "states" entry that is missing or not an array. advance enters defaultState
    // without a range check, so a controller must have at least one state.
    if (ctl->states.empty()) {
        error(value, label + "a controller needs at least one state in \"states\"");
        return nullptr;
    }
    if (auto d = value.find("defaultState"); d != value.end()) {
        int idx = d->is_string() ? ctl->findState(d->get<std::string>()) : -1;
        if (idx < 0)
            error(*d, label + "defaultState must name one of the states; the first state is used");
        else
            ctl->defaultState = idx;
    }

    // Resolves a state name to its index. "Any" and "*" become -1 where allowed, and are matched
    // before the real names, in this exact spelling. An unknown name also writes -1 but returns
    // false, and the caller then drops the transition, so -1 in a kept one means any state.
    auto stateRef = [&](const json& t, const char* key, bool allowAny, int& out) -> bool {
        auto it = t.find(key);
        if (it == t.end() || !it->is_string()) return false;
        const std::string name = it->get<std::string>();
        if (allowAny && (name == "Any" || name == "*")) {
            out = -1;
            return true;
        }
        out = ctl->findState(name);
        return out >= 0;
    };
    if (auto it = value.find("transitions"); it != value.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const json& t = (*it)[i];
            const std::string where = label + "transitions[" + std::to_string(i) + "]: ";
            AnimatorController::Transition tr;
            if (!t.is_object() || !stateRef(t, "from", true, tr.from) || !stateRef(t, "to", false, tr.to)) {
                error(t, where + "\"from\" and \"to\" must name states (\"from\" may be \"Any\"); transition skipped");
                continue;
            }
            if (auto e = t.find("exitTime"); e != t.end()) {
                if (e->is_number()) {
                    tr.hasExitTime = true;
                    tr.exitTime = e->get<float>();
                } else {
                    error(*e, where + "exitTime must be a number (normalised state time)");
                }
            }
            // Read after exitTime so that it has the last word: false switches off an exitTime
            // that was given.
            if (auto h = t.find("hasExitTime"); h != t.end() && h->is_boolean()) tr.hasExitTime = h->get<bool>();
            // The breaks below leave only the condition loop, so this flag carries the failure
            // out. The whole transition is dropped, since without its bad condition it would fire
            // more often than written.
            bool ok = true;
            if (auto cs = t.find("conditions"); cs != t.end() && cs->is_array()) {
                for (const json& c : *cs) {
                    AnimatorController::Condition cond;
                    if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string()) {
                        error(c, where + "a condition needs a \"parameter\"");
                        ok = false;
                        break;
                    }
                    const std::string pname = c["parameter"].get<std::string>();
                    cond.parameter = ctl->findParameter(pname);
                    if (cond.parameter < 0) {
                        error(c, where + "no parameter named '" + pname + "'");
                        ok = false;
                        break;
                    }
                    const auto ptype = ctl->parameters[static_cast<size_t>(cond.parameter)].type;
                    const bool flag = ptype == AnimatorController::Parameter::Type::Bool ||
                                      ptype == AnimatorController::Parameter::Type::Trigger;
                    // Points into the JSON, or is null when there is no value; it is needed for
                    // the default mode of flags and for the threshold of numbers.
                    const json* v = c.contains("value") ? &c["value"] : nullptr;
                    if (auto m = c.find("mode"); m != c.end()) {
                        if (!m->is_string() || !parseMode(m->get<std::string>(), cond.mode)) {
                            error(*m, where + "mode must be if, ifNot, equals, notEqual, greater or less");
                            ok = false;
                            break;
                        }
                    } else if (flag) {
                        // Without a mode, a flag is tested for being set unless the value is
                        // false: {"parameter": "Open", "value": false} becomes IfNot. Once a mode
                        // is given, the value of a flag condition is ignored.
                        cond.mode = v && v->is_boolean() && !v->get<bool>() ? AnimatorController::Condition::Mode::IfNot
                                                                            : AnimatorController::Condition::Mode::If;
                    } else {
                        cond.mode = AnimatorController::Condition::Mode::Equals;
                    }
                    // Flags go only with If and IfNot, numbers only with the comparisons; the two
                    // checks below refuse either mismatch.
                    const bool numeric = cond.mode != AnimatorController::Condition::Mode::If &&
                                         cond.mode != AnimatorController::Condition::Mode::IfNot;
                    if (numeric && flag) {
                        error(c, where + "'" + pname + "' is " + typeName(ptype) + "; test it with mode if or ifNot");
                        ok = false;
                        break;
                    }
                    if (!numeric && !flag) {
                        error(c, where + "'" + pname + "' is " + typeName(ptype) +
                                     "; compare it with equals, notEqual, greater or less");
                        ok = false;
                        break;
                    }
                    if (numeric) {
                        if (!v || !v->is_number()) {
                            error(c, where + "a comparison needs a number \"value\"");
                            ok = false;
                            break;
                        }
                        cond.threshold = v->get<float>();
                    }
                    tr.conditions.push_back(cond);
                }
            }
            if (!ok) continue;
            // With neither, the transition would hold on every step. Conditions that are not an
            // array were passed over above, so they count as none here.
            if (tr.conditions.empty() && !tr.hasExitTime) {
                error(t, where + "a transition needs conditions or an exitTime; transition skipped");
                continue;
            }
            // File order is kept and matters: advance takes the first transition that holds.
            ctl->transitions.push_back(std::move(tr));
        }
    }
    return ctl;
}

// States look up their clips while being parsed, so the clips must be in the catalog before this
// runs.
int loadAnimatorControllers(AssetCatalog& catalog, const std::string& dir) {
    int added = 0;
    media_detail::forEachEntry(
        dir, "controllers", "\"controllers\" must be an array",
        [&](const json& e, const media_detail::ReportFn& report) {
            auto ctl = parseAnimatorController(e, catalog, report);
            if (!ctl) return;
            if (catalog.find(AnimatorController::kKind, ctl->name))
                return report(e, "a controller named '" + ctl->name + "' already exists; this one is skipped");
            catalog.add(AnimatorController::kKind, ctl);
            ++added;
        });
    return added;
}

// ---- the component ---------------------------------------------------------------------

void Animator::Awake() { engine().get<MediaSystem>().add(*this); }

// Binds to the current controller and tells whether there is one. The comparison is by pointer, so
// editing the same controller in place does not rebind.
bool Animator::sync() {
    if (controller != bound_) {
        bound_ = controller;
        // No state is entered here; -1 makes the next advance enter the default state, unless Play
        // picks one first.
        state_ = -1;
        playback_.reset();
        // Stops an advance that is still handing out events of the old controller's clip.
        ++playId_;
        values_.clear();
        if (bound_)
            for (auto& p : bound_->parameters) values_.push_back(p.defaultValue);
    }
    return bound_ != nullptr;
}

// Access for the setters. It binds first, since a value written before binding would be
// overwritten by the defaults. The pointer is good only until the next rebind, which refills
// values_. The parameter's type is not checked.
float* Animator::param(std::string_view name, const char* op) {
    int i = sync() ? bound_->findParameter(name) : -1;
    if (i < 0) {
        Log::warning("Animator on '" + this->name() + "': " + op + ": parameter '" + std::string(name) +
                     "' does not exist");
        return nullptr;
    }
    return &values_[static_cast<size_t>(i)];
}

// Access for the getters. Being const it cannot bind, and an unknown name gives null without a
// warning, which the getters turn into false or 0.
const float* Animator::param(std::string_view name) const {
    if (!controller || controller != bound_) {
        // Not bound yet: the defaults are what a read sees.
        if (!controller) return nullptr;
        // values_ may still belong to the previous controller, so it must not be indexed with the
        // new one's parameters.
        int i = controller->findParameter(name);
        return i < 0 ? nullptr : &controller->parameters[static_cast<size_t>(i)].defaultValue;
    }
    int i = bound_->findParameter(name);
    return i < 0 ? nullptr : &values_[static_cast<size_t>(i)];
}

void Animator::SetBool(std::string_view name, bool value) {
    if (float* p = param(name, "SetBool")) *p = value ? 1.f : 0.f;
}
bool Animator::GetBool(std::string_view name) const {
    const float* p = param(name);
    return p && *p != 0.f;
}
void Animator::SetInteger(std::string_view name, int value) {
    // Stored as a float, so whole numbers are exact only up to 16777216 in size; 16777217 reads
    // back as 16777216.
    if (float* p = param(name, "SetInteger")) *p = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
    const float* p = param(name);
    // Rounds to the nearest whole number, halves away from zero: a stored 2.6 reads as 3 and -2.5
    // as -3.
    return p ? static_cast<int>(std::lround(*p)) : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (float* p = param(name, "SetFloat")) *p = value;
}
float Animator::GetFloat(std::string_view name) const {
    const float* p = param(name);
    return p ? *p : 0.f;
}
// The trigger stays set across steps until a transition that tests it is taken, ResetTrigger
// clears it or the controller is rebound.
void Animator::SetTrigger(std::string_view name) {
    if (float* p = param(name, "SetTrigger")) *p = 1.f;
}
void Animator::ResetTrigger(std::string_view name) {
    if (float* p = param(name, "ResetTrigger")) *p = 0.f;
}

// Enters the state at once, without testing transitions or clearing triggers, and also when it is
// already the current one. An unknown name leaves the current state running.
void Animator::Play(std::string_view stateName) {
    int s = sync() ? bound_->findState(stateName) : -1;
    if (s < 0) {
        Log::warning("Animator on '" + name() + "': no state named '" + std::string(stateName) + "'");
        return;
    }
    enter(s);
}

std::string Animator::currentStateName() const {
    if (!bound_ || state_ < 0) return {};
    return bound_->states[static_cast<size_t>(state_)].name;
}

float Animator::normalizedTime() const {
    const AnimationClip* c = playback_.clip().get();
    // Without a clip that has a length there is nothing to wait for, so a state counts as finished
    // (1) and exit times up to 1 pass at once. Before the first state the answer is 0.
    if (!c || c->length <= 0.f) return state_ >= 0 ? 1.f : 0.f;
    // The time is not wrapped, so it counts passes: 5 s into a looping clip of 2 s gives 2.5. An
    // exit time of 0.75 therefore stays satisfied in every later pass.
    return static_cast<float>(playback_.time() / c->length);
}

// Tests one condition against the current values. Relies on sync having run, so that values_
// matches the parameter indices. Equals and NotEqual compare floats exactly, with no tolerance.
bool Animator::holds(const AnimatorController::Condition& c) const {
    using M = AnimatorController::Condition::Mode;
    const float v = values_[static_cast<size_t>(c.parameter)];
    switch (c.mode) {
        case M::If:
            return v != 0.f;
        case M::IfNot:
            return v == 0.f;
        case M::Equals:
            return v == c.threshold;
        case M::NotEqual:
            return v != c.threshold;
        case M::Greater:
            return v > c.threshold;
        case M::Less:
            return v < c.threshold;
    }
    // Reached only if mode holds a value outside the enum.
    return false;
}

// Makes `state` current and starts its clip. Needs a bound controller and a valid index, as
// neither is checked.
void Animator::enter(int state) {
    state_ = state;
    const auto& st = bound_->states[static_cast<size_t>(state)];
    if (st.clip)
        playback_.start(gameObject(), st.clip, effectiveWrap(st.wrap, st.clip.get()));
    else
        playback_.reset();
    // Must change even when the same state is entered again, so that advance stops firing events
    // from the earlier run.
    ++playId_;
    nlohmann::json fields = {{"object", name()}, {"op", "play"}, {"state", st.name}};
    // A state without a clip is recorded with an explicit null, so the field is present in each
    // entry.
    fields["clip"] = st.clip ? nlohmann::json(st.clip->name) : nlohmann::json(nullptr);
    engine().transcript().record("animation", std::move(fields));
}

// One step: bind, change state if due, move the play head, then fire events. Transitions are
// tested before the head moves, so an exit time reached in this step takes effect in the next.
void Animator::advance(float scaledDt, float unscaledDt) {
    if (!sync()) return;
    if (state_ < 0) {
        // The default state is entered without testing transitions, so it gets at least this one
        // step.
        enter(bound_->defaultState);
    } else {
        for (const auto& tr : bound_->transitions) {
            if (tr.from >= 0 && tr.from != state_) continue;
            // From-any transitions do not re-enter the state they lead to.
            if (tr.from < 0 && tr.to == state_) continue;
            // The small margin absorbs rounding in summed frame times: 0.9999995 still meets an
            // exit time of 1.
            if (tr.hasExitTime && normalizedTime() + 1e-6f < tr.exitTime) continue;
            // Starts as true, so a transition with only an exit time passes with no conditions.
            bool all = true;
            for (const auto& c : tr.conditions) all = all && holds(c);
            if (!all) continue;
            // Triggers are used up only here, once the whole transition has held. One whose other
            // conditions fail leaves its trigger set for a later step, and triggers this
            // transition does not test are untouched.
            for (const auto& c : tr.conditions)
                if (bound_->parameters[static_cast<size_t>(c.parameter)].type ==
                    AnimatorController::Parameter::Type::Trigger)
                    values_[static_cast<size_t>(c.parameter)] = 0.f;
            enter(tr.to);
            // At most one transition per step, so a chain of states whose conditions all hold
            // moves on one state at a time.
            break;
        }
    }
    if (!playback_.clip()) return;
    // Looked up after the transitions, so the speed is that of a state entered in this very step.
    const auto& st = bound_->states[static_cast<size_t>(state_)];
    // Keeps the clip alive while its events fire, as a handler may play another state and release
    // it.
    std::shared_ptr<AnimationClip> playing = playback_.clip();
    // Taken after any enter above, so that only changes made from here on count as an
    // interruption.
    const uint64_t id = playId_;
    // The factors multiply: a 0.02 s step with speed 2 and a state speed of 0.5 moves the head
    // 0.02 s. A speed of 0 holds the clip, while transitions are still tested.
    auto due = playback_.advance((unscaledTime ? unscaledDt : scaledDt) * speed * st.speed);
    Ref<Animator> self(this);
    for (const auto& d : due) {
        // Checked before each event, because the one before may have destroyed, disabled or
        // redirected this component. `self` comes first, since the other tests read members that
        // are gone after destruction.
        if (!self || playId_ != id || isDestroying() || !isActiveAndEnabled()) return;
        // Entries without an event are passed over; leaving a state when its clip ends is done
        // through exit times instead.
        if (d.event) fireAnimationEvent(gameObject(), *playing, *d.event);
    }
}

}  // namespace platform
