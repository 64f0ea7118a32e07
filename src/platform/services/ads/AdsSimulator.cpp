/*
 * Turns the settings in ads.json and the runner's words into calls on the simulator's setters, and
 * forwards the rest to a shared core that holds the state and the event thread. Construction
 * creates the core first and then applies the data directory's ads.json through the same setters
 * that code uses. File errors are logged with the file and key, while a bad runner word comes back
 * as text for the caller. Each frame hands the real time to the core so that due events are
 * delivered, and destruction stops the core's thread.
 */
#include "platform/services/ads/AdsSimulator.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/services/ads/AdsCore.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::ads {

namespace {

// Drives both the word lookup and the lists in error messages, so an outcome missing here could
// not be named in ads.json or by the runner. The order is the one the messages show.
constexpr AdOutcome kAllOutcomes[] = {AdOutcome::Fill, AdOutcome::NoFill, AdOutcome::FailShow, AdOutcome::Watch,
                                      AdOutcome::CloseEarly};

bool grantsReward(AdFormat format) { return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial; }

// Filtering through outcomeAppliesTo keeps the hint in step with the check that refused the word:
// an interstitial's list leaves out watch and close-early.
std::string outcomesFor(AdFormat format) {
    std::string out;
    for (AdOutcome o : kAllOutcomes)
        if (outcomeAppliesTo(o, format)) out += (out.empty() ? "" : ", ") + std::string(outcomeName(o));
    return out;
}

std::string formatList() {
    std::string out;
    for (AdFormat f : kAllFormats) out += (out.empty() ? "" : ", ") + std::string(formatName(f));
    return out;
}

// The whole text must be consumed: "0.25" gives 0.25, but "0.25s" stops at the s and is refused.
// from_chars also accepts "inf" and "nan", hence the finite test.
std::optional<double> parseSeconds(std::string_view text) {
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    return value;
}

// Compares against precisionName's own output, so the words read are exactly the words printed.
std::optional<AdValue::Precision> precisionFromName(std::string_view name) {
    for (auto p : {AdValue::Precision::Unknown, AdValue::Precision::Estimated, AdValue::Precision::PublisherProvided,
                   AdValue::Precision::Precise})
        if (name == precisionName(p)) return p;
    return std::nullopt;
}

// The first three outcomes leave watchToEnd alone, so close-early followed by fill still closes
// early; it takes watch to turn that back. Watch and close-early also reset the fill, which undoes
// an earlier nofill.
void applyOutcome(AdBehaviour& b, AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Fill:
            b.fill = AdBehaviour::Fill::Fill;
            break;
        case AdOutcome::NoFill:
            b.fill = AdBehaviour::Fill::NoFill;
            break;
        case AdOutcome::FailShow:
            b.fill = AdBehaviour::Fill::FailShow;
            break;
        case AdOutcome::Watch:
            b.fill = AdBehaviour::Fill::Fill;
            b.watchToEnd = true;
            break;
        case AdOutcome::CloseEarly:
            b.fill = AdBehaviour::Fill::Fill;
            b.watchToEnd = false;
            break;
    }
}

// Reads ads.json into a simulator. Each refused key is reported once and leaves its setting
// alone, so one typo does not undo the rest of the file.
class ConfigReader {
public:
    ConfigReader(AdsSimulator& sim, std::string path) : sim_(sim), path_(std::move(path)) {}

    bool read(const nlohmann::json& root) {
        if (!root.is_object()) return fail("", "the file must hold a JSON object");
        // Settings are applied one by one as they are met, so those accepted stay in force even
        // when another key makes the result false.
        for (auto& [key, value] : root.items()) {
            if (key == "latency")
                number(key, value, [&](double v) { sim_.setLatency(v); });
            else if (key == "rewardDuration")
                number(key, value, [&](double v) { sim_.setRewardDuration(v); });
            else if (key == "autoClose") {
                if (value.is_boolean())
                    sim_.setAutoClose(value.get<bool>());
                else
                    fail(key, "expected true or false");
            } else if (auto format = formatFromName(key)) {
                behaviour(*format, "", key, value, true);
            } else {
                fail(key,
                     "unknown key (expected latency, rewardDuration, autoClose or a format: " + formatList() + ")");
            }
        }
        return ok_;
    }

