#pragma once

// Kills a preference writer process at a chosen moment, then reopens its store and checks that
// every write it acknowledged is there. Shared by the store tests and the stress program.

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace storekill {

// A round's writes follow from its plan alone, so the parent knows what write j was without
// being told: key keyOf(j) gets valueOf(j). Values never repeat across rounds, which makes the
// one write in flight at the kill recognisable when it landed.
struct Plan {
    uint64_t seed = 1;
    int firstValue = 1;
    int writes = 100;
    int keyCount = 16;
    // The writer stays alive after its last write until it is killed, its store never closed.
    bool holdAtEnd = false;

    static std::string key(int n) { return "key" + std::to_string(n); }
    std::string keyOf(int j) const {
        uint64_t z = seed + 0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(j + 1);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return key(static_cast<int>(z % static_cast<uint64_t>(keyCount)));
    }
    int valueOf(int j) const { return firstValue + j; }
};

struct Round {
    int acked = 0;          // writes acknowledged before the writer died
    bool finished = false;  // the writer ended by itself before the kill
    std::string error;
};

inline bool readAck(int fd, int32_t& n) {
    char* p = reinterpret_cast<char*>(&n);
    size_t got = 0;
    while (got < sizeof n) {
        ssize_t r = ::read(fd, p + got, sizeof n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// The child: one acknowledgement (the count of writes done) after each setInt returns.
[[noreturn]] inline void runWriter(const std::string& dir, const Plan& plan, int ackFd, int holdFd) {
    {
        platform::EngineConfig config;
        config.dataDir = dir;
        platform::Engine engine(config);
        engine.transcript().setKeep(false);
        auto& store = engine.get<platform::PreferenceStore>();
        for (int j = 0; j < plan.writes; ++j) {
            store.setInt(plan.keyOf(j), plan.valueOf(j));
            int32_t done = j + 1;
            if (::write(ackFd, &done, sizeof done) != sizeof done) ::_exit(3);
        }
        char c;
        // Nothing is ever sent: this returns only when the parent is gone.
        if (plan.holdAtEnd) (void)!::read(holdFd, &c, 1);
    }
    ::_exit(0);
}

// Forks a writer, waits for `killAfter` acknowledgements (0: none), spins `spin` idle turns so
// the kill lands somewhere inside the next write, then SIGKILLs it and collects every
// acknowledgement it managed to send.
inline Round killRound(const std::string& dir, const Plan& plan, int killAfter, int spin = 0) {
    Round out;
    int acks[2], hold[2];
    if (::pipe(acks) != 0 || ::pipe(hold) != 0) {
        out.error = "pipe failed";
        return out;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        out.error = "fork failed";
        return out;
    }
    if (pid == 0) {
        ::close(acks[0]);
        ::close(hold[1]);
        runWriter(dir, plan, acks[1], hold[0]);
    }
    ::close(acks[1]);
    ::close(hold[0]);

    int32_t n = 0;
    while (out.acked < killAfter && readAck(acks[0], n)) out.acked = n;
    volatile int sink = 0;
    for (int i = 0; i < spin; ++i) sink = i;
    (void)sink;
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    while (readAck(acks[0], n)) out.acked = n;
    ::close(acks[0]);
    ::close(hold[1]);

    if (WIFEXITED(status)) {
        out.finished = true;
        if (WEXITSTATUS(status) != 0) out.error = "writer exited with status " + std::to_string(WEXITSTATUS(status));
    } else if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        out.error = "writer ended abnormally";
    }
    return out;
}

struct Check {
    std::string error;            // empty when the store held what it should
    bool inFlightLanded = false;  // the unacknowledged write was there too
};

// Reopens the store in `dir` and compares every key of the plan with `expected` (the
// acknowledged values of earlier rounds) plus this round's first `acked` writes. The write
// numbered `acked`, in flight at the kill, may be there as well; nothing else may differ. On
// success `expected` becomes the store's content.
inline Check verify(const std::string& dir, const Plan& plan, int acked, std::map<std::string, int>& expected) {
    Check out;
    std::map<std::string, int> want = expected;
    for (int j = 0; j < acked; ++j) want[plan.keyOf(j)] = plan.valueOf(j);
    const bool inFlight = acked < plan.writes;
    const std::string flightKey = inFlight ? plan.keyOf(acked) : std::string();
    const int flightValue = plan.valueOf(acked);

    platform::Log::clear();
    platform::EngineConfig config;
    config.dataDir = dir;
    platform::Engine engine(config);
    auto& store = engine.get<platform::PreferenceStore>();
    for (const auto& line : platform::Log::lines())
        if (line.level == platform::LogLevel::Error) out.error = "reopening logged: " + line.text;
    if (!store.persistent() && out.error.empty()) out.error = "reopened store is not persistent";

    for (int k = 0; k < plan.keyCount && out.error.empty(); ++k) {
        const std::string key = Plan::key(k);
        const bool has = store.hasKey(key);
        const int value = store.getInt(key, -1);
        if (inFlight && key == flightKey && has && value == flightValue) {
            out.inFlightLanded = true;
            want[key] = value;
            continue;
        }
        auto it = want.find(key);
        if (it == want.end() && has)
            out.error = key + " holds " + std::to_string(value) + " but was never acknowledged";
        else if (it != want.end() && (!has || value != it->second))
            out.error = key + " should hold " + std::to_string(it->second) + " but " +
                        (has ? "holds " + std::to_string(value) : std::string("is missing"));
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos && out.error.empty())
            out.error = "the store was moved aside as " + entry.path().string();
    if (out.error.empty()) expected = std::move(want);
    return out;
}

}  // namespace storekill
