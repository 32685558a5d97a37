#pragma once
// Canvas: the root of a UI tree. Its layout space is the screen's safe area measured in canvas units:
// the reference resolution (the design screen, 720x1280) is scaled by the largest factor that keeps
// all of it in the safe area, so a wider or taller screen shows more canvas, never less of the
// designed area, and nothing is laid under a strip the screen keeps for itself (a native banner).
//
// The canvas lives in the UI camera's space: each late update it is placed in front of its camera
// and given the local scale that makes one canvas unit cover the right share of the camera's view,
// so it fills the screen whatever the camera's size. That local scale is readable (3D models under
// UI nodes cancel it to show at their own size).
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/design_screen.h"
#include "engine/core/object.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class Camera;
class RectTransform;
class Scene;

template <class T>
class PropertySheet;

class Canvas : public Component {
  public:
    glm::vec2 referenceResolution{designWidth, designHeight};
    /// Canvases draw and take touches in this order (higher over lower; equal ones in scene order).
    int sortingOrder = 0;
    /// How far in front of the UI camera the canvas plane lies, in world units.
    float planeDistance = 100.0f;
    /// The camera the canvas lives in front of. Empty: the first live camera whose culling layer is
    /// the canvas object's layer. Without any, the canvas keeps its own placement.
    Ref<Camera> worldCamera;

    static void describe(PropertySheet<Canvas>& s);

    /// Screen pixels per canvas unit on the current screen.
    float scaleFactor() const;
    /// The canvas's size in canvas units on the current screen (its safe area).
    glm::vec2 size() const;
    /// The frame its children are laid out in: the safe area, pivot at its centre.
    UiFrame rootFrame() const;

    /// Brings the layout of the nodes under the canvas up to date now (local positions follow their
    /// rectangles): what changed since the last time, or everything when the screen or the
    /// reference resolution changed. Every late update; drawing and touches call it before they read.
    void layout();
    /// How many nodes the last layout() laid out (none when nothing under the canvas changed).
    std::size_t nodesLaidOut() const { return nodesLaidOut_; }
    /// Whether the last layout was made in this root frame (drawing and touches may read the frames
    /// it left where nothing changed since).
    bool laidOutIn(const UiFrame& root) const { return laidOut_ && root == laidRoot_; }
    /// The camera it is placed in (worldCamera, or the one found for its layer); nullptr when none.
    Camera* camera() const;
    /// Puts the canvas in front of its camera now, scaled to fill the screen (also every late update).
    void placeInCamera();
    /// Names the canvas's placement in front of its camera: it changes whenever the canvas is placed
    /// anew (its camera, the camera's size or place, the screen, the reference resolution, the plane
    /// distance, its parent or its own local values changed), and is 0 while no camera holds it.
    /// No two placements, of any canvas, have the same name.
    std::uint64_t placement() const { return placedValid_ ? placement_ : 0; }

    /// The scene's live canvases (active and enabled), in draw order. Main thread only.
    static const std::vector<Canvas*>& active(Scene& scene);

  protected:
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

  private:
    /// The held node's rectangle when the node is still where it was held (shown, unchanged, under
    /// this canvas, with its rectangle); otherwise lets it go and gives nullptr.
    RectTransform* heldInPlace();

    // What a placement in front of the camera is worked out from, and the local values the canvas
    // has: the last placement's are kept and compared bit for bit (no padding in between).
    struct Placement {
        const Camera* camera = nullptr;
        const SceneObject* parent = nullptr;
        glm::mat4 cameraWorld{1.0f};
        glm::mat4 parentWorld{1.0f};
        ScreenInfo screen;
        glm::vec2 reference{0.0f};
        float cameraSize = 0.0f;
        float planeDistance = 0.0f;
        glm::vec3 position{0.0f}, euler{0.0f}, scale{0.0f};
        float unused = 0.0f;  // fills the tail, so that the whole struct holds values
    };
    Placement placed_;
    bool placedValid_ = false;
    std::uint64_t placement_ = 0;
    // A node under the canvas whose children kept changing (an animated hint, a combo banner): it
    // holds its layout marks, so that its children's changes stop there instead of marking the way
    // up to the canvas, and the layout looks under it on its own. Empty: none.
    Ref<SceneObject> held_;
    UiFrame rootFrameIn(const ScreenRect& safe) const;
    UiFrame laidRoot_;  // the root frame the last layout used, and what it was worked out from
    ScreenRect laidSafe_;
    glm::vec2 laidReference_{0.0f};
    bool laidOut_ = false;
    std::size_t nodesLaidOut_ = 0;
};

}  // namespace engine