    // Returns false so that a caller can report and return in one statement. An empty key marks a
    // problem with the file as a whole and leaves only the path before the message.
    bool fail(const std::string& key, const std::string& problem) {
        Log::error(path_ + (key.empty() ? "" : ": " + key) + ": " + problem);
        ok_ = false;
        return false;
    }

private:
    template <class Fn>
    void number(const std::string& key, const nlohmann::json& value, Fn&& apply) {
        // The type test must come first, because get<double>() throws on a value that is not a
        // number.
        if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0.0)
            apply(value.get<double>());
        else
            fail(key, "expected a number of seconds, zero or more");
    }

    void outcome(AdFormat format, std::string_view unit, const std::string& key, const nlohmann::json& value) {
        std::optional<AdOutcome> o;
        if (value.is_string()) o = outcomeFromName(value.get<std::string>());
        // dump() prints the refused value as JSON, so a wrong type such as 5 can be told from the
        // text "5". Checking here rather than relying on setOutcome lets the error name the file
        // and key.
        if (!o || !outcomeAppliesTo(*o, format)) {
            fail(key, "unknown outcome " + value.dump() + " for " + formatName(format) + " (expected " +
                          outcomesFor(format) + ")");
            return;
        }
        sim_.setOutcome(format, *o, unit);
    }

    void behaviour(AdFormat format, std::string_view unit, const std::string& key, const nlohmann::json& value,
                   bool allowUnits) {
        // A bare word is shorthand: "interstitial": "nofill" does the same as "interstitial":
        // {"outcome": "nofill"}.
        if (value.is_string()) return outcome(format, unit, key, value);
        if (!value.is_object()) {
            fail(key, "expected an outcome word or an object with outcome, message, paid, reward" +
                          std::string(allowUnits ? ", units" : ""));
            return;
        }
        // The JSON object iterates in sorted key order, not file order, so units comes after
        // message, outcome, paid and reward. A unit starts from its format's behaviour, so with
        // "outcome": "close-early" beside it, a unit that sets only a message also closes early,
        // wherever units stands in the file.
        for (auto& [field, v] : value.items()) {
            const std::string at = key + "." + field;
            if (field == "outcome") {
                outcome(format, unit, at, v);
            } else if (field == "message") {
                if (v.is_string())
                    sim_.setNoFillMessage(format, v.get<std::string>(), unit);
                else
                    fail(at, "expected a text");
            } else if (field == "paid") {
                paid(format, unit, at, v);
            } else if (field == "reward") {
                reward(format, unit, at, v);
            } else if (field == "units" && allowUnits) {
                if (!v.is_object()) {
                    fail(at, "expected an object of ad unit ids");
                    continue;
                }
                // Passing false ends the nesting after one level: units inside a unit is reported
                // as an unknown key. The path grows with each step, giving keys such as
                // rewarded.units.unit-a.outcome in errors.
                for (auto& [id, u] : v.items()) behaviour(format, id, at + "." + id, u, false);
            } else {
                fail(at, std::string("unknown key (expected outcome, message, paid, reward") +
                             (allowUnits ? ", units)" : ")"));
            }
        }
    }

    void paid(AdFormat format, std::string_view unit, const std::string& key, const nlohmann::json& v) {
        if (!v.is_object()) {
            fail(key, "expected an object with currency, micros, precision");
            return;
        }
        // Starts from the value in force, so fields left out keep theirs: {"currency": "EUR"} over
        // the default gives EUR, 1000 micros, estimated. A refused field is likewise skipped while
        // its neighbours are still stored.
        AdValue value = sim_.behaviour(format, unit).paidValue;
        // A known field with a bad value falls past the first three branches to the one that says
        // what was expected; other names reach the last. Micros of 2.5 fail the integer test, and
        // an integer too large for int64_t turns negative in the conversion and is refused too.
        for (auto& [field, f] : v.items()) {
            const std::string at = key + "." + field;
            if (field == "currency" && f.is_string())
                value.currencyCode = f.get<std::string>();
            else if (field == "micros" && f.is_number_integer() && f.get<int64_t>() >= 0)
                value.valueMicros = f.get<int64_t>();
            else if (field == "precision" && f.is_string() && precisionFromName(f.get<std::string>()))
                value.precision = *precisionFromName(f.get<std::string>());
            else if (field == "currency" || field == "micros" || field == "precision")
                fail(at, field == "currency" ? "expected a currency code text"
                         : field == "micros" ? "expected a whole number of micros, zero or more"
                                             : "expected unknown, estimated, publisher-provided or precise");
            else
                fail(at, "unknown key (expected currency, micros, precision)");
        }
        sim_.setPaidValue(format, value, unit);
    }

    void reward(AdFormat format, std::string_view unit, const std::string& key, const nlohmann::json& v) {
        // Tested before the shape of the value, so an interstitial with a reward is told that the
        // key does not belong there rather than how to write it.
        if (!grantsReward(format)) {
            fail(key, std::string("only rewarded formats have a reward, not ") + formatName(format));
            return;
        }
        if (!v.is_object()) {
            fail(key, "expected an object with type, amount");
            return;
        }
        // No setter covers the reward alone, so the full behaviour is copied, its reward edited
        // and the copy stored again. The outcome, message and paid value travel along unchanged.
        AdBehaviour b = sim_.behaviour(format, unit);
        for (auto& [field, f] : v.items()) {
            const std::string at = key + "." + field;
            if (field == "type" && f.is_string())
                b.reward.type = f.get<std::string>();
            else if (field == "amount" && f.is_number())
                b.reward.amount = f.get<double>();
            else if (field == "type" || field == "amount")
                fail(at, field == "type" ? "expected a text" : "expected a number");
            else
                fail(at, "unknown key (expected type, amount)");
        }
        sim_.setBehaviour(format, b, unit);
    }

    AdsSimulator& sim_;
    std::string path_;
    bool ok_ = true;
};

}  // namespace

