#pragma once
// What an animation clip can drive on a component besides the transform: a colour (and its alpha),
// an alpha alone, and a fill amount. Components that have them implement these: mesh renderers and
// 3D labels here; UI graphics (images and texts) a colour, images a fill, and canvas groups an
// alpha in engine/ui. The animator finds them on the animated node by dynamic_cast.
//
// Setting one is a plain write: it must not run other code of the scene (switch objects, play
// states), because the animator sets a whole pose without looking back between its values.
#include "engine/core/color.h"

namespace engine {

class ColorTarget {
  public:
    virtual ~ColorTarget() = default;
    virtual Color animatedColor() const = 0;
    virtual void setAnimatedColor(const Color& color) = 0;
};

/// What alpha curves drive on a node whose components have no colour (a canvas group).
class AlphaTarget {
  public:
    virtual ~AlphaTarget() = default;
    virtual float animatedAlpha() const = 0;
    virtual void setAnimatedAlpha(float alpha) = 0;
};

class FillTarget {
  public:
    virtual ~FillTarget() = default;
    virtual float animatedFill() const = 0;
    virtual void setAnimatedFill(float fill) = 0;
};

}  // namespace engine
