// Kills a preference writer at seeded random moments, reopening the store after each kill: every
// acknowledged write must be there, at most the one write in flight may be there besides, and
// the store must never come back partial, empty or moved aside as unreadable.
//
//   store_stress [--count N] [--seed S] [--dir DIR]

#include "KillHarness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

int main(int argc, char** argv) {
    int count = 20;
    uint64_t seed = 1;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 < argc && arg == "--count") {
            count = std::atoi(argv[++i]);
        } else if (i + 1 < argc && arg == "--seed") {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (i + 1 < argc && arg == "--dir") {
            dir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: store_stress [--count N] [--seed S] [--dir DIR]\n");
            return 2;
        }
    }
    const bool ownDir = dir.empty();
    if (ownDir) {
        std::string pattern = (std::filesystem::temp_directory_path() / "store_stress.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            return 2;
        }
        dir = pattern;
    }

    std::mt19937_64 rng(seed);
    std::map<std::string, int> expected;
    int nextValue = 1, totalAcked = 0, landed = 0, finished = 0;
    for (int round = 0; round < count; ++round) {
        storekill::Plan plan;
        plan.seed = rng();
        plan.firstValue = nextValue;
        // One round in eight runs past the log's automatic checkpoint (at 1000 pages, about one
        // a write) and is killed around it; one kill in ten comes before any acknowledgement,
        // often while the store is opening.
        const bool longRound = rng() % 8 == 0;
        plan.writes = longRound ? 1100 : 20 + static_cast<int>(rng() % 200);
        plan.keyCount = 24;
        plan.holdAtEnd = rng() % 4 == 0;
        nextValue += plan.writes;
        int killAfter = 0;
        if (longRound)
            killAfter = 980 + static_cast<int>(rng() % 40);
        else if (rng() % 10 != 0)
            killAfter = 1 + static_cast<int>(rng() % static_cast<uint64_t>(plan.writes));
        int spin = static_cast<int>(rng() % 50000);

        storekill::Round r = storekill::killRound(dir, plan, killAfter, spin);
        storekill::Check c;
        if (r.error.empty()) c = storekill::verify(dir, plan, r.acked, expected);
        const std::string& error = r.error.empty() ? c.error : r.error;
        if (!error.empty()) {
            std::fprintf(stderr, "store_stress: round %d (seed %llu, store %s): %s\n", round,
                         static_cast<unsigned long long>(seed), dir.c_str(), error.c_str());
            return 1;
        }
        totalAcked += r.acked;
        landed += c.inFlightLanded;
        finished += r.finished;
    }
    std::printf(
        "store_stress: %d kills, %d acknowledged writes all present, %d unacknowledged in-flight writes landed, "
        "%d writers done before the kill\n",
        count, totalAcked, landed, finished);
    if (ownDir) std::filesystem::remove_all(dir);
    return 0;
}
