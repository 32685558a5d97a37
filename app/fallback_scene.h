#pragma once
// The scene shown when the start scene cannot be loaded (assets missing or damaged): the two cameras
// and a line that says what is wrong, so a broken install opens a window that explains itself
// instead of a black one.
namespace engine {
class Engine;
}

namespace fenroot::app {
void buildFallbackScene(engine::Engine& engine);
}