const char* outcomeName(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Fill:
            return "fill";
        case AdOutcome::NoFill:
            return "nofill";
        case AdOutcome::FailShow:
            return "fail-show";
        case AdOutcome::Watch:
            return "watch";
        case AdOutcome::CloseEarly:
            return "close-early";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "fill";
}

// Matching is exact and case-sensitive. Searching outcomeName's results means a renamed word
// changes in both directions at once.
std::optional<AdOutcome> outcomeFromName(std::string_view name) {
    for (AdOutcome o : kAllOutcomes)
        if (name == outcomeName(o)) return o;
    return std::nullopt;
}

bool outcomeAppliesTo(AdOutcome outcome, AdFormat format) {
    switch (outcome) {
        case AdOutcome::Fill:
        case AdOutcome::NoFill:
            return true;
        case AdOutcome::FailShow:
            return isFullScreen(format);
        case AdOutcome::Watch:
        case AdOutcome::CloseEarly:
            return grantsReward(format);
    }
    return false;
}

AdsSimulator::AdsSimulator(Engine& engine) : System(engine) {
    // Made first so it is torn down after the event thread that asks it about the network.
    engine.get<Device>();
    // The core must exist before the file is loaded, because the setters the reader calls go
    // straight to it. It derives from enable_shared_from_this and so has to be owned by a
    // shared_ptr.
    core_ = std::make_shared<detail::AdsCore>(engine);
    const std::string& dir = engine.config().dataDir;
    // The result is ignored on purpose of flow: a refused key has already been logged, and
    // construction goes on with the settings that were accepted.
    if (!dir.empty()) loadConfigFile((std::filesystem::path(dir) / "ads.json").string());
}

// Stops the thread explicitly because core() lets others hold the shared_ptr, so the core may
// outlive this object, while it keeps a reference to the engine.
AdsSimulator::~AdsSimulator() { core_->stop(); }

// With the default latency of 0.5, a load made at 10.0 is due at 10.5 and is answered in the first
// frame whose real time has reached that.
void AdsSimulator::beginFrame() { core_->deliverUntil(engine().time().realtimeSinceStartup); }

void AdsSimulator::setLatency(double seconds) {
    // The core logs the refusal itself, so returning here keeps the log from claiming a latency
    // that was not applied.
    if (!core_->setLatency(seconds)) return;
    // A stream prints 0.25 as "0.25", where std::to_string would give "0.250000"; the log line is
    // meant to be matched by its text.
    std::ostringstream text;
    text << "ads: latency " << seconds << " s";
    Log::info(text.str());
}
double AdsSimulator::latency() const { return core_->latency(); }

bool AdsSimulator::setOutcome(AdFormat format, AdOutcome outcome, std::string_view unitId) {
    if (!outcomeAppliesTo(outcome, format)) {
        Log::error(std::string("ads: outcome ") + outcomeName(outcome) + " does not apply to " + formatName(format) +
                   " ads (expected " + outcomesFor(format) + ")");
        return false;
    }
    // Only the fill and watchToEnd fields are touched, so a message, reward or paid value set
    // earlier survives a change of outcome.
    core_->editBehaviour(format, unitId, [outcome](AdBehaviour& b) { applyOutcome(b, outcome); });
    return true;
}

void AdsSimulator::setNoFillMessage(AdFormat format, std::string message, std::string_view unitId) {
    // The lambda refers to this function's parameter and moves from it, so it must run once and
    // before editBehaviour returns. setPaidValue depends on the same.
    core_->editBehaviour(format, unitId, [&](AdBehaviour& b) { b.noFillMessage = std::move(message); });
}

