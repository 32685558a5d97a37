#pragma once
// Graphic: the part every drawn UI element shares: a colour and whether it catches touches. Images
// and text labels derive from it; the event system hit-tests graphics whose raycastTarget is set.
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
};

}  // namespace engine
