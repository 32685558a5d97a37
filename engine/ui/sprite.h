#pragma once
// Sprite: a picture the UI draws, as the store loaded it. The engine keeps only its description;
// the renderer turns the source into pixels (decodes the PNG, renders the text picture with the UI
// font, rasterises the vector shapes) and may cache the result by the sprite's address.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.h"

namespace engine {

/// A PNG file on disk.
struct PngSource {
    std::string file;  // full path of the file
};

/// How a text picture (a localised label drawn as a picture) looks.
struct TextPictureStyle {
    float fontSize = 48.0f;  // pixels of the picture
    Color color = Color::white();
    Color outlineColor = Color::clear();
    float outlineWidth = 0.0f;  // pixels; 0 draws no outline
    Color shadowColor = Color::clear();
    glm::vec2 shadowOffset{0.0f};  // pixels, right and down
    bool bold = false;
    Color background = Color::clear();
};

/// A text rendered with the UI font.
struct TextPictureSource {
    std::string text;  // UTF-8
    TextPictureStyle style;
};

/// A shape of a vector picture. Coordinates are fractions of the picture, origin at the top-left
/// corner, y down (as in an image).
struct VectorShape {
    enum class Kind { Rect, Disc, Polygon };
    Kind kind = Kind::Rect;
    Color color = Color::white();
    glm::vec4 rect{0, 0, 1, 1};         // Rect: x, y, width, height
    glm::vec3 disc{0.5f, 0.5f, 0.25f};  // Disc: centre x, y and radius (a fraction of the height)
    std::vector<glm::vec2> points;      // Polygon
};

/// A picture made of flat shapes drawn in order over a background (flags).
struct VectorSource {
    Color background = Color::clear();
    std::vector<VectorShape> shapes;
};

using SpriteSource = std::variant<PngSource, TextPictureSource, VectorSource>;

struct Sprite {
    std::string name;  // the last segment of its path ("en_fight")
    int width = 0;     // pixels
    int height = 0;
    SpriteSource source;
};

}  // namespace engine
