#pragma once
// SceneRenderer: draws what the engine's scene shows, through the Painter. Cameras go in their
// drawing order; a camera of the "UI" layer draws the UI draw list (canvas images, text and the 3D
// models under UI nodes, in UI order), any other camera draws its world draw list (for the battle
// camera: the ground first, then meshes, labels and particles back to front). The lists keep their
// storage between frames. Main thread only.
#include <vector>

#include "engine/backends/sdl/painter.h"
#include "engine/backends/sdl/sprite_textures.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {
class Scene;
}

namespace engine::sdl {

/// How the field's ground looks: square tiles in two shades of grass.
struct GroundStyle {
    Color a = *Color::fromHex("#6DBE55");
    Color b = *Color::fromHex("#64B24E");
    float tileSize = 2.0f;  // world units
};

class SceneRenderer {
public:
    SceneRenderer(Painter& painter, SpriteTextures& sprites) : painter_(painter), sprites_(sprites) {}

    /// Draws every camera of `scene` and the UI (between Painter::begin and end).
    void draw(Scene& scene, const ScreenInfo& screen);
    /// Draws the UI draw list alone (the part the world's cameras do not cover).
    void drawUi(const UiDrawList& list);

    GroundStyle& ground() { return ground_; }

private:
    void drawImage(const UiDrawItem& item);
    void drawText(const UiDrawItem& item);

    Painter& painter_;
    SpriteTextures& sprites_;
    GroundStyle ground_;
    UiDrawList ui_;
};

}  // namespace engine::sdl
