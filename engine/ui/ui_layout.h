#pragma once
// UiLayout: how UI nodes map to the screen. A frame is a node's place in canvas space (canvas
// units, origin at the screen's lower-left corner): the origin of its local space (its pivot) and
// the linear part (scale and rotation), plus its own rectangle in local units. Frames are worked out
// from the enclosing canvas down; nodes without a RectTransform are points (children anchor to an
// empty rectangle at their origin). Pixels = canvas units × the canvas's scale factor.
//
// A layout pass lays out only what changed since the last one: a node whose local values,
// rectangle, parent or activation changed is laid out again with everything under it, and the pass
// goes down only the branches that lead to such a node (see SceneObject's layout marks). Each
// RectTransform keeps the frame it was given; drawing and touches read those where nothing changed
// since, so they see what a layout from scratch would give. A point with no rectangle under it (a 3D
// model in the UI) keeps nothing, so the pass leaves it and its subtree parked: the model's
// animation moves its parts every frame without sending the pass down to them.
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>

#include "engine/core/backend.h"

namespace engine {

class SceneObject;
class Component;
class Canvas;
class RectTransform;

struct UiFrame {
    glm::vec2 origin{0.0f};   // the pivot, canvas units
    glm::mat2 linear{1.0f};   // local units -> canvas units (scale, rotation)
    glm::vec2 rectMin{0.0f};  // own rectangle relative to the pivot, local units
    glm::vec2 rectSize{0.0f};
    float rotation = 0.0f;  // degrees, counter-clockwise, accumulated
    bool hasRect = false;   // the node has a RectTransform

    bool operator==(const UiFrame&) const = default;
};

/// What the UI's walks look for among a node's components, answered for the component's type: found
/// once per type and kept, so that a walk tests each component with one look-up instead of a cast
/// for every role. Each role is the offset from the Component part to that part, or kNotOne.
struct UiRoles {
    static constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;
    std::ptrdiff_t rect = kNotOne;   // a RectTransform
    std::ptrdiff_t image = kNotOne;  // an Image
    std::ptrdiff_t text = kNotOne;   // a Text
    bool group = false;              // a CanvasGroup itself (not a type made from one)

    static const UiRoles& of(const Component& c);
    template <class T>
    static const T& part(const Component& c, std::ptrdiff_t offset) {
        return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&c) + offset);
    }
};

struct UiLayout {
    /// The node's RectTransform, or nullptr.
    static RectTransform* rectOf(const SceneObject& node);
    /// The frame of the canvas root: the whole screen, pivot at its centre.
    static UiFrame canvasFrame(glm::vec2 canvasSize);
    /// A child's frame from its parent's, syncing the child's local position when it has a
    /// RectTransform (see rect_transform.h).
    static UiFrame childFrame(const UiFrame& parent, SceneObject& child);
    /// Lays out again what changed under `node`, whose own frame is `frame`; with `all`, everything
    /// under it (its frame changed). Clears the layout marks of what it visited, inactive subtrees
    /// aside: they are laid out when they show; parks those of points with no rectangle under them.
    /// Gives the number of nodes it laid out.
    static std::size_t update(const UiFrame& frame, SceneObject& node, bool all);
    /// The same, also giving the parent of the first node it found changed (left as it is when it
    /// found none, or when `all`).
    static std::size_t update(const UiFrame& frame, SceneObject& node, bool all, SceneObject*& busy);
    /// update() under a node that did not change, nor anything above it, since it was laid out: its
    /// own frame is the one its RectTransform `rect` kept.
    static std::size_t updateUnder(const RectTransform& rect, SceneObject& node, SceneObject*& busy);
    /// A child's frame for drawing and touches: the frame its RectTransform kept from the last
    /// layout while nothing it depends on changed since, or worked out again (exactly as the next
    /// layout will) when the child or something above it changed. `stale` says whether the
    /// parent's frame was worked out again and becomes whether this one was.
    static UiFrame currentFrame(const UiFrame& parent, SceneObject& child, bool& stale);
    /// The frame of any node, worked out from its enclosing canvas afresh (or the screen at scale 1 when
    /// there is none). Also gives the scale factor in use.
    static UiFrame resolve(const SceneObject& node, float* scaleFactor = nullptr);
    /// Screen pixels of a frame's rectangle (axis-aligned before rotation).
    static ScreenRect toScreen(const UiFrame& f, float scaleFactor);
    /// Whether a screen point falls inside the frame's rectangle, rotation included.
    static bool contains(const UiFrame& f, float scaleFactor, glm::vec2 screenPoint);

  private:
    /// childFrame for a child whose RectTransform (or nullptr) is known.
    static UiFrame frameOf(const UiFrame& parent, SceneObject& child, RectTransform* rt);
    /// frameOf, kept in the child's RectTransform for the readers that come after.
    static UiFrame layOut(const UiFrame& parent, SceneObject& child, RectTransform* rt);
};

}  // namespace engine
