#pragma once
// The screen the game is laid out for: portrait, 720 by 1280 pixels. The SDL window shows it at any
// size (scaled to fit), the headless backend's screen is this one unless told otherwise, and the UI
// canvas scales this reference size to the screen it finds.
namespace engine {

inline constexpr int designWidth = 720;
inline constexpr int designHeight = 1280;

}  // namespace engine
