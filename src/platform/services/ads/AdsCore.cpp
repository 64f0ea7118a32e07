/*
 * Simulates an ad back end: loads, shows and taps become timed events in one queue, and a single
 * worker thread fires them. deliverUntil gives the worker a time and blocks until the events due
 * by then have run, so handlers run on the worker while the caller waits. Loads and shows settle
 * their outcome when called and announce it at least one latency later. mutex_ guards the queue,
 * the settings, the banner list and the one full-screen ad in progress; it is released before a
 * handler runs, so handlers may call back in. After stop() nothing more is queued.
 */
#include "platform/services/ads/AdsCore.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace platform::ads::detail {

namespace {

// Frame times are sums of float steps; an event due "now" must not miss its frame by an ulp.
constexpr double kDueEpsilon = 1e-9;

std::string describe(const AdObject& ad) {
    return std::string(formatName(ad.format())) + " ad of unit \"" + ad.unitId() + "\"";
}

}  // namespace

// Null when no engine is live, so callers must test the result before using it.
std::shared_ptr<AdsCore> currentCore() {
    Engine* engine = Engine::current();
    if (!engine) {
        Log::error("ads: no engine is running; the ad call is ignored");
        return nullptr;
    }
    return engine->get<AdsSimulator>().core();
}

AdsCore::AdsCore(Engine& engine) : engine_(engine) {
    worker_ = std::thread([this] { run(); });
    // The worker may already be running here, but no event can be queued until construction ends,
    // so no handler compares thread ids before this is set.
    workerId_ = worker_.get_id();
}

AdsCore::~AdsCore() { stop(); }

// Only the first call does the work; later ones, such as the destructor's after an explicit stop,
// return at once. It joins the worker, so it has to be called from another thread. stop_ is tested
// between deliveries, so a delivery in progress finishes its due events first.
void AdsCore::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Events hold their ads, whose handlers may hold anything; let them go now.
    decltype(queue_) dropped;
    std::optional<Showing> showing;
    {
        std::lock_guard lock(mutex_);
        // Swapped into locals declared outside this block, so the closures and ads are destroyed
        // after the lock is released. Their destructors may run code that calls back into this
        // object and takes mutex_.
        dropped.swap(queue_);
        showing.swap(showing_);
    }
}

// Takes no lock, so it can be called with mutex_ held. Due times come from this clock, so the time
// given to deliverUntil must come from it too.
double AdsCore::now() const { return engine_.time().realtimeSinceStartup; }

// ---- the event thread -----------------------------------------------------------------

void AdsCore::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // requested_ counts the deliveries asked for and completed_ catches up with it once the
        // queue has been drained up to target_. Comparing the two, instead of trusting the
        // wake-up, covers spurious wake-ups and a notify sent before the worker began to wait.
        wake_.wait(lock, [this] { return stop_ || completed_ != requested_; });
        if (stop_) return;
        for (;;) {
            // The front is looked up afresh each turn, because handlers may have queued events
            // while the lock was released. With target_ at 1.0 and events due at 0.9, 1.0 and 1.2,
            // the first two fire and the third stays.
            auto it = queue_.begin();
            if (it == queue_.end() || it->first.first > target_ + kDueEpsilon) break;
            auto fire = std::move(it->second);
            queue_.erase(it);
            lock.unlock();
            // A throwing handler must not take the thread down: the main thread waits for it.
            try {
                fire();
            } catch (const std::exception& e) {
                Log::error(std::string("ads: an event handler threw: ") + e.what());
            } catch (...) {
                Log::error("ads: an event handler threw");
            }
            // Destroys the closure, and perhaps the last reference to its ad, before the lock is
            // taken again; a destructor that calls back in would otherwise meet a held mutex_.
            fire = nullptr;
            lock.lock();
        }
        completed_ = requested_;
        done_.notify_all();
    }
}

// Needs mutex_ held. It applies the same cut-off as run(), so a handshake starts only when the
// worker will find something to fire.
bool AdsCore::dueLocked(double now) const {
    return !queue_.empty() && queue_.begin()->first.first <= now + kDueEpsilon;
}

