#pragma once
// What an animation clip can drive on a component besides the transform: a colour (and its alpha)
// and a fill amount. Components that have them implement these (mesh renderers and 3D labels here,
// UI images and texts in engine/ui); the animator finds them on the animated node by dynamic_cast.
#include "engine/core/color.h"

namespace engine {

class ColorTarget {
  public:
    virtual ~ColorTarget() = default;
    virtual Color animatedColor() const = 0;
    virtual void setAnimatedColor(const Color& color) = 0;
};

class FillTarget {
  public:
    virtual ~FillTarget() = default;
    virtual float animatedFill() const = 0;
    virtual void setAnimatedFill(float fill) = 0;
};

}  // namespace engine
