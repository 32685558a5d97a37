// Our own span fill against SDL's software renderer: the same triangles give the same pixels
// (edges, shared edges and blending included), and the game's pictures drawn through it (the field,
// the HUD's radial timers) are the ones SDL draws itself, less the ground's seams.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backends/sdl/span_fill.h"
#include "engine/ui/image.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/text_label.h"
#include "sdl/sdl_fixture.h"

namespace fenroot::test {
namespace {

using engine::Color;
using engine::sdl::FillMode;
using engine::sdl::FillTarget;
using engine::sdl::PixelLayout;

struct Tri {
    SDL_FPoint a, b, c;
    SDL_Color color;
};

constexpr int kWidth = 160, kHeight = 120;
// Only this part of the picture is filled: its top-left corner is not the picture's.
constexpr SDL_Rect kArea{10, 5, 140, 110};
constexpr SDL_Color kBackground{40, 90, 160, 255};

// The triangles as SDL's software renderer draws them, each on its own, onto a surface in the
// window's pixel format, clipped to kArea.
std::vector<Uint32> drawnBySdl(const std::vector<Tri>& tris) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(r, kBackground.r, kBackground.g, kBackground.b, 255);
    SDL_RenderClear(r);
    SDL_RenderSetClipRect(r, &kArea);
    for (const Tri& t : tris) {
        SDL_SetRenderDrawBlendMode(r, t.color.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        const SDL_Vertex v[3] = {{t.a, t.color, {0, 0}}, {t.b, t.color, {0, 0}}, {t.c, t.color, {0, 0}}};
        SDL_RenderGeometry(r, nullptr, v, 3, nullptr, 0);
    }
    std::vector<Uint32> pixels(kWidth * kHeight);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), kWidth * 4);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    return pixels;
}

std::vector<Uint32> drawnByOwnFill(const std::vector<Tri>& tris) {
    const PixelLayout layout = *PixelLayout::of(SDL_PIXELFORMAT_RGB888);
    std::vector<Uint32> pixels(kWidth * kHeight, layout.pack(kBackground));
    FillTarget target;
    target.pixels = pixels.data() + kArea.y * kWidth + kArea.x;
    target.pitch = kWidth;
    target.width = kArea.w;
    target.height = kArea.h;
    target.originX = kArea.x;
    target.originY = kArea.y;
    target.layout = layout;
    for (const Tri& t : tris)
        engine::sdl::fillTriangle(target, t.a, t.b, t.c, t.color,
                                  t.color.a < 255 ? FillMode::Blend : FillMode::Write);
    return pixels;
}

// A convex fan around a centre, `n` triangles.
std::vector<Tri> fan(SDL_FPoint centre, float radius, int n, SDL_Color color) {
    std::vector<Tri> tris;
    for (int i = 0; i < n; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(n);
        tris.push_back({centre,
                        {centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)},
                        {centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)},
                        color});
    }
    return tris;
}

// Cells of a grid, each split on a diagonal (turning one way, then the other).
std::vector<Tri> grid(SDL_FPoint corner, SDL_FPoint cell, int columns, int rows, SDL_Color color) {
    std::vector<Tri> tris;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const SDL_FPoint p{corner.x + cell.x * static_cast<float>(x),
                               corner.y + cell.y * static_cast<float>(y)};
            const SDL_FPoint q{p.x + cell.x, p.y + cell.y};
            if ((x + y) % 2) {
                tris.push_back({p, {q.x, p.y}, q, color});
                tris.push_back({p, q, {p.x, q.y}, color});
            } else {
                tris.push_back({{q.x, p.y}, p, {p.x, q.y}, color});
                tris.push_back({{p.x, q.y}, q, {q.x, p.y}, color});
            }
        }
    return tris;
}

std::vector<Tri> reversed(std::vector<Tri> tris) {
    for (Tri& t : tris) std::swap(t.b, t.c);
    return tris;
}

