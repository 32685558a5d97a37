#pragma once
// Graphic: the part every drawn UI element shares: a colour and whether it catches touches. Images
// and text labels derive from it; the event system hit-tests graphics whose raycastTarget is set.
// Animation clips drive its colour.
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/world/animation_target.h"

namespace engine {

class Graphic : public Component, public ColorTarget {
  public:
    /// A template's ref to a Graphic takes an image or a text.
    using RefBases = ComponentBases<Graphic>;

    Color color = Color::white();
    bool raycastTarget = true;

    Color animatedColor() const override { return color; }
    void setAnimatedColor(const Color& c) override { color = c; }
};

}  // namespace engine
