#pragma once
// RectTransform: the rectangle a UI node occupies, laid out inside its parent's rectangle.
//
// The rectangle's corners sit at the anchors (fractions of the parent's rectangle: anchorMin for the
// lower-left corner, anchorMax for the upper-right) moved by offsetMin and offsetMax (canvas units).
// The pivot (a fraction of the node's own rectangle) is the point that the node's position, scale
// and rotation refer to. anchoredPosition is the pivot's place relative to the anchors, sizeDelta
// how much larger the rectangle is than the space between the anchors; both are views of the offsets.
//
// The node's own local position follows the layout: each layout pass writes the pivot's place
// relative to the parent's pivot into it (x and y; z is left alone), so world positions, 3D models
// under UI nodes and anything reading positions see where the node really is. Code or animation that
// moves a UI node's local position moves the rectangle by as much (the change is folded into the
// offsets at the next layout). After a re-parenting, the local position is taken as the pivot's
// place relative to the new parent's pivot.
//
// Templates write anchorMin, anchorMax, pivot and either offsetMin/offsetMax or anchoredPosition and
// sizeDelta (what is left out of the pair is 0 for the position, 100x100 for the size).
#include <glm/glm.hpp>

#include "engine/core/backend.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_layout.h"

namespace engine {

template <class T>
class PropertySheet;

class RectTransform : public Component {
  public:
    static void describe(PropertySheet<RectTransform>& s);

    // Every write goes through a setter, which marks the node for the next layout when the value
    // changes (writing the value it has marks nothing).
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 offsetMin() const { return offsetMin_; }
    glm::vec2 offsetMax() const { return offsetMax_; }
    glm::vec2 pivot() const { return pivot_; }
    void setAnchors(glm::vec2 min, glm::vec2 max);
    void setOffsets(glm::vec2 min, glm::vec2 max);
    void setPivot(glm::vec2 pivot);

    glm::vec2 anchoredPosition() const { return offsetMin_ + (offsetMax_ - offsetMin_) * pivot_; }
    void setAnchoredPosition(glm::vec2 p) {
        const glm::vec2 move = p - anchoredPosition();
        setOffsets(offsetMin_ + move, offsetMax_ + move);
    }
    glm::vec2 sizeDelta() const { return offsetMax_ - offsetMin_; }
    /// Keeps the anchored position.
    void setSizeDelta(glm::vec2 s) {
        const glm::vec2 at = anchoredPosition();
        setOffsets(at - s * pivot_, at + s * (glm::vec2(1.0f) - pivot_));
    }
    /// Stretches the node over its whole parent (anchors 0..1, no offsets).
    void stretch() {
        setAnchors({0, 0}, {1, 1});
        setOffsets({0, 0}, {0, 0});
    }

    /// The node's rectangle on the current screen in pixels (bottom-left origin), scale included,
    /// rotation not (the rectangle before it is turned about the pivot).
    ScreenRect screenRect() const;
    /// The rectangle's size in its own canvas units (scale not included).
    glm::vec2 rectSize() const;
    /// Whether a screen point (pixels, bottom-left origin) lies inside the node, rotation included.
    bool contains(glm::vec2 screenPoint) const;

  protected:
    void onCreate() override;
    // A node that loses its rectangle is laid out as a point from then on.
    void onDisable() override;

  private:
    friend struct UiLayout;
    void changed();
    bool alive_ = false;  // on its object and created: writes mark the object

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 offsetMin_{-50.0f, -50.0f};
    glm::vec2 offsetMax_{50.0f, 50.0f};
    glm::vec2 pivot_{0.5f, 0.5f};
    // The frame the last layout gave the node (see UiLayout): what drawing and touches read while
    // nothing it depends on changed.
    UiFrame frame_;
    // Templates give the position and size as values the offsets are made from once every property
    // is set, so the order they are written in (pivot before or after size) does not matter.
    void templateAnchoredPosition(glm::vec2 p) { pendingPosition_ = p, hasPendingPosition_ = true; }
    void templateSizeDelta(glm::vec2 s) { pendingSize_ = s, hasPendingSize_ = true; }
    glm::vec2 pendingPosition_{0.0f}, pendingSize_{0.0f};
    bool hasPendingPosition_ = false, hasPendingSize_ = false;
    // What the last layout wrote into the local position, and under which parent, so that moves
    // made by others since can be told apart.
    glm::vec2 writtenPosition_{0.0f};
    ObjectId writtenParent_{};
    bool laidOut_ = false;
};

}  // namespace engine
