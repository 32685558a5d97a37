#pragma once
// Painter: the drawing primitives the SDL backend builds a frame from, all going through one
// GeometryBatch (SDL_RenderGeometry only, so the software renderer works without a GPU):
//  - meshes, projected by an orthographic camera, flat-shaded by one directional light, back faces
//    dropped, and drawn back to front triangle by triangle within a depth group;
//  - a ground for the battle field, tiled in world space so zooming the camera shows;
//  - images (an optional texture, a colour with alpha, horizontal, vertical or radial fill, turned
//    about a pivot);
//  - text, rendered at the output's pixel scale and cached.
// Positions given to the painter are the game's screen pixels (bottom-left origin, y up); the
// viewport maps them to the window. Scratch buffers are kept between frames: a steady frame does
// not allocate. Main thread only.
#include <SDL.h>

#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/backends/sdl/fill_picture.h"
#include "engine/backends/sdl/fill_shape.h"
#include "engine/backends/sdl/font_set.h"
#include "engine/backends/sdl/geometry_batch.h"
#include "engine/backends/sdl/text_cache.h"
#include "engine/backends/sdl/viewport.h"
#include "engine/core/backend.h"
#include "engine/core/color.h"

namespace engine::sdl {

/// How a camera sees the world: `view` maps world to camera space (x right, y up, z the distance in
/// front), `worldToScreen` maps world to screen pixels with z the same distance.
struct CameraProjection {
    glm::mat4 view{1.0f};
    glm::mat4 worldToScreen{1.0f};

    /// An orthographic camera at `cameraWorld` (its scale ignored) looking along its +z, `size` half
    /// the view height in world units, on a screen of the given size.
    static CameraProjection orthographic(const glm::mat4& cameraWorld, float size, float screenWidth,
                                         float screenHeight);
    glm::vec3 project(const glm::vec3& world) const { return glm::vec3(worldToScreen * glm::vec4(world, 1)); }
    /// Screen pixels per world unit across the view.
    float pixelsPerUnit() const {
        return glm::length(glm::vec3(worldToScreen[0])) / glm::length(glm::vec3(view[0]));
    }
};

/// The triangles of a mesh: three consecutive vertices each, counter-clockwise seen from outside,
/// read through strides so any vertex layout can be drawn without copying.
struct MeshView {
    const glm::vec3* position = nullptr;
    const glm::vec3* normal = nullptr;  // optional: the triangle's outward normal
    const Color* color = nullptr;       // optional: the triangle's colour (read at its first vertex)
    std::size_t stride = sizeof(glm::vec3);
    std::size_t vertexCount = 0;

    template <class T>
    const T& at(const T* base, std::size_t i) const {
        return *reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(base) + i * stride);
    }
};

enum class FillKind { None, Horizontal, Vertical, Radial };

/// A rotation of a screen-space item: `degrees` counter-clockwise about `pivot` (screen pixels).
struct Turn {
    float degrees = 0;
    glm::vec2 pivot{0, 0};
};

struct ImageDraw {
    ScreenRect rect;  // screen pixels, before turning
    Turn turn;
    SDL_Texture* texture = nullptr;        // nullptr: a plain colour
    bool opaqueTexture = false;            // every texel opaque: with an opaque colour, no blending
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture rectangle, v0 the top
    Color color = Color::white();          // alpha included
    FillKind fill = FillKind::None;
    float fillAmount = 1;
    int fillOrigin = 0;  // radial: 0 bottom, 1 right, 2 top, 3 left; linear: 1 the far end
    bool clockwise = true;
};

struct TextDraw {
    std::string_view text;
    ScreenRect rect;  // screen pixels; the text is aligned inside it
    Turn turn;
    float fontSize = 24;  // screen pixels
    Color color = Color::white();
    TextAlign horizontal = TextAlign::Center;
    int vertical = 1;  // 0 top, 1 middle, 2 bottom
    bool wrap = false;
    bool bold = false;
    int language = -1;  // -1: guessed from the text's script
};

/// The one light: a direction toward it (world space), and how much of a face's colour is ambient.
struct Lighting {
    glm::vec3 towardLight = glm::normalize(glm::vec3(-0.35f, 0.8f, -0.55f));
    float ambient = 0.55f;
    float diffuse = 0.5f;
};

class Painter {
  public:
    Painter(SDL_Renderer* renderer, FontSet& fonts);

    /// Starts a frame: bars black, the screen cleared to `clear`. `shake` offsets everything by
    /// that many screen pixels (the vibration stand-in). With `clear` false the picture so far is
    /// kept (a layer drawn over it).
    void begin(const Viewport& viewport, const Color& clearColor, glm::vec2 shake = {0, 0},
               bool clear = true);
    /// Clears the screen area again (a later camera with an opaque clear colour).
    void clearScreen(const Color& clear);
    /// Sends the frame's remaining triangles (does not present).
    void end();
    /// Sends what is gathered so far, before drawing past the painter (another target, a copy).
    void flush() { end(); }
    /// The game's screen in output pixels (the window without its bars).
    SDL_Rect screenArea() const;
    bool shaking() const { return shake_.x != 0 || shake_.y != 0; }

