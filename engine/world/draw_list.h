#pragma once
// The draw list: what one camera sees this frame, back to front, for a renderer to draw as it is.
//
// buildDrawList collects the live mesh renderers, 3D labels and particles on the camera's layer,
// drops what lies outside the view, and sorts the rest from the farthest to the nearest (equal
// distances keep a fixed order from frame to frame). `out` keeps its storage between frames, so a steady
// frame allocates nothing. Items point into the components (mesh, text): use the list in the frame it was
// built, before anything is destroyed.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/backend.h"
#include "engine/core/color.h"

namespace engine {

class Scene;
class Camera;
struct Mesh;

enum class DrawKind : std::uint8_t {
    Mesh,      // `mesh` at `world`, its vertex colours times `color`
    Label,     // `text`, `textSize` world units tall, centred at `world`'s origin, facing the camera
    Particle,  // a camera-facing square of side 1 at `world` (its scale is the particle's size)
};

struct DrawItem {
    DrawKind kind = DrawKind::Mesh;
    const Mesh* mesh = nullptr;
    glm::mat4 world{1.0f};
    Color color{};       // tint; color.a is the item's own alpha
    float alpha = 1.0f;  // the alpha to draw with
    std::string_view text;
    float textSize = 0;
    bool bold = false;           // Label: a bold face
    int priority = 0;            // Label: crowded labels of higher priority go on top
    float depth = 0;             // distance in front of the camera
    std::uint64_t sequence = 0;  // breaks depth ties: fixed for the item's component while it lives
};

struct DrawList {
    const Camera* camera = nullptr;
    ScreenInfo screen{};
    Color clearColor{};
    glm::mat4 view{1.0f};           // world to camera space
    glm::mat4 projection{1.0f};     // camera space to normalised device coordinates
    glm::mat4 worldToScreen{1.0f};  // world to screen pixels, z the distance in front
    std::vector<DrawItem> items;    // back to front
};

void buildDrawList(Scene& scene, const Camera& camera, const ScreenInfo& screen, DrawList& out);
/// With the current engine's screen.
void buildDrawList(Scene& scene, const Camera& camera, DrawList& out);

/// The scene's live cameras in drawing order (increasing depth, then the order they became live).
/// `out` is cleared first and keeps its storage.
void camerasInDrawOrder(const Scene& scene, std::vector<Camera*>& out);

}  // namespace engine
