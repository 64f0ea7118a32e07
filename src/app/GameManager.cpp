#include "app/GameManager.h"

namespace {
GameManager& storage() {
    static GameManager instance;
    return instance;
}
}  // namespace

GameManager& GameManager::Instance() { return storage(); }

void GameManager::Reset() { storage() = GameManager(); }
