/*
 * Decides which URLs may be opened and starts the program that opens them, and answers for network
 * reachability and the wall clock. A request to open a URL is first checked or rewritten as text,
 * then logged to the transcript, and only then handed to the launcher, by default a detached
 * posix_spawnp start. Headless mode, read once at construction, switches off the real launch, the
 * network probe and the system clock, so such a run depends on engine time and on values set from
 * outside.
 */
#include "platform/device/Device.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// Only s is folded to lower case, so prefix must already be lower case or it can never match. The
// folding covers ASCII letters alone and ignores the locale.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Why a URL may not be opened, or nullptr when it may.
bool hasControlCharacters(std::string_view url) {
    for (char ch : url) {
        // Where char is signed, bytes of 0x80 and above are negative and would pass the < 0x20
        // test, so UTF-8 text would be refused without this cast.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

const char* refusal(std::string_view url) {
    if (hasControlCharacters(url)) return "it contains control characters";
    std::string_view rest;
    if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else
        return "only http and https links are opened";
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        // A bracketed IPv6 host contains colons, so it is cut after the bracket instead:
        // "[::1]:80" gives "[::1]". With no closing bracket, npos + 1 wraps to 0 and the host
        // comes out empty, which is refused below.
        host = host.substr(0, host.find(']') + 1);
    } else if (auto colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (host.empty()) return "it names no host";
    return nullptr;
}

// Starts argv[0] found on PATH with argv as given: no shell ever sees the arguments.
pid_t spawn(const std::vector<std::string>& argv, bool detach) {
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow from argv's strings, which must stay unchanged until posix_spawnp
    // returns. The list needs the null entry at its end.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The child must not read our terminal nor write into our output (it may be the transcript).
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Signals the game ignores or blocks are the child's business again.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_SETSID
    // A browser started for us outlives a Ctrl-C of the game.
    if (detach) flags |= POSIX_SPAWN_SETSID;
#else
    (void)detach;
#endif
    posix_spawnattr_setflags(&attr, flags);

    pid_t pid = -1;
    // posix_spawnp reports failure through its return value, and pid is only meaningful when that
    // is 0.
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

}  // namespace

const char* reachabilityName(Reachability r) {
    switch (r) {
        case Reachability::NotReachable:
            return "NotReachable";
        case Reachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case Reachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "NotReachable";
}

// The launcher is set in both modes; openForReal_ alone decides whether openURL calls it. With
// systemClock_ false, the clock runs from clockBase_, which starts at kHeadlessClockStart.
Device::Device(Engine& engine)
    : System(engine),
      // Headless runs must not depend on the machine's network; the runner sets it instead.
      reachability_(engine.config().headless ? Reachability::ReachableViaLocalAreaNetwork : detectReachability()),
      launcher_(spawnDetached),
      openForReal_(!engine.config().headless),
      systemClock_(!engine.config().headless) {}

double Device::wallClock() const {
    if (systemClock_) return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return clockBase_ + engine().time().realtimeSinceStartup;
}

// Floor rounds down on both sides of the epoch: -0.5 gives -1, where a bare cast would give 0.
int64_t Device::wallClockSeconds() const { return static_cast<int64_t>(std::floor(wallClock())); }

void Device::setWallClock(int64_t unixSeconds) {
    systemClock_ = false;
    // Storing the difference makes the clock read unixSeconds at this moment. Set to 1000 when
    // 12.5 s have run, the base is 987.5, and at 15 s the clock reads 1002.5.
    clockBase_ = static_cast<double>(unixSeconds) - engine().time().realtimeSinceStartup;
}

void Device::vibrate() {
    ++vibrations_;
    engine().transcript().record("vibrate");
}

std::string Device::storeWebPage(std::string_view link) const {
    constexpr std::string_view kStoreDetails = "market://details?";
    if (!startsWithNoCase(link, kStoreDetails)) return {};
    // Only the scheme and path are replaced; the query is carried over with its case and order
    // intact, so "id=a.b" arrives unchanged.
    return "https://" + storeWebHost_ + "/store/apps/details?" + std::string(link.substr(kStoreDetails.size()));
}

bool Device::openURL(const std::string& requested) {
    std::string url = requested;
    const char* why = nullptr;
    // Store links skip the http check only when the back end takes them as they are. Otherwise the
    // rewritten page goes through refusal like any other URL, which also catches control
    // characters carried over from the link.
    if (startsWithNoCase(requested, "market://")) {
        if (opensStoreLinks_) {
            why = hasControlCharacters(requested) ? "it contains control characters" : nullptr;
        } else {
            url = storeWebPage(requested);
            why = url.empty() ? "only store links to an app's page have a web page to open" : refusal(url);
        }
    } else {
        why = refusal(url);
    }
    if (why) {
        Log::warning("Refused to open URL " + printable(requested) + ": " + why);
        return false;
    }
    opened_.push_back(url);
    engine().transcript().record("url", {{"url", requested}, {"opened", url}});
    // The URL is already listed and recorded by now, so a launcher that fails only logs a warning
    // and the call still returns true: the result means accepted, not shown.
    if (openForReal_ && launcher_ && !launcher_({"xdg-open", url}))
        Log::warning("Could not start xdg-open for URL " + printable(url));
    return true;
}

void Device::quit() { engine().requestQuit(); }

Reachability Device::detectReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // An interface may have no address, and its family can't be read then.
        if (!a->ifa_addr) continue;
        int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = a->ifa_flags;
        // One IPv4 or IPv6 interface that is up, running and not loopback is enough and ends the
        // loop. The kind of link is not examined, so the carrier network is never reported from
        // here.
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
}

bool spawnDetached(const std::vector<std::string>& argv) {
    pid_t pid = spawn(argv, true);
    if (pid < 0) return false;
    // Reaped on the side so a launcher that exits leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

int spawnAndWait(const std::vector<std::string>& argv) {
    pid_t pid = spawn(argv, false);
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child killed by a signal has no exit status and gives -1, the same as a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
