/*
 * Builds a two-camera scene by hand: one camera for the battle layer, one for the UI layer, and a
 * canvas holding a single line of text. Layers tie it together, since the text and its canvas
 * carry the name that the second camera culls by.
 */
#include "app/fallback_scene.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world/camera.h"

namespace fenroot::app {

void buildFallbackScene(engine::Engine& eng) {
    engine::Scene& scene = eng.scene();
    auto& battle = scene.createObject("Main Camera");
    battle.setTag("MainCamera");
    battle.setLayer("Battle");
    battle.setLocalPosition({0, 0, -10});
    auto& cam = battle.addComponent<engine::Camera>();
    cam.cullingLayer = "Battle";
    cam.clearColor = *engine::Color::fromHex("#1E2630");

    // Depth 1 and a clear colour with no paint let the message lie over the first camera's dark
    // background.
    auto& ui = scene.createObject("UICamera");
    ui.setLayer("UI");
    ui.setLocalPosition({1000, 0, 0});
    auto& uiCam = ui.addComponent<engine::Camera>();
    uiCam.cullingLayer = "UI";
    uiCam.depth = 1;
    uiCam.clearColor = engine::Color::clear();

    auto& canvas = scene.createObject("Canvas");
    canvas.setLayer("UI");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::RectTransform>().stretch();
    auto& line = scene.createObject("Message", &canvas);
    line.setLayer("UI");
    auto& rt = line.addComponent<engine::RectTransform>();
    // The two corners span a box 640 wide and 240 high, room for both lines at size 30.
    rt.setOffsets({-320, -120}, {320, 120});
    auto& text = line.addComponent<engine::Text>();
    text.text = "Fenroot could not load its start scene.\nCheck the assets folder (--assets DIR).";
    text.fontSize = 30;
    text.color = *engine::Color::fromHex("#F0E6C8");
}

}  // namespace fenroot::app