void AdsSimulator::setPaidValue(AdFormat format, AdValue value, std::string_view unitId) {
    core_->editBehaviour(format, unitId, [&](AdBehaviour& b) { b.paidValue = std::move(value); });
}

void AdsSimulator::setBehaviour(AdFormat format, AdBehaviour behaviour, std::string_view unitId) {
    // Replaces the whole behaviour, so a caller that wants to change one field should start from
    // behaviour(), as the reward reader does.
    core_->setBehaviour(format, behaviour, unitId);
}

AdBehaviour AdsSimulator::behaviour(AdFormat format, std::string_view unitId) const {
    return core_->behaviour(format, unitId);
}

void AdsSimulator::resetOutcomes() { core_->resetOutcomes(); }

bool AdsSimulator::configure(std::string_view format, std::string_view outcome, std::string& error,
                             std::string_view unitId) {
    // Latency is global, so unitId plays no part here. The text is fully checked before setLatency
    // is called, which returns nothing that could report a refusal.
    if (format == "latency") {
        auto seconds = parseSeconds(outcome);
        if (!seconds) {
            error = "ads latency: \"" + std::string(outcome) + "\" is not a number of seconds, zero or more";
            return false;
        }
        setLatency(*seconds);
        return true;
    }
    auto f = formatFromName(format);
    if (!f) {
        error = "unknown ad format \"" + std::string(format) + "\" (expected " + formatList() + " or latency)";
        return false;
    }
    auto o = outcomeFromName(outcome);
    // Both mistakes give the same message: "watch" for an interstitial is answered with the
    // outcomes that format accepts, just like a misspelt word. Nothing has been changed at this
    // point.
    if (!o || !outcomeAppliesTo(*o, *f)) {
        error = "unknown outcome \"" + std::string(outcome) + "\" for " + formatName(*f) + " (expected " +
                outcomesFor(*f) + ")";
        return false;
    }
    if (!setOutcome(*f, *o, unitId)) return false;
    // Shows in the transcript what a scenario set up, and gives `expect log` a hold on it.
    Log::info(std::string("ads: ") + formatName(*f) + " ads" +
              (unitId.empty() ? "" : " of unit \"" + std::string(unitId) + "\"") + " answer " + outcomeName(*o));
    return true;
}

bool AdsSimulator::loadConfigFile(const std::string& path) {
    std::error_code ec;
    // With an error code, exists() returns false instead of throwing, so a path that cannot be
    // examined counts as a missing file and is not an error.
    if (!std::filesystem::exists(path, ec)) return true;
    ConfigReader reader(*this, path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return reader.fail("", "cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off; bad JSON then yields a discarded value, which has to be
    // tested for before it is read.
    nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) {
        // Parse again for the position of the fault; only the message is wanted.
        std::string why = "not valid JSON";
        try {
            [[maybe_unused]] auto unused = nlohmann::json::parse(text.str());
        } catch (const nlohmann::json::parse_error& e) {
            why += " (" + std::string(e.what()) + ")";
        }
        return reader.fail("", why);
    }
    return reader.read(root);
}

void AdsSimulator::setAutoClose(bool on) { core_->setAutoClose(on); }
bool AdsSimulator::autoClose() const { return core_->autoClose(); }
void AdsSimulator::setRewardDuration(double seconds) { core_->setRewardDuration(seconds); }
double AdsSimulator::rewardDuration() const { return core_->rewardDuration(); }

void AdsSimulator::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    core_->initialize(std::move(onComplete));
}
bool AdsSimulator::isInitialized() const { return core_->isInitialized(); }
void AdsSimulator::setRequestConfiguration(const RequestConfiguration& configuration) {
    core_->setRequestConfiguration(configuration);
}
RequestConfiguration AdsSimulator::requestConfiguration() const { return core_->requestConfiguration(); }
void AdsSimulator::setPauseAppDuringFullScreenAds(bool pause) { core_->setPauseApp(pause); }

// These queries return copies, so a front end can draw from them without holding any lock on the
// core.
std::vector<BannerOnScreen> AdsSimulator::bannersOnScreen() const { return core_->bannersOnScreen(); }
std::optional<ShowingAd> AdsSimulator::showing() const { return core_->showing(); }
double AdsSimulator::rewardCountdown() const { return core_->rewardCountdown(); }
bool AdsSimulator::closeShowing() { return core_->closeShowing(); }
bool AdsSimulator::tapBanner(std::string_view unitId) { return core_->tapBanner(unitId); }

std::thread::id AdsSimulator::eventThreadId() const { return core_->eventThreadId(); }
size_t AdsSimulator::pendingEvents() const { return core_->pendingEvents(); }

}  // namespace platform::ads
