#pragma once

#include <string>

// The scenes the game loads by name and the loading-screen indices that select them.
namespace SceneCatalog {

inline constexpr const char* LoadingScreen = "1.1.LoadingScreen";
inline constexpr const char* MainMenu = "1.MainMenu";
inline constexpr const char* BasketBall = "2.BasketBall";
inline constexpr const char* Drawing = "3.Drawing";
inline constexpr const char* ClassRoom = "4.ClassRoom";
inline constexpr const char* Lab = "5.Lab";
inline constexpr const char* Kitchen = "6.Kitchen";
inline constexpr const char* Colouring = "DrawingScene";

// The scene a loading-screen index leads to; empty for an index not in the table.
std::string sceneForLoadingIndex(int index);
// The mini-game scene of a game number; empty for any other number.
std::string miniGameScene(int gameNumber);

}  // namespace SceneCatalog
