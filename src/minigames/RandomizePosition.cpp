/*
 * Shuffles the toys, then gives toy k the place (positionX[k], positionY[k]), so the places stay
 * fixed and the toys change among them.
 */
#include "minigames/RandomizePosition.h"

#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"

#include <string>
#include <utility>

void RandomizePosition::Start() {
    const int n = static_cast<int>(toys.size());
    auto& random = engine().random();
    // Fisher-Yates: slot k swaps with a random slot from k to the last, itself included, which
    // makes every order equally likely given a uniform generator. With three toys the ranges are
    // 0-2, 1-2 and 2-2.
    for (int k = 0; k < n; ++k)
        std::swap(toys[static_cast<size_t>(k)], toys[static_cast<size_t>(random.rangeInclusive(k, n - 1))]);
    // Stops at the shortest list, so toys without a full coordinate pair stay where they are.
    for (size_t k = 0; k < toys.size() && k < positionX.size() && k < positionY.size(); ++k)
        if (platform::SceneObject* toy = toys[k].get()) toy->transform().setPosition({positionX[k], positionY[k], 0.f});
}

void RandomizePosition::Register(platform::Registry& registry) {
    using R = RandomizePosition;
    registry.component<R>("RandomizePosition")
        .field("toys", &R::toys)
        .field("positionX", &R::positionX)
        .field("positionY", &R::positionY)
        .validate([](const R& self, std::vector<platform::ContentProblem>& out) {
            const size_t n = self.toys.size();
            for (auto [field, have] :
                 {std::pair{"positionX", self.positionX.size()}, std::pair{"positionY", self.positionY.size()}})
                if (have < n)
                    out.push_back({field, std::string(field) + " has " + std::to_string(have) + " places for " +
                                              std::to_string(n) + " toys; give every toy a place"});
        });
}
