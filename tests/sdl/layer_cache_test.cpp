// The still layers of a full-screen panel come from a kept picture on the software renderer: after
// every kind of change (a layer's colour, its text, a closed layer, a resized window,
// lost render targets or textures) the frame drawn with the picture must be the very frame drawn
// without it, pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world/camera.h"
#include "engine/world/mesh_renderer.h"
#include "sdl/sdl_fixture.h"

namespace fenroot::test {
namespace {

using engine::Color;

class LayerCacheTest : public SdlFixture {
  protected:
    void SetUp() override {
        SdlFixture::SetUp();
        if (HasFatalFailure()) return;
        // A field under the panel, which the panel hides.
        fieldCamera(*Color::fromHex("#208030"));
        auto& canvas = screenCanvas();

        // The panel: an opaque background, two translucent glows, a caption in Han characters (its
        // face follows the game's language), a turning badge, a button over it.
        auto& bg = node(canvas, "bg", {0, 0}, {720, 1280});
        bg.addComponent<engine::Image>().color = *Color::fromHex("#241B57");
        glow_ = &node(canvas, "glow", {-120, 300}, {700, 700}).addComponent<engine::Image>();
        glow_->color = *Color::fromHex("#5B46C840");
        node(canvas, "glow2", {200, -300}, {640, 640}).addComponent<engine::Image>().color =
            *Color::fromHex("#2EC4B630");
        caption_ = &node(canvas, "caption", {0, 420}, {600, 90}).addComponent<engine::Text>();
        caption_->text = "战斗开始 直接";
        caption_->fontSize = 56;
        caption_->color = Color::white();
        badge_ = &node(canvas, "badge", {0, 0}, {200, 200});
        badge_->addComponent<engine::Image>().color = *Color::fromHex("#FFC23DE0");
        auto& button = node(canvas, "button", {0, -420}, {500, 150});
        button.addComponent<engine::Image>().color = *Color::fromHex("#FF4D5EC0");
    }

    engine::SceneObject& node(engine::SceneObject& parent, const char* name, glm::vec2 centre,
                              glm::vec2 size) {
        auto& o = scene().createObject(name, &parent);
        o.setLayer("UI");
        auto& rt = o.addComponent<engine::RectTransform>();
        rt.setOffsets(centre - size * 0.5f, centre + size * 0.5f);
        return o;
    }

    // The badge turns every frame, as a breathing button does: what lies under it may be kept, it
    // and what lies over it may not.
    void turnBadge() { badge_->setLocalEulerAngles({0, 0, turn_ += 7.0f}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            turnBadge();
            eng().runFrames(1);
        }
    }

    engine::sdl::LayerCache& cache() { return backend().sceneRenderer().layerCache(); }

    // The frame drawn with the kept picture, then the same frame drawn without it.
    void expectKeptEqualsFresh(const std::string& what) {
        turnBadge();  // the shot is a frame of its own: one where the badge moved, like the others
        SDL_Surface* kept = shoot("kept.png");
        ASSERT_NE(kept, nullptr);
        cache().setEnabled(false);
        SDL_Surface* fresh = shoot("fresh.png");
        cache().setEnabled(true);
        ASSERT_NE(fresh, nullptr);
        ASSERT_EQ(kept->h, fresh->h) << what;
        ASSERT_EQ(kept->w, fresh->w) << what;
        int differing = 0;
        for (int y = 0; y < kept->h; ++y)
            differing += std::memcmp(static_cast<const Uint8*>(kept->pixels) + y * kept->pitch,
                                     static_cast<const Uint8*>(fresh->pixels) + y * fresh->pitch,
                                     static_cast<std::size_t>(kept->w) * 4) != 0;
        EXPECT_EQ(differing, 0) << what << ": rows that differ between the kept and the fresh frame";
        SDL_FreeSurface(kept);
        SDL_FreeSurface(fresh);
    }

    // What the renderer would show were the picture's texture lost: something that is no layer.
    void spoilPicture() {
        SDL_Renderer* r = backend().renderer();
        ASSERT_NE(cache().texture(), nullptr);
        ASSERT_EQ(SDL_SetRenderTarget(r, cache().texture()), 0);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 255, 0, 255, 255);
        SDL_RenderFillRect(r, nullptr);
        SDL_SetRenderTarget(r, nullptr);
    }

    void send(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_WINDOWEVENT) {
            e.window.event = windowEvent;
            e.window.windowID = SDL_GetWindowID(backend().window());
        }
        backend().handle(e, eng());
    }

    engine::Image* glow_ = nullptr;
    engine::Text* caption_ = nullptr;
    engine::SceneObject* badge_ = nullptr;
    float turn_ = 0;
};

TEST_F(LayerCacheTest, KeepsTheStillLayersAndDrawsThemOnceWhileNothingChanges) {
    ASSERT_TRUE(cache().enabled()) << "the tests run on the software renderer";
    frames(4);
    const std::size_t drawn = cache().redraws();
    EXPECT_GT(drawn, 0u) << "the panel's still layers should be kept as a picture";
    frames(5);
    EXPECT_EQ(cache().redraws(), drawn) << "a picture of layers that stood still was drawn again";
    expectKeptEqualsFresh("a steady panel");
}

TEST_F(LayerCacheTest, AFrameAfterAnyChangeIsTheFrameDrawnAfresh) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a glow's colour", [&] { glow_->color = *Color::fromHex("#FF800080"); }},
        {"a caption's text (a language switch)", [&] { caption_->text = "Start the battle"; }},
        {"a layer closed", [&] { glow_->object().setActive(false); }},
        {"a resized window",
         [&] {
             SDL_SetWindowSize(backend().window(), 450, 700);
             send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED);
         }},
        {"lost render targets",
         [&] {
             spoilPicture();
             send(SDL_RENDER_TARGETS_RESET);
         }},
        {"a lost device",
         [&] {
             spoilPicture();
             send(SDL_RENDER_DEVICE_RESET);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frames(4);
        ASSERT_GT(cache().redraws(), 0u);
        c.change();
        frames(1);
        expectKeptEqualsFresh(std::string("the first frame after ") + c.what);
        frames(4);
        expectKeptEqualsFresh(std::string("a settled frame after ") + c.what);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace fenroot::test