void AdsCore::deliverUntil(double now) {
    // On the worker this would wait for a delivery that only the worker itself can complete, and
    // so would never return.
    if (std::this_thread::get_id() == workerId_) {
        Log::error("ads: events cannot be delivered from an ad handler");
        return;
    }
    std::unique_lock lock(mutex_);
    // Most frames have nothing due; they skip the handshake.
    if (stop_ || !dueLocked(now)) return;
    target_ = now;
    ++requested_;
    wake_.notify_all();
    // The wait releases mutex_, which lets the worker and the handlers take it. The caller resumes
    // only after each due event has run.
    done_.wait(lock, [this] { return completed_ == requested_; });
}

void AdsCore::scheduleAt(double due, std::function<void()> fire) {
    std::lock_guard lock(mutex_);
    scheduleLocked(due, std::move(fire));
}

// For callers that already hold mutex_; others use scheduleAt. After stop() the event is dropped
// without a message, and its handler never runs.
void AdsCore::scheduleLocked(double due, std::function<void()> fire) {
    if (stop_) return;
    // What a handler causes waits for the next delivery, as a call from the main thread
    // does: with no latency, a handler that reloads on every failure would otherwise keep
    // this frame's delivery going for ever.
    if (std::this_thread::get_id() == workerId_) due = std::max(due, target_ + 2 * kDueEpsilon);
    // The sequence number breaks ties, so events with equal due times fire in the order they were
    // scheduled. show() and tapBanner() rely on this when latency is zero.
    queue_.emplace(std::make_pair(due, seq_++), std::move(fire));
}

size_t AdsCore::pendingEvents() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

// ---- configuration ----------------------------------------------------------------------

bool AdsCore::setLatency(double seconds) {
    // The finite test matters: NaN would pass a plain "below zero" check, and as a due time it
    // would break the ordering of the queue.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        Log::error("ads: latency must be zero or more seconds, got " + std::to_string(seconds) + "; unchanged");
        return false;
    }
    std::lock_guard lock(mutex_);
    latency_ = seconds;
    return true;
}

double AdsCore::latency() const {
    std::lock_guard lock(mutex_);
    return latency_;
}

void AdsCore::setBehaviour(AdFormat format, const AdBehaviour& behaviour, std::string_view unitId) {
    std::lock_guard lock(mutex_);
    if (unitId.empty())
        formats_[format] = behaviour;
    else
        units_[{format, std::string(unitId)}] = behaviour;
}

// The unit's own entry wins, then the format's, then the defaults. The result is a copy, so it
// stays valid after the lock is released.
AdBehaviour AdsCore::behaviour(AdFormat format, std::string_view unitId) const {
    std::lock_guard lock(mutex_);
    if (!unitId.empty()) {
        auto it = units_.find({format, std::string(unitId)});
        if (it != units_.end()) return it->second;
    }
    auto it = formats_.find(format);
    return it != formats_.end() ? it->second : AdBehaviour{};
}

// edit runs with mutex_ held, so it must not call back into this object.
void AdsCore::editBehaviour(AdFormat format, std::string_view unitId, const std::function<void(AdBehaviour&)>& edit) {
    std::lock_guard lock(mutex_);
    AdBehaviour& base = formats_[format];
    if (unitId.empty()) {
        edit(base);
        return;
    }
    // A unit's first edit starts from a copy of its format's settings at that moment. Later
    // changes to the format no longer reach this unit.
    auto [it, inserted] = units_.try_emplace({format, std::string(unitId)}, base);
    edit(it->second);
}

// Restores outcomes and timing only. Initialisation, the request configuration, queued events and
// an ad in progress stay as they are.
void AdsCore::resetOutcomes() {
    std::lock_guard lock(mutex_);
    formats_.clear();
    units_.clear();
    latency_ = AdsSimulator::kDefaultLatency;
    autoClose_ = true;
    rewardDuration_ = AdsSimulator::kDefaultRewardDuration;
}

void AdsCore::setAutoClose(bool on) {
    std::lock_guard lock(mutex_);
    autoClose_ = on;
}

bool AdsCore::autoClose() const {
    std::lock_guard lock(mutex_);
    return autoClose_;
}

void AdsCore::setRewardDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) {
        Log::error("ads: reward duration must be zero or more seconds, got " + std::to_string(seconds) + "; unchanged");
        return;
    }
    std::lock_guard lock(mutex_);
    rewardDuration_ = seconds;
}

double AdsCore::rewardDuration() const {
    std::lock_guard lock(mutex_);
    return rewardDuration_;
}

