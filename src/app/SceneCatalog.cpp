/*
 * Two fixed tables that turn numbers into scene names; a number outside them gives an empty
 * string, which callers must check before loading.
 */
#include "app/SceneCatalog.h"

namespace SceneCatalog {

std::string sceneForLoadingIndex(int index) {
    switch (index) {
        case 1:
            return MainMenu;
        case 2:
            return BasketBall;
        case 3:
        // Index 100 is a second way to the same scene as 3.
        case 100:
            return Drawing;
        case 4:
            return ClassRoom;
        case 5:
            return Lab;
        case 6:
            return Kitchen;
        case 7:
            return Colouring;
        default:
            return {};
    }
}

std::string miniGameScene(int gameNumber) {
    switch (gameNumber) {
        case 1:
            return "BurgerGame";
        case 2:
            return "AvoidBomb";
        case 3:
            return "ColorMatch";
        case 4:
            return "FindDiference";
        case 5:
            // The spaces belong to the scene name and must be kept.
            return "Match With Drag";
        case 6:
            return "MatchCard";
        default:
            return {};
    }
}

}  // namespace SceneCatalog
