#pragma once
// GeometryBatch: collects a frame's triangles and hands them to SDL_RenderGeometry in as few calls as
// the textures allow (one call per run of triangles that share a texture). The vertex and index
// buffers keep their capacity from frame to frame, so a steady frame allocates nothing.
#include <SDL.h>

#include <vector>

#include "engine/core/color.h"

namespace engine::sdl {

inline SDL_Color toSdlColor(const Color& c) {
    auto channel = [](float v) {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<Uint8>(v * 255.0f + 0.5f);
    };
    return SDL_Color{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

class GeometryBatch {
  public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {
        vertices_.reserve(16384);
        indices_.reserve(32768);
    }

    /// Triangles added from now on use `texture` (nullptr: untextured), blended with what is below
    /// or, for opaque ones, written over it (much cheaper in the software renderer). A change flushes
    /// first.
    void setTexture(SDL_Texture* texture, bool blend = true) {
        if (texture == texture_ && blend == blend_) return;
        flush();
        texture_ = texture;
        blend_ = blend;
    }

    /// Appends a vertex in output pixels; returns its index for addTriangle.
    int vertex(float x, float y, SDL_Color color, float u = 0, float v = 0) {
        vertices_.push_back(SDL_Vertex{SDL_FPoint{x, y}, color, SDL_FPoint{u, v}});
        return static_cast<int>(vertices_.size()) - 1;
    }
    void triangle(int a, int b, int c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    /// An axis-aligned rectangle in output pixels with its texture rectangle.
    void quad(float x0, float y0, float x1, float y1, SDL_Color color, float u0 = 0, float v0 = 0,
              float u1 = 1, float v1 = 1) {
        const int a = vertex(x0, y0, color, u0, v0);
        const int b = vertex(x1, y0, color, u1, v0);
        const int c = vertex(x1, y1, color, u1, v1);
        const int d = vertex(x0, y1, color, u0, v1);
        triangle(a, b, c);
        triangle(a, c, d);
    }

    /// Sends what is pending to the renderer.
    void flush() {
        if (capture_ && !indices_.empty()) {
            const int base = static_cast<int>(capture_->vertices.size());
            capture_->vertices.insert(capture_->vertices.end(), vertices_.begin(), vertices_.end());
            for (int i : indices_) capture_->indices.push_back(base + i);
        }
        if (!indices_.empty()) {
            const SDL_BlendMode mode = blend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
            if (texture_)
                SDL_SetTextureBlendMode(texture_, mode);
            else
                SDL_SetRenderDrawBlendMode(renderer_, mode);
            SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                               indices_.data(), static_cast<int>(indices_.size()));
            ++drawCalls_;
            ++sent_;
            triangles_ += indices_.size() / 3;
        }
        vertices_.clear();
        indices_.clear();
    }

    /// Statistics since the last resetStats (the benchmark and tests read them).
    int drawCalls() const { return drawCalls_; }
    std::size_t triangles() const { return triangles_; }
    void resetStats() {
        drawCalls_ = 0;
        triangles_ = 0;
    }
    SDL_Renderer* renderer() const { return renderer_; }
    /// Calls sent to the renderer since the batch was made (never reset), and whether triangles
    /// wait to be sent: together they tell whether anything was drawn since a moment.
    std::size_t sent() const { return sent_; }
    bool pending() const { return !indices_.empty(); }

    /// Every triangle sent from now on is also appended here (nullptr stops it): the benchmark
    /// replays a frame's triangles in one call to compare against.
    struct Capture {
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    void setCapture(Capture* capture) { capture_ = capture; }

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    bool blend_ = true;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    std::size_t triangles_ = 0;
    std::size_t sent_ = 0;
    Capture* capture_ = nullptr;
};

}  // namespace engine::sdl
