#pragma once
// StartScene: builds the game's one scene from "scenes/Start": the cameras, the field, the battle,
// prop and effect roots, the UI canvas with its full-screen touch surface, and the start-up object
// whose creation brings the game up.
//
// The scene's top-level nodes become roots of the engine's scene ("Canvas", "BattleRoot", ...). The
// scene-loaded notice goes out before the objects are created, so registrations made while the scene
// sets itself up (panels opened by the start-up object) survive it.
namespace engine {
class Engine;
}

class StartScene {
  public:
    static constexpr const char* path = "scenes/Start";
    /// Registers the game's components (once) and builds the scene in `engine`. False (logged) when the
    /// scene asset is missing or broken; the engine then holds an empty scene.
    static bool Load(engine::Engine& engine);
};