TEST(OwnFill, CoversThePixelsSdlCoversWithItsColours) {
    const SDL_Color red{220, 40, 30, 255}, glass{250, 240, 120, 100}, faint{10, 200, 90, 3};
    struct Case {
        const char* name;
        std::vector<Tri> tris;
    };
    const std::vector<Case> cases = {
        {"an ordinary triangle", {{{20.3f, 10.7f}, {130.9f, 40.2f}, {60.5f, 100.8f}, red}}},
        {"the same the other way round", reversed({{{20.3f, 10.7f}, {130.9f, 40.2f}, {60.5f, 100.8f}, red}})},
        {"a sliver a pixel across", {{{5.2f, 5.5f}, {150.7f, 100.2f}, {151.1f, 101.9f}, red}}},
        {"thin and nearly flat", {{{3, 50.5f}, {155, 51.2f}, {80, 51.9f}, glass}}},
        {"upright edges on whole pixels",
         {{{30, 20}, {30, 90}, {100, 90}, red}, {{30, 20}, {100, 90}, {100, 20}, glass}}},
        {"three points on a line", {{{10.5f, 10.5f}, {50.5f, 50.5f}, {90.5f, 90.5f}, red}}},
        {"two corners in one pixel", {{{40.2f, 40.3f}, {40.8f, 40.9f}, {90, 80}, red}}},
        {"all three in one pixel", {{{70.1f, 60.2f}, {70.9f, 60.3f}, {70.5f, 60.95f}, red}}},
        {"over the left and top edges, cut toward zero",
         {{{-30.5f, -20.5f}, {60.2f, -0.7f}, {-0.6f, 70.3f}, red},
          {{-0.9f, -0.9f}, {9.5f, 0.5f}, {0.5f, 9.5f}, glass}}},
        {"over the right and bottom edges", {{{150.5f, 100.5f}, {400.2f, 110.2f}, {155, 300}, red}}},
        {"wholly outside",
         {{{-50, -50}, {-10, -40}, {-30, -5}, red},
          {{200, 10}, {260, 30}, {220, 90}, red},
          {{20, 130}, {90, 125}, {60, 200}, red}}},
        {"huge, past every edge", {{{-1500.5f, -1200.3f}, {1800.7f, -900.1f}, {100.2f, 1700.9f}, glass}}},
        {"a translucent fan sharing its edges", fan({80.4f, 60.6f}, 50.3f, 16, glass)},
        {"the fan the other way round", reversed(fan({80.4f, 60.6f}, 50.3f, 16, glass))},
        {"a translucent grid of split cells", grid({12.3f, 8.6f}, {23.45f, 17.7f}, 5, 5, glass)},
        {"overlapping translucent triangles",
         {{{20, 20}, {120, 30}, {40, 100}, glass},
          {{60, 10}, {140, 90}, {30, 60}, glass},
          {{50, 50}, {90, 40}, {70, 95}, glass}}},
        {"next to no alpha", {{{20, 20}, {120, 30}, {40, 100}, faint}}},
    };
    for (const Case& c : cases) {
        const std::vector<Uint32> sdl = drawnBySdl(c.tris), own = drawnByOwnFill(c.tris);
        int differ = 0, firstX = -1, firstY = -1;
        for (int i = 0; i < kWidth * kHeight; ++i)
            if ((sdl[i] & 0xFFFFFF) != (own[i] & 0xFFFFFF) && differ++ == 0) {
                firstX = i % kWidth;
                firstY = i / kWidth;
            }
        EXPECT_EQ(differ, 0) << c.name << ": first at (" << firstX << ", " << firstY << ")";
    }
}

