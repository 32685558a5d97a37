#include "engine/backends/sdl/painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace engine::sdl {

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// A depth as a key that sorts the farthest first: the float's bits made to order like the numbers
// (negative ones flipped), then reversed. -0 and 0 are one depth.
std::uint32_t farthestFirst(float depth) {
    depth += 0.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &depth, sizeof bits);
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return ~bits;
}

// Turns screen points about a pivot; a zero turn costs nothing.
struct Rotator {
    float c = 1, s = 0;
    glm::vec2 pivot{0, 0};
    bool active = false;
    explicit Rotator(const Turn& t) {
        if (std::abs(t.degrees) > 1e-4f) {
            c = std::cos(t.degrees * kDegrees);
            s = std::sin(t.degrees * kDegrees);
            pivot = t.pivot;
            active = true;
        }
    }
    glm::vec2 operator()(glm::vec2 p) const {
        if (!active) return p;
        const glm::vec2 d = p - pivot;
        return pivot + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
};
}  // namespace

CameraProjection CameraProjection::orthographic(const glm::mat4& cameraWorld, float size, float screenWidth,
                                                float screenHeight) {
    glm::mat4 placement = cameraWorld;
    for (int axis = 0; axis < 3; ++axis) {
        const float len = glm::length(glm::vec3(placement[axis]));
        if (len > 1e-6f) placement[axis] /= len;
    }
    CameraProjection p;
    p.view = glm::inverse(placement);
    const float ppu = size > 1e-6f ? screenHeight * 0.5f / size : 1.0f;
    glm::mat4 toScreen(1.0f);
    toScreen[0][0] = ppu;
    toScreen[1][1] = ppu;
    toScreen[3] = glm::vec4(screenWidth * 0.5f, screenHeight * 0.5f, 0, 1);
    p.worldToScreen = toScreen * p.view;
    return p;
}

Painter::Painter(SDL_Renderer* renderer, FontSet& fonts)
    : renderer_(renderer), fonts_(fonts), batch_(renderer), texts_(renderer, fonts) {
    tris_.reserve(16384);
    order_.reserve(16384);
    sorted_.reserve(16384);
}