    /// Fills the screen with square tiles of `tileSize` world units in two alternating colours on the
    /// plane z = 0, as `camera` sees it (at most a few hundred tiles: larger ones when zoomed out).
    void ground(const CameraProjection& camera, const Color& a, const Color& b, float tileSize = 2.0f);
    /// Whether that ground, opaque, would hide every pixel of the screen (a camera's clear under it
    /// is then wasted). A shaking picture shows past its edges.
    bool groundCovers(const CameraProjection& camera, float tileSize = 2.0f) const;

    /// The own fill, for the software renderer: the field (ground, meshes, particles) is filled by
    /// our span fill (span_fill.h) into one picture that is then copied onto the screen, and a
    /// translucent radial fill without a texture is filled into a picture of its own and blended
    /// on (SDL makes a temporary surface for every translucent triangle it fills itself).
    void setOwnFill(bool on);
    bool ownFill() const { return fieldPicture_ != nullptr; }
    /// From here to endField the ground, meshes and particles are filled into the field's picture,
    /// when the own fill is on and nothing has been drawn since the screen was cleared: the picture
    /// starts as that clear colour. A text or image drawn meanwhile ends it first, so it lies over
    /// the field. Returns whether the field's picture is in use.
    bool beginField();
    void endField();
    /// Something was drawn past the painter (a copy of a picture): the screen is no longer plain.
    void drewPastThePainter() { plainKnown_ = false; }
    /// The own fill's pictures are gone with the renderer's textures; they are made again.
    void forgetPictures();
    /// Triangles the own fill filled since begin (the benchmark reads it).
    std::size_t ownFillTriangles() const { return ownFillTriangles_; }

    /// Meshes between beginDepthGroup and endDepthGroup are sorted together, triangle by triangle;
    /// a mesh drawn outside a group is sorted on its own. Text and particles drawn inside a group go
    /// over the triangles gathered before them.
    void beginDepthGroup();
    void mesh(const MeshView& mesh, const glm::mat4& world, const Color& tint,
              const CameraProjection& camera);
    void endDepthGroup();

    /// A flat square facing the camera (a particle), `worldSize` units wide, centred on a world point.
    void billboard(const glm::vec3& world, float worldSize, const Color& color,
                   const CameraProjection& camera);
    void image(const ImageDraw& image);
    void text(const TextDraw& text);
    /// A label of the scene (the monsters' levels): the text centred in its rectangle with a soft
    /// dark shadow under it, so it reads on any ground.
    void label(const TextDraw& text);

    Lighting& lighting() { return lighting_; }
    GeometryBatch& batch() { return batch_; }
    TextCache& textCache() { return texts_; }
    FontSet& fonts() { return fonts_; }
    const Viewport& viewport() const { return viewport_; }
    /// Han text is drawn with the Japanese face while the game runs in Japanese (3), else Chinese.
    void setCjkLanguage(int language) { cjkLanguage_ = language; }
    int cjkLanguage() const { return cjkLanguage_; }

  private:
    glm::vec2 toOutput(glm::vec2 screen) const {
        return viewport_.screenToOutput(screen.x + shake_.x, screen.y + shake_.y);
    }
    void flushTriangles();
    /// A triangle of the field's picture (output pixels).
    void fieldTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, SDL_Color color);
    /// A translucent untextured fan (output pixels, the first point its centre) through a picture;
    /// false when it has to go to SDL after all.
    bool fanThroughPicture(const glm::vec2* points, std::size_t count, SDL_Color color);
    void markPlain(SDL_Color c) {
        plain_ = c;
        plainKnown_ = true;
        plainSent_ = batch_.sent();
    }
    bool groundArea(const CameraProjection& camera, glm::vec2& lo, glm::vec2& hi) const;

    struct Tri {
        glm::vec2 a, b, c;  // output pixels
        SDL_Color color;
    };
    struct DepthKey {
        std::uint32_t key;    // the depth, the farthest the smallest
        std::uint32_t index;  // into tris_
    };

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    GeometryBatch batch_;
    TextCache texts_;
    Viewport viewport_;
    glm::vec2 shake_{0, 0};
    Lighting lighting_;
    int cjkLanguage_ = 0;
    bool grouping_ = false;
    std::vector<Tri> tris_;         // scratch: triangles waiting to be sorted back to front
    std::vector<DepthKey> order_;   // their depths, sorted
    std::vector<DepthKey> sorted_;  // scratch of the sort
    std::unique_ptr<FillPicture> fieldPicture_, fanPicture_;  // the own fill's; null without it
    const FillTarget* field_ = nullptr;                       // the field's picture while it is being filled
    bool fieldBlank_ = false;  // it still holds the last frame: plain_ goes in first
    // What the screen shows since it was last cleared, when nothing has been drawn on it since:
    // plain_ everywhere, while plainKnown_ and the batch has sent nothing after plainSent_.
    SDL_Color plain_{0, 0, 0, 255};
    bool plainKnown_ = false;
    std::size_t plainSent_ = 0;
    std::size_t ownFillTriangles_ = 0;
};

}  // namespace engine::sdl
