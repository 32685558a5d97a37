// Two engines in one process (two harnesses in one test, a tool beside the game) keep apart: each
// scene has its own live colliders, cameras, renderers, labels, particle systems and canvases, and
// each engine its own component registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/world/camera.h"
#include "engine/world/collider.h"
#include "engine/world/draw_list.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/particles.h"
#include "engine/world/physics.h"
#include "engine/world/rigidbody.h"
#include "engine/world/text_label.h"

namespace {

struct Touches : engine::Component {
    std::vector<std::string> names;
    void onTriggerEnter(engine::Collider& other) override { names.push_back(other.object().name()); }
};

struct OnlyInFirst : engine::Component {};

/// A small world: a camera, a trigger pair that overlaps, a model, a label, sparks and a canvas with
/// one image, every name prefixed so a list that mixes the two engines shows it.
struct World {
    explicit World(const std::string& prefix)
        : engine(std::make_unique<engine::HeadlessBackend>()), prefix(prefix) {}

    void build() {
        engine::Scene& s = engine.scene();
        auto& cam = s.createObject(prefix + "camera");
        cam.setLayer("Battle");
        cam.addComponent<engine::Camera>().cullingLayer = "Battle";
        for (const char* name : {"player", "enemy"}) {
            auto& o = s.createObject(prefix + name);
            o.setLayer("Battle");
            o.setLocalPosition({0, 0, 10});
            o.addComponent<engine::BoxCollider>().setTrigger(true);
            o.addComponent<engine::Rigidbody>();
            o.addComponent<Touches>();
        }
        auto& model = s.createObject(prefix + "model");
        model.setLayer("Battle");
        model.setLocalPosition({1, 1, 10});
        model.addComponent<engine::MeshRenderer>().setPrimitives({engine::Primitive{}});
        model.addComponent<engine::TextLabel3D>().text = prefix;
        auto& sparks = model.addComponent<engine::ParticleSystem>();
        sparks.lifetime = 100;
        sparks.play();
        auto& ui = s.createObject(prefix + "canvas");
        ui.setLayer("UI");
        ui.addComponent<engine::Canvas>();
        auto& image = s.createObject(prefix + "image", &ui);
        image.addComponent<engine::RectTransform>().setSizeDelta({100, 100});
        image.addComponent<engine::Image>();
    }
    std::vector<std::string> touched(const char* name) {
        return engine.scene().findPath(prefix + name)->getComponent<Touches>()->names;
    }

    engine::Engine engine;
    std::string prefix;
};

TEST(TwoEngines, EachSceneSeesOnlyItsOwnLiveComponents) {
    World a("a.");
    a.build();
    World b("b.");  // current from here on
    b.build();
    a.engine.runFrames(1);
    b.engine.runFrames(1);

    // Both worlds put their pairs at the same place; each pair touches only its own.
    EXPECT_EQ(a.touched("player"), std::vector<std::string>{"a.enemy"});
    EXPECT_EQ(b.touched("player"), std::vector<std::string>{"b.enemy"});
    EXPECT_EQ(a.engine.physics().contactCount(), 1u);

    for (World* w : {&a, &b}) {
        SCOPED_TRACE(w->prefix);
        engine::Scene& s = w->engine.scene();
        const engine::SceneLiveLists& live = s.live();
        EXPECT_EQ(live.colliders.size(), 2u);
        EXPECT_EQ(live.meshRenderers.size(), 1u);
        EXPECT_EQ(live.labels.size(), 1u);
        EXPECT_EQ(live.particleSystems.size(), 1u);
        ASSERT_EQ(engine::Camera::allCameras(s).size(), 1u);
        EXPECT_EQ(engine::Camera::allCameras(s)[0]->object().name(), w->prefix + "camera");
        ASSERT_EQ(engine::Canvas::active(s).size(), 1u);
        EXPECT_EQ(&engine::Canvas::active(s)[0]->object().scene(), &s);

        engine::DrawList draw;
        engine::buildDrawList(s, *engine::Camera::allCameras(s)[0], draw);
        std::vector<std::string> labels;
        for (const engine::DrawItem& item : draw.items)
            if (item.kind == engine::DrawKind::Label) labels.emplace_back(item.text);
        EXPECT_EQ(labels, std::vector<std::string>{w->prefix});
        engine::UiDrawList ui;
        engine::buildUiDrawList(s, ui);
        ASSERT_EQ(ui.items.size(), 1u);
        EXPECT_EQ(ui.items[0].object->name(), w->prefix + "image");
    }

    // The pointer of one engine hits only its own canvas.
    EXPECT_EQ(a.engine.eventSystem().raycast({360, 640})->name(), "a.image");
    EXPECT_EQ(b.engine.eventSystem().raycast({360, 640})->name(), "b.image");

    // A scene torn down leaves the other's lists as they were.
    a.engine.scene().clear();
    EXPECT_EQ(a.engine.scene().live().colliders.size(), 0u);
    EXPECT_EQ(b.engine.scene().live().colliders.size(), 2u);
    EXPECT_EQ(engine::Camera::allCameras(b.engine.scene()).size(), 1u);
}

TEST(TwoEngines, EachEngineHasItsOwnComponentRegistry) {
    engine::Engine first(std::make_unique<engine::HeadlessBackend>());
    first.components().add<OnlyInFirst>("OnlyInFirst");
    engine::Engine second(std::make_unique<engine::HeadlessBackend>());

    // Both start with the engine's own components; what one program adds stays in its engine.
    EXPECT_NE(first.components().find("BoxCollider"), nullptr);
    EXPECT_NE(second.components().find("BoxCollider"), nullptr);
    EXPECT_NE(first.components().find("OnlyInFirst"), nullptr);
    EXPECT_EQ(second.components().find("OnlyInFirst"), nullptr);

    const std::string doc = R"({"name": "probe", "components": [{"type": "OnlyInFirst"}]})";
    EXPECT_TRUE(engine::Template::parse(doc, "probe.json", &first.resources(), first.components()));
    EXPECT_FALSE(engine::Template::parse(doc, "probe.json", &second.resources(), second.components()));
    // Each engine's store builds templates from its own registry.
    EXPECT_TRUE(first.resources().hasLoader<engine::Template>());
    EXPECT_TRUE(second.resources().hasLoader<engine::Template>());
}

}  // namespace