void Painter::begin(const Viewport& viewport, const Color& clearColor, glm::vec2 shake, bool clear) {
    endField();
    viewport_ = viewport;
    shake_ = shake;
    if (!clear) {
        plainKnown_ = false;
        return;
    }
    batch_.resetStats();
    ownFillTriangles_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Color c = toSdlColor(clearColor.withAlpha(1));
    if (c.r != 0 || c.g != 0 || c.b != 0) {
        clearScreen(clearColor);
        return;
    }
    // Already black: only the screen's clip and blending, no second fill of every pixel.
    markPlain(SDL_Color{0, 0, 0, 255});
    const SDL_Rect screen = screenArea();
    SDL_RenderSetClipRect(renderer_, &screen);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SDL_Rect Painter::screenArea() const {
    return SDL_Rect{static_cast<int>(std::lround(viewport_.offsetX)),
                    static_cast<int>(std::lround(viewport_.offsetY)),
                    static_cast<int>(std::lround(viewport_.logicalWidth * viewport_.scale)),
                    static_cast<int>(std::lround(viewport_.logicalHeight * viewport_.scale))};
}

void Painter::clearScreen(const Color& clear) {
    endField();
    batch_.flush();
    const SDL_Rect screen = screenArea();
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color c = toSdlColor(clear.withAlpha(1));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(renderer_, &screen);
    markPlain(c);
    // Nothing the game draws reaches the bars.
    SDL_RenderSetClipRect(renderer_, &screen);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::end() {
    if (grouping_) endDepthGroup();
    endField();
    batch_.flush();
}

void Painter::setOwnFill(bool on) {
    endField();
    fieldPicture_.reset();
    fanPicture_.reset();
    if (!on) return;
    // The field's picture in the window's own format, so that showing it is a copy of rows.
    Uint32 format = SDL_PIXELFORMAT_RGB888;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
        if (PixelLayout::of(SDL_GetWindowPixelFormat(window))) format = SDL_GetWindowPixelFormat(window);
    fieldPicture_ = std::make_unique<FillPicture>(renderer_, format, *PixelLayout::of(format));
    fanPicture_ = std::make_unique<FillPicture>(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                *PixelLayout::of(SDL_PIXELFORMAT_ARGB8888));
}

void Painter::forgetPictures() {
    endField();
    if (fieldPicture_) fieldPicture_->forget();
    if (fanPicture_) fanPicture_->forget();
}

bool Painter::beginField() {
    if (field_) return true;
    if (!fieldPicture_ || !plainKnown_ || batch_.pending() || batch_.sent() != plainSent_) return false;
    field_ = fieldPicture_->open(screenArea());
    fieldBlank_ = true;
    return field_ != nullptr;
}

void Painter::endField() {
    if (!field_) return;
    flushTriangles();
    if (fieldBlank_) fillAll(*field_, plain_);
    field_ = nullptr;
    fieldPicture_->show(false);
    plainKnown_ = false;
}

void Painter::fieldTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, SDL_Color color) {
    if (fieldBlank_) {
        fillAll(*field_, plain_);
        fieldBlank_ = false;
    }
    fillTriangle(*field_, SDL_FPoint{a.x, a.y}, SDL_FPoint{b.x, b.y}, SDL_FPoint{c.x, c.y}, color,
                 color.a < 255 ? FillMode::Blend : FillMode::Write);
    ++ownFillTriangles_;
}

bool Painter::fanThroughPicture(const glm::vec2* points, std::size_t count, SDL_Color color) {
    if (!fanPicture_ || count < 3) return false;
    // The pixels SDL would fill: its whole-pixel vertices' bounds, within the screen.
    int x0 = static_cast<int>(points[0].x), x1 = x0, y0 = static_cast<int>(points[0].y), y1 = y0;
    for (std::size_t k = 0; k < count; ++k) {
        if (!(std::abs(points[k].x) < 1e6f && std::abs(points[k].y) < 1e6f)) return false;
        x0 = std::min(x0, static_cast<int>(points[k].x));
        x1 = std::max(x1, static_cast<int>(points[k].x));
        y0 = std::min(y0, static_cast<int>(points[k].y));
        y1 = std::max(y1, static_cast<int>(points[k].y));
    }
    const SDL_Rect screen = screenArea(), bounds{x0, y0, x1 - x0, y1 - y0};
    SDL_Rect area;
    if (!SDL_IntersectRect(&bounds, &screen, &area)) return true;  // nothing of it shows
    batch_.flush();                                                // what came before lies under it
    const FillTarget* target = fanPicture_->open(area);
    if (!target) return false;
    fillAll(*target, SDL_Color{0, 0, 0, 0});
    for (std::size_t k = 1; k + 1 < count; ++k) {
        fillTriangle(*target, SDL_FPoint{points[0].x, points[0].y}, SDL_FPoint{points[k].x, points[k].y},
                     SDL_FPoint{points[k + 1].x, points[k + 1].y}, color, FillMode::Write);
        ++ownFillTriangles_;
    }
    fanPicture_->show(true);
    plainKnown_ = false;
    return true;
}

bool Painter::groundArea(const CameraProjection& camera, glm::vec2& lo, glm::vec2& hi) const {
    // The world rectangle the screen shows on the plane z = 0, seen along the camera's axis.
    const glm::mat4 screenToWorld = glm::inverse(camera.worldToScreen);
    lo = glm::vec2(1e30f);
    hi = glm::vec2(-1e30f);
    for (int corner = 0; corner < 4; ++corner) {
        const float sx = (corner & 1) ? viewport_.logicalWidth : 0;
        const float sy = (corner & 2) ? viewport_.logicalHeight : 0;
        const glm::vec4 w = screenToWorld * glm::vec4(sx, sy, 0, 1);
        lo = glm::min(lo, glm::vec2(w));
        hi = glm::max(hi, glm::vec2(w));
    }
    return hi.x > lo.x && hi.y > lo.y && hi.x - lo.x <= 1e6f && hi.y - lo.y <= 1e6f;
}

bool Painter::groundCovers(const CameraProjection& camera, float tileSize) const {
    glm::vec2 lo, hi;
    return tileSize > 0 && shake_.x == 0 && shake_.y == 0 && groundArea(camera, lo, hi);
}

void Painter::ground(const CameraProjection& camera, const Color& a, const Color& b, float tileSize) {
    if (tileSize <= 0) return;
    glm::vec2 lo, hi;
    if (!groundArea(camera, lo, hi)) return;
    while ((hi.x - lo.x) * (hi.y - lo.y) / (tileSize * tileSize) > 600) tileSize *= 2;
    const int x0 = static_cast<int>(std::floor(lo.x / tileSize)),
              x1 = static_cast<int>(std::ceil(hi.x / tileSize));
    const int y0 = static_cast<int>(std::floor(lo.y / tileSize)),
              y1 = static_cast<int>(std::ceil(hi.y / tileSize));
    const SDL_Color ca = toSdlColor(a), cb = toSdlColor(b);
    auto cornerAt = [&](int tx, int ty) {
        const float wx = static_cast<float>(tx) * tileSize, wy = static_cast<float>(ty) * tileSize;
        return toOutput(glm::vec2(camera.project({wx, wy, 0})));
    };
    if (field_ && ca.a == 255 && cb.a == 255) {
        // Opaque tiles square to the screen that reach past all its edges hide the field's picture
        // whole (tiles share their corners, so no pixel between them is left out): it need not be
        // cleared first.
        const glm::vec2 p00 = cornerAt(x0, y0), p10 = cornerAt(x1, y0), p01 = cornerAt(x0, y1),
                        p11 = cornerAt(x1, y1);
        const bool square = p00.x == p01.x && p10.x == p11.x && p00.y == p10.y && p01.y == p11.y;
        const bool near = std::abs(p00.x) < 1e6f && std::abs(p00.y) < 1e6f && std::abs(p11.x) < 1e6f &&
                          std::abs(p11.y) < 1e6f;
        if (square && near) {
            const int left = static_cast<int>(std::min(p00.x, p11.x)),
                      right = static_cast<int>(std::max(p00.x, p11.x));
            const int top = static_cast<int>(std::min(p00.y, p11.y)),
                      bottom = static_cast<int>(std::max(p00.y, p11.y));
            if (left <= field_->originX && right >= field_->originX + field_->width &&
                top <= field_->originY && bottom >= field_->originY + field_->height)
                fieldBlank_ = false;
        }
    }
    if (!field_) batch_.setTexture(nullptr, ca.a < 255 || cb.a < 255);
    for (int ty = y0; ty < y1; ++ty) {
        for (int tx = x0; tx < x1; ++tx) {
            const SDL_Color c = ((tx + ty) & 1) ? cb : ca;
            const glm::vec2 o[4] = {cornerAt(tx, ty), cornerAt(tx + 1, ty), cornerAt(tx + 1, ty + 1),
                                    cornerAt(tx, ty + 1)};
            if (field_) {
                fieldTriangle(o[0], o[1], o[2], c);
                fieldTriangle(o[0], o[2], o[3], c);
                continue;
            }
            int idx[4];
            for (int k = 0; k < 4; ++k) idx[k] = batch_.vertex(o[k].x, o[k].y, c);
            batch_.triangle(idx[0], idx[1], idx[2]);
            batch_.triangle(idx[0], idx[2], idx[3]);
        }
    }
}

void Painter::beginDepthGroup() {
    if (grouping_) endDepthGroup();
    grouping_ = true;
}

void Painter::endDepthGroup() {
    grouping_ = false;
    flushTriangles();
}

void Painter::mesh(const MeshView& m, const glm::mat4& world, const Color& tint,
                   const CameraProjection& camera) {
    if (!m.position || m.vertexCount < 3 || tint.a <= 0) return;
    const glm::mat4 toScreen = camera.worldToScreen * world;
    const glm::mat3 toView = glm::mat3(camera.view * world);
    // Normals follow the inverse transpose, so a squashed sphere is still lit as a sphere.
    const glm::mat3 normalToView = glm::transpose(glm::inverse(toView));
    const float mirrored = glm::determinant(toView) < 0 ? -1.0f : 1.0f;
    const glm::vec3 light = glm::normalize(glm::mat3(camera.view) * lighting_.towardLight);

    // Affine transforms written out: three rows of the matrix, no w.
    const glm::vec4 rx(toScreen[0][0], toScreen[1][0], toScreen[2][0], toScreen[3][0]);
    const glm::vec4 ry(toScreen[0][1], toScreen[1][1], toScreen[2][1], toScreen[3][1]);
    const glm::vec4 rz(toScreen[0][2], toScreen[1][2], toScreen[2][2], toScreen[3][2]);
    auto project = [&](const glm::vec3& p) {
        return glm::vec3(rx.x * p.x + rx.y * p.y + rx.z * p.z + rx.w,
                         ry.x * p.x + ry.y * p.y + ry.z * p.z + ry.w,
                         rz.x * p.x + rz.y * p.y + rz.z * p.z + rz.w);
    };
    for (std::size_t i = 0; i + 2 < m.vertexCount; i += 3) {
        glm::vec3 n;
        if (m.normal) {
            n = normalToView * m.at(m.normal, i);
        } else {
            // Counter-clockwise from outside; screen y is up like camera y, so this is the outward normal.
            n = glm::cross(toView * (m.at(m.position, i + 1) - m.at(m.position, i)),
                           toView * (m.at(m.position, i + 2) - m.at(m.position, i))) *
                mirrored;
        }
        // The camera looks along +z: a face whose outward normal points away from it is a back face,
        // dropped before anything else is computed for it.
        if (n.z >= 0) continue;
        const float len = glm::length(n);
        if (len < 1e-12f) continue;
        const glm::vec3 pa = project(m.at(m.position, i));
        const glm::vec3 pb = project(m.at(m.position, i + 1));
        const glm::vec3 pc = project(m.at(m.position, i + 2));
        const float shade = lighting_.ambient + lighting_.diffuse * std::max(0.0f, glm::dot(n / len, light));
        const Color base = m.color ? m.at(m.color, i) * tint : tint;
        const Color lit{base.r * shade, base.g * shade, base.b * shade, base.a};
        order_.push_back(DepthKey{farthestFirst((pa.z + pb.z + pc.z) * (1.0f / 3.0f)),
                                  static_cast<std::uint32_t>(tris_.size())});
        tris_.push_back(
            Tri{toOutput(glm::vec2(pa)), toOutput(glm::vec2(pb)), toOutput(glm::vec2(pc)), toSdlColor(lit)});
    }
    if (!grouping_) flushTriangles();
}

void Painter::flushTriangles() {
    if (tris_.empty()) return;
    // Back to front: the farthest triangle first, so nearer ones cover it; equal depths keep their
    // drawing order. Small keys are sorted, not the triangles, a byte at a time (each pass keeps the
    // order of the one before, so ties stay in drawing order); a byte all keys share is skipped.
    sorted_.resize(order_.size());
    for (int shift = 0; shift < 32; shift += 8) {
        std::array<std::uint32_t, 256> count{};
        for (const DepthKey& k : order_) ++count[(k.key >> shift) & 0xFF];
        if (count[(order_.front().key >> shift) & 0xFF] == order_.size()) continue;
        std::uint32_t at = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t n = c;
            c = at;
            at += n;
        }
        for (const DepthKey& k : order_) sorted_[count[(k.key >> shift) & 0xFF]++] = k;
        order_.swap(sorted_);
    }
    for (const DepthKey& k : order_) {
        const Tri& t = tris_[k.index];
        if (field_) {
            fieldTriangle(t.a, t.b, t.c, t.color);
            continue;
        }
        batch_.setTexture(nullptr, t.color.a < 255);
        const int a = batch_.vertex(t.a.x, t.a.y, t.color);
        const int b = batch_.vertex(t.b.x, t.b.y, t.color);
        const int c = batch_.vertex(t.c.x, t.c.y, t.color);
        batch_.triangle(a, b, c);
    }
    tris_.clear();
    order_.clear();
}

