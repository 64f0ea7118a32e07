#pragma once

#include "platform/core/Engine.h"

#include <functional>
#include <string_view>
#include <string>
#include <vector>

namespace platform {

// Internet reachability as the device reports it.
enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
const char* reachabilityName(Reachability r);

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Device services: reachability, vibration, URLs, quitting, screen settings. A system of the
// engine (engine.get<Device>()); headless runs record what a device would have done.
class Device : public System {
public:
    explicit Device(Engine& engine);

    Reachability reachability() const { return reachability_; }
    void setReachability(Reachability r) { reachability_ = r; }
    bool isReachable() const { return reachability_ != Reachability::NotReachable; }

    void vibrate();
    int vibrations() const { return vibrations_; }

    // Opens http and https URLs in the desktop browser (headless: recorded only). A store
    // link ("market://details?id=…") opens the store's web page for the same app unless the
    // back end opens store links itself. Anything else is logged and refused. Returns whether
    // the URL was accepted; the "url" transcript event has the link asked for and the one
    // opened.
    bool openURL(const std::string& url);
    // A back end with a store app on the device opens store links as they are.
    void setOpensStoreLinks(bool on) { opensStoreLinks_ = on; }
    // The store's public web site, where a store link's page is.
    void setStoreWebHost(std::string host) { storeWebHost_ = std::move(host); }
    const std::string& storeWebHost() const { return storeWebHost_; }
    // The store's web page for a "market://details?…" link, or empty for any other link.
    std::string storeWebPage(std::string_view link) const;
    const std::vector<std::string>& openedURLs() const { return opened_; }

    // Ends the run at the end of the frame, with OnApplicationQuit first.
    void quit();

    // The wall clock, in Unix seconds: every date the engine and game read comes from here.
    // Headless it starts at a fixed instant and moves with the run's real time, so the same
    // script gives the same dates; on the desktop it is the system clock until set.
    double wallClock() const;
    int64_t wallClockSeconds() const;
    // From now on the wall clock reads `unixSeconds`, moving on with the run's real time.
    void setWallClock(int64_t unixSeconds);
    // 2026-01-01T00:00:00Z, where headless runs start.
    static constexpr int64_t kHeadlessClockStart = 1767225600;

    void setNeverSleep(bool on) { neverSleep_ = on; }
    bool neverSleep() const { return neverSleep_; }
    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void setOrientation(ScreenOrientation o) { orientation_ = o; }
    // The system pointer's visibility (the window hides its cursor while this is false).
    void setCursorVisible(bool on) { cursorVisible_ = on; }
    bool cursorVisible() const { return cursorVisible_; }
    ScreenOrientation orientation() const { return orientation_; }

    // Which program opens URLs on the desktop, and the launcher used (tests replace it to
    // see the exact argument vector). The launcher returns whether the program started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    // Whether URLs are really opened (desktop) or only recorded (headless).
    void setOpenForReal(bool on) { openForReal_ = on; }

    // The desktop default: local network when a non-loopback interface is up, else none.
    static Reachability detectReachability();

private:
    Reachability reachability_;
    int vibrations_ = 0;
    std::vector<std::string> opened_;
    bool neverSleep_ = false;
    bool multiTouch_ = true;
    bool cursorVisible_ = true;
    ScreenOrientation orientation_ = ScreenOrientation::AutoRotation;
    Launcher launcher_;
    bool openForReal_ = false;
    bool systemClock_ = false;
    // The wall clock minus the run's real time since start-up.
    double clockBase_ = static_cast<double>(kHeadlessClockStart);
    bool opensStoreLinks_ = false;
    std::string storeWebHost_ = "play.google.com";
};

// Starts argv[0] with argv through posix_spawnp (never a shell); true when it started.
bool spawnDetached(const std::vector<std::string>& argv);
// The same start, then waits: the exit status, or -1 when it did not start or did not exit.
int spawnAndWait(const std::vector<std::string>& argv);

}  // namespace platform
