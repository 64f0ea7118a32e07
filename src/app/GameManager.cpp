/*
 * Holds the run-wide choices in one function-local static and exposes them to the registry as
 * static values, read through callbacks at the time of asking.
 */
#include "app/GameManager.h"

#include "platform/registry/schema/Schema.h"

namespace {
GameManager& storage() {
    static GameManager instance;
    return instance;
}
// Stands in for the instance in the registry; it is never put on an object.
class GameManagerView : public platform::Component {};
}  // namespace

GameManager& GameManager::Instance() { return storage(); }

// Assigns defaults over the same object instead of replacing it, so references obtained from
// Instance() stay valid and see the reset values.
void GameManager::Reset() { storage() = GameManager(); }

void GameManager::Register(platform::Registry& registry) {
    registry.component<GameManagerView>("GameManager")
        .staticValue("shapeSelection", [] { return nlohmann::json(Instance().shapeSelection); })
        .staticValue("is_old_position",
                     [] { return platform::typeDesc<glm::vec3>()->write(&Instance().is_old_position); })
        .validate([](const GameManagerView&, std::vector<platform::ContentProblem>& out) {
            out.push_back({"", "GameManager is one run-wide instance, not a component; take it off the object"});
        });
}