void Painter::billboard(const glm::vec3& world, float worldSize, const Color& color,
                        const CameraProjection& camera) {
    if (color.a <= 0 || worldSize <= 0) return;
    flushTriangles();  // over the triangles gathered so far
    const glm::vec2 s(camera.project(world));
    const float half = worldSize * camera.pixelsPerUnit() * 0.5f;
    const glm::vec2 tl = toOutput(s + glm::vec2(-half, half)), br = toOutput(s + glm::vec2(half, -half));
    if (field_) {
        // As the batch's quad: (tl, tr, br) and (tl, br, bl).
        const SDL_Color c = toSdlColor(color);
        fieldTriangle(tl, {br.x, tl.y}, br, c);
        fieldTriangle(tl, br, {tl.x, br.y}, c);
        return;
    }
    batch_.setTexture(nullptr, color.a < 1);
    batch_.quad(tl.x, tl.y, br.x, br.y, toSdlColor(color));
}

void Painter::image(const ImageDraw& im) {
    if (im.rect.width <= 0 || im.rect.height <= 0 || im.color.a <= 0) return;
    endField();  // over the field
    const SDL_Color c = toSdlColor(im.color);
    const Rotator turn(im.turn);
    batch_.setTexture(im.texture, c.a < 255 || (im.texture && !im.opaqueTexture));
    // A point of the image's unit square (s, t from the bottom-left) in output pixels, and as a vertex.
    auto screenAt = [&](float s, float t) {
        return toOutput(turn({im.rect.x + s * im.rect.width, im.rect.y + t * im.rect.height}));
    };
    auto vertexAt = [&](float s, float t) {
        const glm::vec2 o = screenAt(s, t);
        return batch_.vertex(o.x, o.y, c, im.u0 + s * (im.u1 - im.u0), im.v1 + t * (im.v0 - im.v1));
    };
    // A translucent plain colour goes through a picture of its own (SDL would make a surface for
    // each of its triangles): the same triangles, fanned from the first point.
    const bool throughPicture = !im.texture && c.a < 255;
    auto rectangle = [&](float s0, float t0, float s1, float t1) {
        if (s1 <= s0 || t1 <= t0) return;
        if (throughPicture) {
            const glm::vec2 corners[4] = {screenAt(s0, t0), screenAt(s1, t0), screenAt(s1, t1),
                                          screenAt(s0, t1)};
            if (fanThroughPicture(corners, 4, c)) return;
        }
        const int a = vertexAt(s0, t0), b = vertexAt(s1, t0), d = vertexAt(s1, t1), e = vertexAt(s0, t1);
        batch_.triangle(a, b, d);
        batch_.triangle(a, d, e);
    };
    // A full fill is the whole picture, whatever the method.
    const FillKind fill = im.fillAmount >= 1.0f ? FillKind::None : im.fill;
    switch (fill) {
        case FillKind::None:
            rectangle(0, 0, 1, 1);
            break;
        case FillKind::Horizontal: {
            const FillSpan span = linearFill(im.fillAmount, im.fillOrigin == 1);
            rectangle(span.lo, 0, span.hi, 1);
            break;
        }
        case FillKind::Vertical: {
            const FillSpan span = linearFill(im.fillAmount, im.fillOrigin == 1);
            rectangle(0, span.lo, 1, span.hi);
            break;
        }
        case FillKind::Radial: {
            const RadialOrigin origin = static_cast<RadialOrigin>(std::clamp(im.fillOrigin, 0, 3));
            const FillOutline outline = radialFill(im.fillAmount, origin, im.clockwise);
            if (outline.count < 3) return;
            if (throughPicture) {
                glm::vec2 points[maxFillPoints];
                for (std::size_t k = 0; k < outline.count; ++k)
                    points[k] = screenAt(outline.points[k].x, outline.points[k].y);
                if (fanThroughPicture(points, outline.count, c)) break;
            }
            int idx[maxFillPoints];
            for (std::size_t k = 0; k < outline.count; ++k)
                idx[k] = vertexAt(outline.points[k].x, outline.points[k].y);
            for (std::size_t k = 1; k + 1 < outline.count; ++k) batch_.triangle(idx[0], idx[k], idx[k + 1]);
            break;
        }
    }
}