// ---- global SDK state ---------------------------------------------------------------------

nlohmann::json AdsCore::flagsLocked() const {
    return {{"childDirected", requestConfig_.tagForChildDirectedTreatment},
            {"underAgeOfConsent", requestConfig_.tagForUnderAgeOfConsent},
            {"maxAdContentRating", requestConfig_.maxAdContentRating}};
}

void AdsCore::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    nlohmann::json fields;
    double due = 0.0;
    {
        std::lock_guard lock(mutex_);
        fields = flagsLocked();
        due = now() + latency_;
    }
    fields["op"] = "initialize";
    fields["format"] = "";
    fields["unit"] = "";
    engine_.transcript().record("ad", std::move(fields));
    // The SDK counts as initialised only when this event fires, not when the latency has passed,
    // so a load made before that delivery still fails. The reported latency is the one set at
    // firing time: 0.25 seconds gives 250.
    scheduleAt(due, [this, onComplete = std::move(onComplete)] {
        InitializationStatus status;
        {
            std::lock_guard lock(mutex_);
            initialized_ = true;
            status.adapters["simulated"] = {AdapterStatus::State::Ready, "Simulated ads ready",
                                            static_cast<int>(std::lround(latency_ * 1000.0))};
        }
        engine_.transcript().record("ad", {{"op", "event"}, {"format", ""}, {"unit", ""}, {"event", "initialized"}});
        if (onComplete) onComplete(status);
    });
}

bool AdsCore::isInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void AdsCore::setRequestConfiguration(const RequestConfiguration& configuration) {
    RequestConfiguration accepted = configuration;
    bool knownRating = accepted.maxAdContentRating.empty();
    for (const char* r : kContentRatings) knownRating = knownRating || accepted.maxAdContentRating == r;
    nlohmann::json fields;
    {
        std::lock_guard lock(mutex_);
        // An unknown rating rejects only the rating; the other settings still take effect. With
        // "G" in force, a request for "X" keeps "G" but applies the new child and consent flags.
        // An empty rating is accepted as it is.
        if (!knownRating) accepted.maxAdContentRating = requestConfig_.maxAdContentRating;
        requestConfig_ = accepted;
        fields = flagsLocked();
    }
    if (!knownRating)
        Log::error("ads: unknown maximum ad content rating \"" + configuration.maxAdContentRating +
                   "\" (expected G, PG, T or MA); keeping \"" + accepted.maxAdContentRating + "\"");
    fields["op"] = "request-configuration";
    fields["format"] = "";
    fields["unit"] = "";
    engine_.transcript().record("ad", std::move(fields));
}

RequestConfiguration AdsCore::requestConfiguration() const {
    std::lock_guard lock(mutex_);
    return requestConfig_;
}

void AdsCore::setPauseApp(bool pause) {
    std::lock_guard lock(mutex_);
    pauseApp_ = pause;
}

// ---- transcript -----------------------------------------------------------------------------

void AdsCore::recordCall(std::string_view op, const AdObject& ad, nlohmann::json extra) {
    nlohmann::json fields = {{"op", op}, {"format", formatName(ad.format())}, {"unit", ad.unitId()}};
    // Extra fields are copied last, so one that shares a name with a standard field replaces it.
    if (extra.is_object())
        for (auto& [k, v] : extra.items()) fields[k] = v;
    engine_.transcript().record("ad", std::move(fields));
}

void AdsCore::recordEvent(const AdObject& ad, std::string_view event, nlohmann::json extra) {
    nlohmann::json fields = {
        {"op", "event"}, {"format", formatName(ad.format())}, {"unit", ad.unitId()}, {"event", event}};
    if (extra.is_object())
        for (auto& [k, v] : extra.items()) fields[k] = v;
    engine_.transcript().record("ad", std::move(fields));
}

// ---- loads and shows ------------------------------------------------------------------------

