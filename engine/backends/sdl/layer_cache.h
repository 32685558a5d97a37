#pragma once
// LayerCache: the bottom of a full-screen UI kept as a picture. A panel that covers the screen
// (the home screen, the settlement, the settings) is mostly large still layers: an opaque
// background, translucent glows and patterns, pictures of text. The software renderer blends every
// one of those pixels again each frame; once they have stood still for a frame they are drawn once
// into a texture the size of the output and copied from it (an opaque copy) until one of them
// changes. Everything above the first layer that moves (a turning model, a breathing button) is
// drawn as before, over the copy.
//
// What the picture shows is identified by a fingerprint of each layer's drawing (rectangle, turn,
// colour, picture, texture, fill, text and its style) and of the frame (viewport, output size, the
// Han face in use): a layer that changes, opens or closes, a language switch, a resized window all
// give another fingerprint and the picture is drawn again. `forget()` drops it outright (the
// renderer lost its targets or its textures). Main thread only.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::sdl {

/// A running 64-bit FNV-1a hash over the bytes of plain values.
class Fingerprint {
  public:
    template <class T>
    requires std::is_trivially_copyable_v<T> Fingerprint& add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        return addBytes(bytes, sizeof(T));
    }
    Fingerprint& add(std::string_view text) {
        add(text.size());
        return addBytes(text.data(), text.size());
    }
    Fingerprint& addBytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
        return *this;
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

class LayerCache {
  public:
    explicit LayerCache(SDL_Renderer* renderer);
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    /// Off: every frame is drawn in full (and the picture is dropped).
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    /// Drops the picture: the next frame draws it again.
    void forget();

    /// This frame's layers from the cover up: `layers[i]` is the fingerprint of the i-th, 0 for one
    /// that can never be kept (a 3D model). Returns how many of them, from the first, the picture
    /// is to hold: layers that are the same as last frame, at least two of them (below that a copy
    /// costs as much as drawing). 0: draw them all.
    std::size_t settledLayers(const std::vector<std::uint64_t>& layers, std::uint64_t frame);
    /// Whether the picture already holds exactly the first `count` layers of this frame.
    bool holds(std::size_t count) const { return valid_ && count == count_ && key_ == pendingKey_; }
    /// Makes the picture's texture current as the render target, cleared to black and clipped to `screen`,
    /// for drawing the first `count` layers into it (the first one covers the screen); false (the cache turns
    /// itself off, logged) when the renderer cannot. Finish with `endDrawing()`.
    bool beginDrawing(std::size_t count, const SDL_Rect& screen);
    void endDrawing();
    /// Copies the picture's `screen` area to the output (opaque, no blending).
    void show(const SDL_Rect& screen);

    SDL_Texture* texture() const { return texture_; }
    /// Times the picture was drawn (tests and the benchmark read it).
    std::size_t redraws() const { return redraws_; }

  private:
    bool ensureTexture();

    SDL_Renderer* renderer_;
    bool enabled_ = true;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    std::size_t count_ = 0;
    std::uint64_t key_ = 0;
    std::uint64_t pendingKey_ = 0;
    std::vector<std::uint64_t> last_;  // last frame's layer fingerprints
    std::uint64_t lastFrame_ = 0;
    std::size_t redraws_ = 0;
};

}  // namespace engine::sdl
