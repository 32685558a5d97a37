#pragma once
// Text: a UTF-8 label drawn with the UI font inside its node's rectangle. fontSize is in canvas
// units (scaled with the canvas like everything else); wrap breaks lines at the rectangle's width,
// otherwise lines run past it. A label catches no touches unless raycastTarget is set, so labels
// over a touch surface or a button never swallow its presses.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

template <class T>
class PropertySheet;

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 28.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;
    bool bold = false;

    static void describe(PropertySheet<Text>& s);
};

}  // namespace engine
