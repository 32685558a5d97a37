#pragma once
// UiDrawList: what the UI shows this frame, in draw order (first item at the back), for a renderer.
// Built from the live canvases (by sortingOrder), each walked depth first: a node's own graphic,
// then its children in sibling order. Inactive nodes, disabled graphics and fully transparent items
// are left out. Rectangles are screen pixels (bottom-left origin) before rotation; a renderer turns
// the item by `rotation` degrees counter-clockwise about `pivot`.
//
// Nodes without a RectTransform under a UI node are 3D objects placed in the UI (model previews):
// each gets a Model item at its place in the order; the renderer draws that object's own renderables
// (meshes, 3D labels, particles) with its world matrix through the canvas's camera, and items of one
// 3D subtree share `group`, so depth can be kept within a model and reset between models.
//
// Pointers in an item stay valid until the scene next changes (the renderer uses them at once).
// The builder reuses the list's storage: no allocation per frame once it has grown.
#include <glm/glm.hpp>

#include <string_view>
#include <vector>

#include "engine/core/backend.h"
#include "engine/core/color.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

class Canvas;
class Scene;
class SceneObject;
struct Sprite;

enum class UiDrawKind { Image, Text, Model };

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Image;
    ScreenRect rect;                      // pixels, before rotation
    float rotation = 0.0f;                // degrees, counter-clockwise
    glm::vec2 pivot{0.0f};                // pixels: the point the rotation turns about
    Color color;                          // the graphic's colour, alpha times its canvas groups' alpha
    float groupAlpha = 1.0f;              // the canvas groups' alpha alone (for Model items)
    const SceneObject* object = nullptr;  // the node drawn
    const Canvas* canvas = nullptr;

    // Image
    const Sprite* sprite = nullptr;  // nullptr: a plain rectangle of `color`
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Text
    std::string_view text;
    float fontSize = 0.0f;  // pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;
    bool bold = false;

    // Model
    int group = 0;  // items of one 3D subtree share it
};

struct UiDrawList {
    std::vector<UiDrawItem> items;
    void clear() { items.clear(); }
};

/// Lays out every live canvas of the scene and fills `out` (cleared first) with what they show.
void buildUiDrawList(Scene& scene, UiDrawList& out);

}  // namespace engine
