#pragma once
// SceneRenderer: draws what the engine's scene shows, through the Painter. Cameras go in their
// drawing order, each first clearing to its clear colour unless that is transparent. A camera of
// the "UI" layer draws the UI draw list (canvas images, text, and the 3D models under UI nodes in
// their place in the UI order, each model's triangles sorted together); any other camera draws its
// world draw list back to front (the battle camera lays a ground first), its 3D labels last, over
// every mesh, by priority (crowded ones give way, see placeLabels). With no UI camera the UI
// is drawn last, over everything. What an opaque full-screen UI image hides (the field under a
// panel's background) is not drawn at all, and the still layers of such a full-screen UI are kept
// as a picture (see layer_cache.h) where the layer cache is on. The lists keep their storage
// between frames. Main thread only.
#include <vector>

#include "engine/backends/sdl/layer_cache.h"
#include "engine/backends/sdl/painter.h"
#include "engine/backends/sdl/sprite_textures.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/world/draw_list.h"

namespace engine {
class Scene;
class Camera;
}  // namespace engine

namespace engine::sdl {

/// The field's ground under the battle camera: square tiles in two shades.
struct GroundStyle {
    bool enabled = true;
    Color a = *Color::fromHex("#6DBE55");
    Color b = *Color::fromHex("#64B24E");
    float tileSize = 2.0f;  // world units
};

class SceneRenderer {
  public:
    SceneRenderer(Painter& painter, SpriteTextures& sprites)
        : painter_(painter), sprites_(sprites), layers_(painter.batch().renderer()) {
        cameras_.reserve(8);
        fingerprints_.reserve(256);
    }

    /// Draws every camera of `scene` and the UI (between Painter::begin and end).
    void draw(Scene& scene, const ScreenInfo& screen);

    GroundStyle& ground() { return ground_; }
    /// The bottom `pixels` of the screen are hidden by something drawn after the scene (the native
    /// banner): a UI image that covers all the rest hides the screen as well.
    void setHiddenBottom(float pixels) { hiddenBottom_ = pixels; }
    LayerCache& layerCache() { return layers_; }
    const DrawList& worldList() const { return world_; }
    const UiDrawList& uiList() const { return ui_; }

  private:
    void drawWorld(const DrawList& list, bool withGround);
    /// Places the list's labels on screen, the highest priority (then the nearest) first: a label
    /// that would overlap one placed before it moves a line up or down where that is free, else it
    /// is drawn faint under it. Fills labels_ in drawing order (lowest priority first).
    void placeLabels(const DrawList& list, const CameraProjection& camera);
    void drawItem(const DrawItem& item, const CameraProjection& camera, float alpha);
    static constexpr std::size_t noCover = static_cast<std::size_t>(-1);
    /// The last UI item that hides the whole screen (an opaque full-screen image), or noCover.
    std::size_t coveringItem(const ScreenInfo& screen);
    /// Draws the UI from item `first`; `fromCover`: that item hides the whole screen, so the still
    /// layers from it up may come from the layer cache.
    void drawUi(const UiDrawList& list, std::size_t first, const ScreenInfo& screen, bool fromCover);
    /// Shows the list's settled layers from `first` up out of the layer cache (drawing them into it
    /// first when it does not hold them); returns the first item still to be drawn.
    std::size_t drawStillLayers(const UiDrawList& list, std::size_t first);
    /// What an Image or Text item puts on screen, as a fingerprint; 0 for a Model (never kept).
    std::uint64_t fingerprintOf(const UiDrawItem& item);
    void drawImage(const UiDrawItem& item);
    void drawText(const UiDrawItem& item);
    void drawModel(const UiDrawItem& item, const ScreenInfo& screen);

    Painter& painter_;
    SpriteTextures& sprites_;
    GroundStyle ground_;
    float hiddenBottom_ = 0;
    std::vector<Camera*> cameras_;
    DrawList world_;
    UiDrawList ui_;
    LayerCache layers_;
    std::vector<std::uint64_t> fingerprints_;  // scratch: this frame's layers from the cover up
    int openGroup_ = -1;                       // the UI model group whose triangles are being gathered
    struct PlacedLabel {
        const DrawItem* item;
        ScreenRect rect;  // screen pixels, where it is drawn
        float alpha;
    };
    std::vector<PlacedLabel> labels_;  // scratch, kept between frames
};

}  // namespace engine::sdl