void AdsCore::load(const std::shared_ptr<AdObject>& ad, const AdRequest& request, std::function<void()> onFill,
                   std::function<void(const LoadAdError&)> onFail, nlohmann::json extra) {
    nlohmann::json fields;
    bool initialized = false;
    double due = 0.0;
    // Read before the lock below, since behaviour() takes mutex_ itself.
    AdBehaviour b = behaviour(ad->format(), ad->unitId());
    {
        std::lock_guard lock(mutex_);
        fields = flagsLocked();
        initialized = initialized_;
        due = now() + latency_;
    }
    if (extra.is_object())
        for (auto& [k, v] : extra.items()) fields[k] = v;
    if (!request.keywords().empty()) fields["keywords"] = request.keywords();
    // Recorded ahead of the destroyed check, so ignored loads appear in the transcript too.
    recordCall("load", *ad, std::move(fields));
    if (ad->isDestroyed()) {
        Log::warning("ads: load of a destroyed " + describe(*ad) + " is ignored");
        return;
    }

    // The first matching cause wins, judged now and not at delivery: a connection lost after this
    // point does not fail the load. FailShow counts as a fill here and takes effect in show().
    std::optional<LoadAdError> error;
    if (!initialized) {
        Log::warning("ads: load of the " + describe(*ad) +
                     " before MobileAds::initialize completed; initialize first and load in its completion");
        error = LoadAdError{AdErrorCode::NotInitialized, "The ads SDK is not initialized."};
    } else if (!engine_.get<Device>().isReachable()) {
        error = LoadAdError{AdErrorCode::NetworkError, "No network connection."};
    } else if (b.fill == AdBehaviour::Fill::NoFill) {
        error = LoadAdError{AdErrorCode::NoFill, b.noFillMessage};
    }
    scheduleAt(due, [this, ad, error, onFill = std::move(onFill), onFail = std::move(onFail)] {
        // An ad destroyed while its answer was on the way gets neither callback.
        if (ad->isDestroyed()) return;
        if (error) {
            recordEvent(*ad, "failed-to-load", {{"message", error->message}});
            if (onFail) onFail(*error);
        } else {
            recordEvent(*ad, "loaded");
            if (onFill) onFill();
        }
    });
}

void AdsCore::show(const std::shared_ptr<FullScreenAd>& ad) {
    recordCall("show", *ad);
    if (ad->isDestroyed()) {
        Log::warning("ads: show of a destroyed " + describe(*ad) + " is ignored");
        return;
    }
    AdBehaviour b = behaviour(ad->format(), ad->unitId());
    // Held from the checks to the last scheduling, so two shows cannot both find showing_ empty.
    std::unique_lock lock(mutex_);
    const double t = now();
    const double latency = latency_;
    std::optional<AdError> error;
    if (ad->shown_)
        error = AdError{AdErrorCode::AlreadyShown, "The ad has already been shown."};
    else if (!ad->loaded_)
        error = AdError{AdErrorCode::NotReady, "The ad has not loaded."};
    else if (showing_)
        error = AdError{AdErrorCode::AnotherAdShowing, "Another full-screen ad is showing."};
    else if (b.fill == AdBehaviour::Fill::FailShow)
        error = AdError{AdErrorCode::ShowFailed, "The ad failed to show."};
    if (error) {
        // A refused show leaves shown_ untouched, so an ad refused because another was showing can
        // be shown later.
        scheduleLocked(t + latency, [ad, e = *error] {
            if (!ad->isDestroyed()) ad->fireFailedToShow(e);
        });
        return;
    }

    // Set at the call, not at presentation, so a second show() before the first event is answered
    // with AlreadyShown.
    ad->shown_ = true;
    if (auto* presented = dynamic_cast<PresentedAd*>(ad.get())) presented->paidValue_ = b.paidValue;
    Showing s;
    s.ad = ad;
    s.token = nextToken_++;
    if (ad->grantsReward()) {
        // With t = 10 and a latency of 0.25, auto-close presents at 10.25, then rewards and closes
        // at 10.5; without watchToEnd, -1 means no reward. Without auto-close and with a reward
        // duration of 5, the reward falls at 15.25 and the ad stays up until closeShowing().
        if (autoClose_)
            s.rewardAt = b.watchToEnd ? t + 2 * latency : -1.0;
        else
            s.rewardAt = t + latency + rewardDuration_;
    }
    const uint64_t token = s.token;
    const double rewardAt = s.rewardAt;
    showing_ = std::move(s);

    scheduleLocked(t + latency, [this, ad, token] {
        {
            std::lock_guard inner(mutex_);
            // The token ties the event to this showing. If the ad was closed or forgotten
            // meanwhile, or another took its place, the event does nothing.
            if (!showing_ || showing_->token != token) return;
            showing_->presented = true;
            showing_->presentedAt = now();
        }
        ad->firePresented();
    });
    // Scheduled before the close, so at the same time the reward comes first.
    if (rewardAt >= 0.0)
        scheduleLocked(rewardAt, [this, ad, token, reward = b.reward] {
            {
                std::lock_guard inner(mutex_);
                if (!showing_ || showing_->token != token || showing_->rewardEarned) return;
                showing_->rewardEarned = true;
            }
            ad->fireReward(reward);
        });
    if (autoClose_) scheduleLocked(t + 2 * latency, [this, token] { closeEvent(token); });
}

