#pragma once
// SdlFixture: a fresh engine on the real SDL backend for each test, with the offscreen video driver
// and the software renderer (set by the test target's environment), a fixed step and no sound, so
// the pictures are the same on every run and every machine.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "engine/backends/sdl/sdl_backend.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/world/camera.h"
#include "engine/world/mesh_renderer.h"

namespace fenroot::test {

class SdlFixture : public ::testing::Test {
  protected:
    /// What a test's window is opened with: half the design size (the renderer scales to any
    /// window), a fixed step and no sound.
    static engine::WindowRequest testWindow() {
        engine::WindowRequest request;
        request.width = 360;
        request.height = 640;
        request.fixedStep = 1.0 / 60.0;
        request.audio = false;
        return request;
    }
    void SetUp() override { open(testWindow()); }
    /// A fresh engine on a window opened with `request`, in place of the one before.
    void open(const engine::WindowRequest& request) {
        engine_.reset();
        backend_ = nullptr;
        auto backend = engine::sdl::SdlBackend::create(request);
        ASSERT_NE(backend, nullptr) << "the offscreen SDL driver should always give a window";
        backend_ = backend.get();
        engine_ = std::make_unique<engine::Engine>(std::move(backend));
    }
    void TearDown() override { engine_.reset(); }

    engine::Engine& eng() { return *engine_; }
    engine::sdl::SdlBackend& backend() { return *backend_; }
    engine::Scene& scene() { return engine_->scene(); }

    /// The field's camera as the game sets it up: the "Battle" layer, `size` units high (half the
    /// view), cleared to `clear`.
    void fieldCamera(engine::Color clear, float size = 5) {
        auto& cam = scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.setLayer("Battle");
        cam.setLocalPosition({0, 0, -10});
        auto& c = cam.addComponent<engine::Camera>();
        c.size = size;
        c.cullingLayer = "Battle";
        c.clearColor = clear;
    }
    /// A primitive on the field (the "Battle" layer): placed, turned, scaled, in one colour.
    engine::SceneObject& primitive(const char* name, engine::PrimitiveShape shape, glm::vec3 at,
                                   glm::vec3 turn, float scale, const char* hex) {
        auto& o = scene().createObject(name);
        o.setLayer("Battle");
        o.setLocalPosition(at);
        o.setLocalEulerAngles(turn);
        o.setLocalScale(glm::vec3(scale));
        engine::Primitive p;
        p.shape = shape;
        p.color = *engine::Color::fromHex(hex);
        o.addComponent<engine::MeshRenderer>().setPrimitives({p});
        return o;
    }
    /// The UI camera over it and a canvas stretched over the screen, as the game's start scene has
    /// them; returns the canvas to hang the test's UI under.
    engine::SceneObject& screenCanvas() {
        auto& uiCam = scene().createObject("UICamera");
        uiCam.setLayer("UI");
        uiCam.setLocalPosition({1000, 0, 0});
        auto& uc = uiCam.addComponent<engine::Camera>();
        uc.cullingLayer = "UI";
        uc.depth = 1;
        uc.clearColor = engine::Color::clear();
        auto& canvas = scene().createObject("Canvas");
        canvas.setLayer("UI");
        canvas.addComponent<engine::Canvas>();
        canvas.addComponent<engine::RectTransform>().stretch();
        return canvas;
    }

    /// Writes the screen to a PNG in the test's temporary folder and reads it back (RGBA32). The
    /// file name carries the process id: two builds' suites running at once share the folder.
    SDL_Surface* shoot(const std::string& name) {
        const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
        if (!backend_->saveScreenshot(*engine_, path)) return nullptr;
        lastShot_ = path;
        return readPng(path);
    }
    static SDL_Surface* readPng(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (!raw) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        return rgba;
    }
    const std::string& lastShot() const { return lastShot_; }

  private:
    engine::sdl::SdlBackend* backend_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::string lastShot_;
};

/// The RGBA of a pixel, y from the top as in the picture.
struct Rgba {
    int r, g, b, a;
};
inline Rgba pixelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace fenroot::test