TEST(OwnFill, SharedEdgesLeaveNoCrackAndNoSeamBlendedTwice) {
    // A translucent grid over a plain background: inside its bounds every pixel is blended once,
    // outside none is.
    const SDL_Color glass{250, 240, 120, 100};
    const std::vector<Tri> tris = grid({12.3f, 8.6f}, {23.45f, 17.7f}, 5, 5, glass);
    const std::vector<Uint32> own = drawnByOwnFill(tris);
    const Uint32 background = own[0], once = own[30 * kWidth + 40];
    ASSERT_NE(once, background);
    // The grid's whole-pixel bounds: x 12 .. 12.3 + 5 * 23.45 = 129.55, y 8 .. 8.6 + 5 * 17.7 = 97.1.
    int cracks = 0, twice = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Uint32 p = own[y * kWidth + x];
            const bool inside = x >= 12 && x < 129 && y >= 8 && y < 97;
            if (inside && p == background) ++cracks;
            if (inside && p != background && p != once) ++twice;
            if (!inside && p != background) ++outside;
        }
    EXPECT_EQ(cracks, 0);
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(outside, 0);
}

TEST(OwnFill, SkipsVerticesItCannotPlace) {
    const float nan = std::nanf("");
    const std::vector<Tri> tris = {{{nan, 10}, {100, 20}, {50, 90}, {255, 0, 0, 255}},
                                   {{-1e9f, -1e9f}, {1e9f, 0}, {0, 1e9f}, {255, 0, 0, 255}},
                                   {{INFINITY, 0}, {0, 0}, {0, 50}, {255, 0, 0, 255}}};
    const std::vector<Uint32> own = drawnByOwnFill(tris);
    for (Uint32 p : own) ASSERT_EQ(p, own[0]) << "nothing is drawn for them";
}

// The game's own pictures, drawn with the own fill (the software renderer's default) and without.
class OwnFillPictures : public SdlFixture {
  protected:
    SDL_Surface* shootBoth(const std::string& name, SDL_Surface** withoutOwnFill) {
        backend().painter().setOwnFill(false);
        *withoutOwnFill = shoot(name + "_sdl.png");
        backend().painter().setOwnFill(true);
        SDL_Surface* own = shoot(name + "_own.png");
        EXPECT_GT(backend().painter().ownFillTriangles(), 0u) << "the own fill drew it";
        return own;
    }
    static int differingPixels(SDL_Surface* a, SDL_Surface* b) {
        int n = 0;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) {
                const Rgba p = pixelAt(a, x, y), q = pixelAt(b, x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b) ++n;
            }
        return n;
    }
    /// A few monsters, one of them fading, and a label, under a camera `size` units high.
    void field(float size = 5) {
        fieldCamera(*Color::fromHex("#203040"), size);
        primitive("thing", engine::PrimitiveShape::Sphere, {-1.3f, 1.7f, 0}, {0, 0, 0}, 1.4f, "#E03030");
        primitive("thing", engine::PrimitiveShape::Box, {1.4f, 2.1f, 0}, {30, 45, 10}, 1.3f, "#3060E0");
        // A monster fading out: its faces blend over what is behind them and over one another.
        primitive("thing", engine::PrimitiveShape::Cone, {0.3f, 0.6f, 0}, {20, 0, 35}, 1.6f, "#E0C020B0");
        auto& labelled =
            primitive("thing", engine::PrimitiveShape::Sphere, {-0.5f, -1.8f, 0}, {0, 0, 0}, 0.9f, "#30C060");
        auto& label = labelled.addComponent<engine::TextLabel3D>();
        label.text = "Level 7";
        label.size = 0.6f;
    }
};

TEST_F(OwnFillPictures, TheFieldLooksAsSdlDrawsIt) {
    // With the ground, and without it (the camera's clear colour under the monsters): the second
    // picture is filled into what the first one left.
    field();
    SDL_Surface* sdl[2] = {nullptr, nullptr};
    backend().painter().setOwnFill(false);
    for (int ground : {1, 0}) {
        backend().setPlainGround(ground == 1);
        sdl[ground] = shoot("field_sdl.png");
    }
    backend().painter().setOwnFill(true);
    for (int ground : {1, 0}) {
        backend().setPlainGround(ground == 1);
        SDL_Surface* own = shoot("field_own.png");
        ASSERT_TRUE(sdl[ground] && own);
        EXPECT_GT(backend().painter().ownFillTriangles(), 0u) << "the own fill drew it";
        EXPECT_EQ(differingPixels(sdl[ground], own), 0) << "ground " << ground << ": " << lastShot();
        SDL_FreeSurface(own);
        SDL_FreeSurface(sdl[ground]);
    }
}