void Painter::text(const TextDraw& t) {
    if (t.text.empty() || t.color.a <= 0 || !fonts_.loaded()) return;
    endField();  // over the field
    const int language = t.language >= 0 ? t.language : FontSet::guessLanguage(t.text, cjkLanguage_);
    const int face = fonts_.faceFor(t.text, language);
    const float scale = viewport_.scale;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(t.fontSize * scale)));
    if (pixelSize > 2048) return;
    const int wrapWidth = t.wrap ? std::max(1, static_cast<int>(std::lround(t.rect.width * scale))) : 0;
    const TextImage* img = texts_.get(t.text, face, pixelSize, wrapWidth, t.horizontal, t.bold);
    if (!img) return;
    flushTriangles();  // over the triangles gathered so far
    // The text's size in screen pixels, placed by its alignment inside the rectangle.
    const float w = static_cast<float>(img->width) / scale, h = static_cast<float>(img->height) / scale;
    float x = t.rect.x;
    if (t.horizontal == TextAlign::Center)
        x += (t.rect.width - w) * 0.5f;
    else if (t.horizontal == TextAlign::Right)
        x += t.rect.width - w;
    float y = t.rect.y + t.rect.height - h;  // top
    if (t.vertical == 1)
        y = t.rect.y + (t.rect.height - h) * 0.5f;
    else if (t.vertical == 2)
        y = t.rect.y;
    const SDL_Color c = toSdlColor(t.color);
    batch_.setTexture(img->texture);
    const Rotator turn(t.turn);
    if (!turn.active) {
        // Whole output pixels keep the glyphs sharp.
        glm::vec2 o = toOutput({x, y + h});
        o = {std::round(o.x), std::round(o.y)};
        batch_.quad(o.x, o.y, o.x + static_cast<float>(img->width), o.y + static_cast<float>(img->height), c);
        return;
    }
    const glm::vec2 corners[4] = {{x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int idx[4];
    for (int k = 0; k < 4; ++k) {
        const glm::vec2 o = toOutput(turn(corners[k]));
        idx[k] = batch_.vertex(o.x, o.y, c, uv[k][0], uv[k][1]);
    }
    batch_.triangle(idx[0], idx[1], idx[2]);
    batch_.triangle(idx[0], idx[2], idx[3]);
}

void Painter::label(const TextDraw& t) {
    TextDraw d = t;
    d.horizontal = TextAlign::Center;
    d.vertical = 1;
    // The text's rectangle is centred on the point; a wide one keeps it on one line.
    const float cx = t.rect.x + t.rect.width / 2;
    d.rect = ScreenRect{cx - 2000, t.rect.y, 4000, t.rect.height};
    const float off = std::max(1.0f, t.fontSize * 0.07f);
    TextDraw shadow = d;
    shadow.color = Color{0, 0, 0, 0.6f * t.color.a};
    shadow.rect.x += off;
    shadow.rect.y -= off;
    text(shadow);
    text(d);
}

}  // namespace engine::sdl