void AdsCore::closeEvent(uint64_t token) {
    std::shared_ptr<FullScreenAd> ad;
    {
        std::lock_guard lock(mutex_);
        if (!showing_ || showing_->token != token) return;
        ad = std::move(showing_->ad);
        // Cleared before the closed event runs, so that its handler can show the next ad at once.
        showing_.reset();
    }
    if (!ad->isDestroyed()) ad->fireClosed();
}

// Ends the showing without a closed event. Events still queued for it then fail their token check.
void AdsCore::forgetShowing(const AdObject& ad) {
    std::lock_guard lock(mutex_);
    if (showing_ && showing_->ad.get() == &ad) showing_.reset();
}

void AdsCore::addBanner(const std::shared_ptr<BannerView>& banner) {
    std::lock_guard lock(mutex_);
    // The list holds weak references, so it keeps no banner alive; dead entries are swept out
    // whenever one is added.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    banners_.push_back(banner);
}

// ---- front end ---------------------------------------------------------------------------------

std::vector<BannerOnScreen> AdsCore::bannersOnScreen() const {
    std::lock_guard lock(mutex_);
    std::vector<BannerOnScreen> out;
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->isOnScreen()) out.push_back({b->unitId(), b->size(), b->position()});
    return out;
}

std::optional<ShowingAd> AdsCore::showing() const {
    std::lock_guard lock(mutex_);
    if (!showing_ || !showing_->presented) return std::nullopt;
    return ShowingAd{showing_->ad->format(), showing_->ad->unitId(), showing_->presentedAt,
                     showing_->ad->grantsReward(), showing_->rewardEarned};
}

double AdsCore::rewardCountdown() const {
    std::lock_guard lock(mutex_);
    // Zero also covers no ad, no reward and a reward already earned, so it does not prove that one
    // was granted. With rewardAt 15.25 and the clock at 12, the result is 3.25.
    if (!showing_ || !showing_->presented || showing_->rewardAt < 0.0 || showing_->rewardEarned) return 0.0;
    return std::max(0.0, showing_->rewardAt - now());
}

bool AdsCore::closeShowing() {
    std::shared_ptr<FullScreenAd> ad;
    {
        std::lock_guard lock(mutex_);
        if (!showing_ || !showing_->presented || showing_->closing) return false;
        // Makes a repeated call return false instead of queueing and recording a second close. A
        // reward not yet due is lost, because its event will no longer find this showing.
        showing_->closing = true;
        ad = showing_->ad;
        const uint64_t token = showing_->token;
        // A reward already due is still in the queue ahead of this close and is delivered.
        scheduleLocked(now(), [this, token] { closeEvent(token); });
    }
    recordCall("close", *ad);
    return true;
}

bool AdsCore::tapBanner(std::string_view unitId) {
    std::shared_ptr<BannerView> banner;
    double t = 0.0;
    double latency = 0.0;
    {
        std::lock_guard lock(mutex_);
        for (auto& w : banners_) {
            auto b = w.lock();
            // An empty unit id matches the first banner on screen, in the order they were added.
            if (b && b->isOnScreen() && (unitId.empty() || b->unitId() == unitId)) {
                banner = b;
                break;
            }
        }
        if (!banner) return false;
        t = now();
        latency = latency_;
    }
    recordCall("tap", *banner);
    scheduleAt(t + latency, [this, banner] {
        if (banner->isDestroyed()) return;
        recordEvent(*banner, "opening");
        banner->onAdOpening();
    });
    // Checks for destruction separately, so a banner destroyed in its opening handler gets no
    // closed event.
    scheduleAt(t + 2 * latency, [this, banner] {
        if (banner->isDestroyed()) return;
        recordEvent(*banner, "closed");
        banner->onAdClosed();
    });
    return true;
}

}  // namespace platform::ads::detail
