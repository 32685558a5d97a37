#pragma once
// Image: draws a sprite (or a plain colour rectangle when it has none) over its node's rectangle,
// tinted by its colour. fillAmount (0..1) shows only part of it: Horizontal from the left edge
// (fillOrigin 1: from the right), Vertical from the bottom (1: from the top), Radial360 a sweep that
// starts at the bottom (fillOrigin 0 bottom, 1 right, 2 top, 3 left) and turns clockwise unless
// fillClockwise is false. A full fill draws the whole picture whatever the method. Animation clips
// drive the fill amount.
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

template <class T>
class PropertySheet;

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic, public FillTarget {
  public:
    std::shared_ptr<const Sprite> sprite;
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Keeps the sprite's aspect inside the rectangle (letterboxed, centred).
    bool preserveAspect = false;

    float animatedFill() const override { return fillAmount; }
    void setAnimatedFill(float fill) override { fillAmount = fill; }

    static void describe(PropertySheet<Image>& s);
};

}  // namespace engine