TEST_F(OwnFillPictures, TheGroundHasNoSeams) {
    // The ground's tiles cover the screen, so nothing of the black under them may show between
    // them: tiles a fractional number of pixels wide, still and shaking.
    field(7.3f);
    for (bool shaking : {false, true}) {
        if (shaking) backend().shake(5);
        SDL_Surface* own = shoot("ground.png");
        ASSERT_TRUE(own);
        int black = 0;
        for (int y = 0; y < own->h; ++y)
            for (int x = 0; x < own->w; ++x) {
                const Rgba p = pixelAt(own, x, y);
                if (p.r + p.g + p.b < 30) ++black;
            }
        EXPECT_EQ(black, 0) << lastShot();
        SDL_FreeSurface(own);
    }
}

TEST_F(OwnFillPictures, TheHudsTranslucentShapesLookAsSdlDrawsThem) {
    // Translucent shapes without a picture of their own, many at once, over the field: the HUD's
    // countdown rings (pie slices at amounts, origins, turns and both ways round) and its plain
    // boxes and bars (whole, filled part of the way, turned).
    field();
    auto& canvas = screenCanvas();
    struct Timer {
        engine::FillMethod method;
        float amount;
        int origin;
        bool clockwise;
        float turn;
        const char* hex;
    };
    using engine::FillMethod;
    const Timer timers[] = {{FillMethod::Radial360, 0.1f, 2, true, 0, "#60E0FFC0"},
                            {FillMethod::Radial360, 0.37f, 0, true, 0, "#FFFFFF80"},
                            {FillMethod::Radial360, 0.5f, 1, false, 0, "#FF404090"},
                            {FillMethod::Radial360, 0.62f, 3, true, 30, "#60E0FF40"},
                            {FillMethod::Radial360, 0.9f, 2, false, 0, "#20203080"},
                            {FillMethod::Radial360, 0.999f, 2, true, -12, "#F0C02060"},
                            {FillMethod::Horizontal, 1, 0, true, 0, "#00000080"},
                            {FillMethod::Horizontal, 0.43f, 1, true, 0, "#FFFFFF60"},
                            {FillMethod::Vertical, 0.71f, 0, true, 17, "#3DDC9790"}};
    int i = 0;
    for (const Timer& t : timers) {
        auto& o = scene().createObject("timer", &canvas);
        o.setLayer("UI");
        auto& rt = o.addComponent<engine::RectTransform>();
        const glm::vec2 centre{-230.0f + 230.0f * static_cast<float>(i % 3),
                               -400.0f + 260.0f * static_cast<float>(i / 3)};
        rt.setOffsets(centre - glm::vec2(97.3f), centre + glm::vec2(97.3f));
        o.setLocalEulerAngles({0, 0, t.turn});
        auto& image = o.addComponent<engine::Image>();
        image.fillMethod = t.method;
        image.fillAmount = t.amount;
        image.fillOrigin = t.origin;
        image.fillClockwise = t.clockwise;
        image.color = *Color::fromHex(t.hex);
        ++i;
    }
    backend().setPlainGround(false);
    SDL_Surface* sdl = nullptr;
    SDL_Surface* own = shootBoth("timers", &sdl);
    ASSERT_TRUE(sdl && own);
    EXPECT_EQ(differingPixels(sdl, own), 0) << lastShot();
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(own);
}

}  // namespace
}  // namespace fenroot::test
