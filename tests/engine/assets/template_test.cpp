// Templates: decoding every value kind, refs resolved per instance, nested templates with overrides,
// and a clear error naming file and field for each kind of broken template.
#include <gtest/gtest.h>

#include <array>

#include <fmt/format.h>

#include "asset_fixture.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "harness/engine_fixture.h"

namespace {

using namespace engine;

enum class Shape { Sphere, Box };
// The unnamed parameter only selects the overload for Shape. The names are the ones a template may
// write, and their order shows in the error for an unknown name: "known: sphere, box".
constexpr auto enumNames(Shape) {
    return std::array{EnumName<Shape>{"sphere", Shape::Sphere}, EnumName<Shape>{"box", Shape::Box}};
}

// An element of a struct list. Its sheet names the fields as strings, and the anchor makes sure
// that refs are also resolved inside list elements, not just directly on a component.
struct Part {
    Shape shape = Shape::Sphere;
    glm::vec3 position{0.0f};
    Ref<SceneObject> anchor;
    static void describe(PropertySheet<Part>& s) {
        s.field("shape", &Part::shape).field("position", &Part::position).field("anchor", &Part::anchor);
    }
};

// Has a field for every kind of value the tests decode: plain numbers and text, vectors, a colour,
// an enum, refs to nodes and components, lists, a map and an asset. The defaults differ from the
// values in kFull, so a field that was skipped shows up as a failed comparison.
struct Probe : Component {
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    Color color;
    Shape shape = Shape::Sphere;
    Ref<SceneObject> target;
    Ref<Probe> peer;
    std::vector<Ref<SceneObject>> targets;
    std::vector<Part> parts;
    std::map<std::string, std::string> states;
    std::shared_ptr<const Template> prefab;
    std::string setByOperation;
    // What onCreate saw: refs must already resolve when it runs.
    bool targetAtCreate = false;
    // Counts the runs of onCreate, so that a second run for the same instance can be noticed.
    int created = 0;

    // The prefix proves that the value came through this setter; a value stored directly would
    // lack it.
    void setCaption(std::string text) { setByOperation = "caption:" + text; }
    static void describe(PropertySheet<Probe>& s) {
        s.field("flag", &Probe::flag).field("count", &Probe::count).field("speed", &Probe::speed);
        s.field("label", &Probe::label)
            .field("v2", &Probe::v2)
            .field("v3", &Probe::v3)
            .field("v4", &Probe::v4);
        s.field("color", &Probe::color).field("shape", &Probe::shape).field("target", &Probe::target);
        s.field("peer", &Probe::peer).field("targets", &Probe::targets).field("parts", &Probe::parts);
        s.field("states", &Probe::states)
            .field("prefab", &Probe::prefab)
            .setter("caption", &Probe::setCaption);
    }

  protected:
    void onCreate() override {
        targetAtCreate = static_cast<bool>(target);
        ++created;
    }
};

// A component without described fields. It stands for "some other type" where a test needs a node
// that has no Probe or a component that is added beside one.
struct Plain : Component {};

// Registers the test components with the engine and makes the temporary directory the asset root,
// so a file written as "Prefabs/Bat.json" is loaded as "Prefabs/Bat".
class TemplateTest : public fenroot::test::EngineFixture {
  protected:
    TemplateTest() {
        engine::components().add<Probe>("Probe");
        engine::components().add<Plain>("Plain");
        eng().resources().setRoot(dir.path());
    }
    SceneObject* spawn(std::string_view path) { return instantiate(path, nullptr); }
    fenroot::test::TempDir dir;
};

// One template with a value for each field of Probe. The refs cover a node two levels down, a
// component on a child and the empty path for the root itself. They point at children that come
// later in the text, so they cannot be resolved while the components are being read. "Small" is a
// separate file that the test has to write as well.
constexpr std::string_view kFull = R"({
  "name": "Bat", "tag": "Enemy", "layer": "Battle", "active": true,
  "position": [1, 2, 3], "rotation": [0, 180, 0], "scale": [2, 2, 2],
  "components": [ { "type": "Probe", "flag": true, "count": -7, "speed": 2.5, "label": "蝙蝠",
      "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "color": "#FF000080", "shape": "box",
      "target": "Body/Wing", "peer": "Body", "targets": ["", "Body", "Body/Wing"],
      "parts": [ { "shape": "box", "position": [0, 1, 0], "anchor": "Body" } ],
      "states": { "idle": "anim/idle" }, "prefab": "Small", "caption": "hi" } ],
  "children": [
    { "name": "Body", "components": [ { "type": "Probe", "count": 1 } ],
      "children": [ { "name": "Wing", "active": false } ] },
    { "name": "Off", "components": [ { "type": "Plain", "enabled": false } ] } ] })";

// Makes two instances of the same template: the first is checked value by value, then both are
// checked for refs that stay within their own tree.
TEST_F(TemplateTest, DecodesEveryValueKindAndResolvesRefsInEachInstance) {
    dir.write("Prefabs/Bat.json", kFull);
    dir.write("Small.json", R"({"name": "Small"})");

    SceneObject* a = spawn("Prefabs/Bat");
    SceneObject* b = spawn("Prefabs/Bat");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Bat");
    EXPECT_EQ(a->tag(), "Enemy");
    EXPECT_EQ(a->layer(), "Battle");
    EXPECT_EQ(a->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(a->localEulerAngles(), glm::vec3(0, 180, 0));
    EXPECT_EQ(a->localScale(), glm::vec3(2));
    // The path lookup also finds inactive nodes, which this check depends on.
    EXPECT_FALSE(a->find("Body/Wing")->activeSelf());
    EXPECT_FALSE(a->find("Off")->component(0).enabled());

    auto* p = a->getComponent<Probe>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->typeName(), "Probe");
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "蝙蝠");
    EXPECT_EQ(p->v2, glm::vec2(1, 2));
    EXPECT_EQ(p->v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(p->v4, glm::vec4(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(p->color.r, 1.0f);
    // The last two digits of "#FF000080" are the alpha: hex 80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(p->color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->shape, Shape::Box);
    EXPECT_EQ(p->states.at("idle"), "anim/idle");
    ASSERT_TRUE(p->prefab);
    EXPECT_EQ(p->prefab->rootName(), "Small");
    EXPECT_EQ(p->setByOperation, "caption:hi");
    ASSERT_EQ(p->parts.size(), 1u);
    EXPECT_EQ(p->parts[0].shape, Shape::Box);
    EXPECT_EQ(p->parts[0].position, glm::vec3(0, 1, 0));

    // Each instance's refs point into that instance.
    for (SceneObject* root : {a, b}) {
        auto* probe = root->getComponent<Probe>();
        EXPECT_EQ(probe->target.get(), root->find("Body/Wing"));
        EXPECT_EQ(probe->peer.get(), root->find("Body")->getComponent<Probe>());
        ASSERT_EQ(probe->targets.size(), 3u);
        // The empty path stands for the node that carries the component, here the root.
        EXPECT_EQ(probe->targets[0].get(), root);
        EXPECT_EQ(probe->targets[2].get(), root->find("Body/Wing"));
        EXPECT_EQ(probe->parts[0].anchor.get(), root->find("Body"));
        // Recorded inside onCreate, so it shows the ref was in place by then and not merely
        // afterwards.
        EXPECT_TRUE(probe->targetAtCreate);
    }
    // The parsed template is shared, the trees are not.
    EXPECT_EQ(eng().resources().load<Template>("Prefabs/Bat"),
              eng().resources().load<Template>("Prefabs/Bat"));
    EXPECT_NE(a->find("Body"), b->find("Body"));
}

// Monster places Label as a child under the new name "lv" and changes it there. The Probe entry is
// merged into the Probe that Label brings: the count stays 1 from Label.json while the label comes
// from Monster.json. The Plain entry has no counterpart, so it is appended.
TEST_F(TemplateTest, NestedTemplateTakesOverridesAndKeepsItsOwnRefs) {
    dir.write("Label.json",
              R"({ "name": "Label", "components": [ { "type": "Probe", "count": 1, "target": "Text" } ],
                                 "children": [ { "name": "Text" } ] })");
    dir.write("Monster.json",
              R"({ "name": "Monster", "components": [ { "type": "Probe", "target": "lv/Text" } ],
        "children": [ { "template": "Label", "name": "lv", "position": [0, 2, 0],
                        "components": [ { "type": "Probe", "label": "Level 3" }, { "type": "Plain" } ],
                        "children": [ { "name": "Extra" } ] } ] })");

    SceneObject* m = spawn("Monster");
    ASSERT_TRUE(m);
    SceneObject* lv = m->find("lv");
    ASSERT_TRUE(lv);
    EXPECT_EQ(lv->localPosition(), glm::vec3(0, 2, 0));
    ASSERT_EQ(lv->componentCount(), 2u);  // the Probe was overridden, Plain was added
    auto* label = lv->getComponent<Probe>();
    EXPECT_EQ(label->count, 1);
    EXPECT_EQ(label->label, "Level 3");
    EXPECT_EQ(label->target.get(), lv->find("Text"));  // relative to the nested template's root
    ASSERT_EQ(lv->childCount(), 2u);
    // Children given at the place of use follow the template's own: Text is child 0 and Extra is
    // child 1.
    EXPECT_EQ(lv->child(1).name(), "Extra");
    // The outer template can point into the nested one, but has to use the name given at the place
    // of use: "lv/Text", not "Label/Text".
    EXPECT_EQ(m->getComponent<Probe>()->target.get(), lv->find("Text"));
}

// One broken document with the text its error must contain; what only labels the case in a failure
// report.
struct BrokenCase {
    const char* what;
    const char* json;
    const char* message;  // the error line must name the file and contain this
};

// The documents are all stored as Broken.json, and some entries rely on that: their messages begin
// with the file's name, and the "includes itself" entry nests "Broken". An entry's message must
// match exactly one error line. The step test further down runs through this table too, so a new
// entry is checked both ways.
const BrokenCase kBroken[] = {
    {"bad json", R"({"name": "x",)", "Broken.json: not a valid template"},
    {"no name", R"({"tag": "x"})", "Broken.json: a node needs a \"name\""},
    {"unknown key", R"({"name": "x", "colour": 1})", "Broken.json: colour: unknown key"},
    {"unknown type", R"({"name": "x", "components": [{"type": "Nope"}]})",
     "components[0](Nope).type: unknown component type \"Nope\""},
    {"unknown property", R"({"name": "x", "components": [{"type": "Probe", "sped": 1}]})",
     "components[0](Probe).sped: unknown property of Probe"},
    {"wrong value type",
     R"({"name": "x", "children": [{"name": "c", "components": [{"type": "Probe", "speed": "fast"}]}]})",
     "children[0](c).components[0](Probe).speed: expected a number, got a string"},
    {"short vector", R"({"name": "x", "position": [1, 2]})", "position: expected [x, y, z], got an array"},
    {"bad colour", R"({"name": "x", "components": [{"type": "Probe", "color": "red"}]})",
     "color: expected a colour"},
    {"bad enum", R"({"name": "x", "components": [{"type": "Probe", "shape": "cube"}]})",
     "shape: unknown name \"cube\" (known: sphere, box)"},
    {"int out of range", R"({"name": "x", "components": [{"type": "Probe", "count": 4294967296}]})",
     "count: integer out of range"},
    {"float out of range", R"({"name": "x", "scale": [1, 1e300, 1]})", "scale: number out of range"},
    {"bad struct field", R"({"name": "x", "components": [{"type": "Probe", "parts": [{"shap": "box"}]}]})",
     "parts[0].shap: unknown field"},
    {"broken ref path",
     R"({"name": "x", "components": [{"type": "Probe", "target": "Body/Wing"}], "children": [{"name": "Body"}]})",
     "components[0](Probe).target: no node at path \"Body/Wing\""},
    {"ref to a missing component",
     R"({"name": "x", "components": [{"type": "Probe", "peer": "Body"}], "children": [{"name": "Body", "components": [{"type": "Plain"}]}]})",
     "components[0](Probe).peer: the node at path \"Body\" has no Probe"},
    {"missing nested", R"({"name": "x", "children": [{"template": "Nowhere"}]})",
     "children[0].template: nested template \"Nowhere\" is missing or broken"},
    {"includes itself", R"({"name": "x", "children": [{"template": "Broken"}]})",
     "\"Broken\" includes itself"},
    {"refused asset path", R"({"name": "x", "components": [{"type": "Probe", "prefab": "../Small"}]})",
     "prefab: refused asset path"},
};

TEST_F(TemplateTest, BrokenTemplateYieldsNothingAndNamesFileAndField) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.what);
        // Every case uses the same path, so the store has to drop the result of the case before;
        // otherwise the new file would not be read.
        eng().resources().clear();
        dir.write("Broken.json", c.json);
        LogCapture log;
        EXPECT_EQ(eng().resources().load<Template>("Broken"), nullptr);
        // The lambda after << runs only when the check fails, and then prints the whole log in
        // place of a bare count.
        EXPECT_EQ(log.count(LogLevel::Error, c.message), 1u) << [&] {
            std::string all;
            for (auto& l : log.lines()) all += l.text + "\n";
            return all;
        }();
    }
}

// What an instance shows of itself, down the tree: enough to tell two loads of a template apart.
std::string describeTree(const SceneObject& o, const SceneObject& root) {
    auto vec = [](const glm::vec3& v) { return fmt::format("({},{},{})", v.x, v.y, v.z); };
    auto pathOf = [&root](const SceneObject* target) {
        std::string path;
        for (const SceneObject* at = target; at && at != &root; at = at->parent())
            path = at->name() + (path.empty() ? "" : "/") + path;
        return target ? "<" + path + ">" : std::string("<none>");
    };
    std::string out = fmt::format("{}|{}|{}|{}|{}{}{}[", o.name(), o.tag(), o.layer(), o.activeSelf(),
                                  vec(o.localPosition()), vec(o.localEulerAngles()), vec(o.localScale()));
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        const Component& c = o.component(i);
        out += fmt::format("{}:{};", c.typeName(), c.enabled());
        // Only a Probe has fields worth comparing; for other components the type and the enabled
        // flag are enough.
        if (const auto* p = dynamic_cast<const Probe*>(&c)) {
            out += fmt::format("{} {} {} {} {} {} {}", p->flag, p->count, p->speed, p->label, p->color.a,
                               static_cast<int>(p->shape), p->setByOperation);
            // peer refers to a component, so the path is taken from the object it sits on, after a
            // test that the ref is set.
            out += pathOf(p->target.get()) + pathOf(p->peer ? &p->peer->object() : nullptr);
            for (const auto& t : p->targets) out += pathOf(t.get());
            for (const auto& part : p->parts) out += vec(part.position) + pathOf(part.anchor.get());
            for (const auto& [k, v] : p->states) out += k + "=" + v;
            out += p->prefab ? p->prefab->rootName() : "-";
        }
    }
    // The root is passed down unchanged. With the child in its place, paths would be relative to a
    // different node at each level, and a ref that leaves the child's subtree would not stop at
    // the root.
    for (std::size_t i = 0; i < o.childCount(); ++i) out += describeTree(o.child(i), root);
    return out + "]";
}

// Puts the level in front of each line, so that the same text logged at another level counts as a
// difference. Comparing the two lists also compares the order.
std::vector<std::string> logTexts(const LogCapture& log) {
    std::vector<std::string> out;
    for (const LogLine& l : log.lines())
        out.push_back(fmt::format("{}:{}", static_cast<int>(l.level), l.text));
    return out;
}

// A load in steps gives what one load gives: the same tree, the same log lines, and the store keeps
// it. A big document takes many steps; a broken one says what one load says, in the same order.
TEST_F(TemplateTest, ALoadInStepsGivesWhatOneLoad) {
    // kFull and some broken documents name "Small"; without the file they would also log a missing
    // asset.
    dir.write("Small.json", R"({"name": "Small"})");
    struct Case {
        const char* what;
        std::string json;
        const char* message = nullptr;  // a broken template's error
        int minSteps = 0;               // fewer steps would have done more than a part a step
    };
    // The written-out cases aim at finding where a child begins and ends without parsing it:
    // brackets and escaped quotes inside strings, a repeated "children" key, children that are no
    // array, text after the end, and a string that never closes. A case without a message is
    // expected to load.
    std::vector<Case> cases = {
        {"every value kind", std::string(kFull)},
        {"a later key repeats an earlier one, strings with brackets and escapes",
         R"( {"name": "x", "components": [{"type": "Probe", "label": "a]}\"[{,"}], "name": "y",
              "children": [ {"name": "c0", "children": [{"name": "{[\u00e9]}"}]} , {"name": "c1"},
                            {"name": "c2", "position": [1e0, -2, 0.5]} ] } )"},
        {"no children", R"({"name": "x", "children": []})"},
        {"children that are no array", R"({"name": "x", "children": {"name": "y"}})",
         "children: expected an array"},
        {"children twice",
         R"({"name": "x", "children": [{"name": "a"}], "children": [{"name": "b"}, {"name": "c"}]})"},
        {"a child that is no JSON", R"({"name": "x", "children": [{"name": "a"}, {"name": "b",}]})",
         "not a valid template"},
        {"text after the root", R"({"name": "x", "children": [{"name": "a"}]} {})", "not a valid template"},
        {"an unterminated string", R"({"name": "x", "children": [{"name": "a}]})", "not a valid template"},
    };
    // A big child, taken apart in turn, whose children each name a template file of their own (and
    // have labels whose backslashes and quotes the taking apart must read right).
    std::string big = R"({"name": "big", "children": [)";
    // Thirty children of a little over 290 characters each, so the child as a whole is about 8.8
    // KB and takes more than one step of 4 KB to read. Each one names its own SmallN file, because
    // a file already in the cache would need no loading. The label ends in an escaped backslash
    // right before the closing quote: read as an escape of the quote, it would make the string run
    // on into the next child.
    for (int i = 0; i < 30; ++i) {
        dir.write("Small" + std::to_string(i) + ".json", R"({"name": "Small"})");
        big += (i ? "," : "") +
               fmt::format(R"({{"name": "g{}", "components": [{{"type": "Probe", "prefab": "Small{}", )"
                           R"("label": "{}"}}]}})",
                           i, i, std::string(200, 'x') + R"(\\\" [{ \\)");
    }
    big += "]}";
    // The big child stands between two small ones, so its index is 1, which is the index the error
    // below has to name.
    const std::string doc = R"({"name": "x", "children": [{"name": "a"}, )" + big + R"(, {"name": "b"}]})";
    // The file, its parts 4 KB a step, the root's own fields, a step per node that loaded a file,
    // the check.
    cases.push_back({"a big child whose children name files", doc, nullptr,
                     3 + 30 + static_cast<int>(doc.size() / 4096)});
    // Two faults in one document: an unknown key in g5 and a missing asset in g7. The lengths 12
    // and 8 are those of the replaced texts with their quotes. The step load must report both in
    // the order in which one load does.
    std::string brokenDeep = doc;
    brokenDeep.replace(brokenDeep.find(R"("name": "g5")"), 12, R"("name": "g5", "colour": 1)");
    brokenDeep.replace(brokenDeep.find(R"("Small7")"), 8, R"("Nowhere")");
    cases.push_back({"errors deep in a big child", brokenDeep, "children[1](big).children[5](g5).colour"});
    for (const BrokenCase& c : kBroken) cases.push_back({c.what, c.json, c.message});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("Broken.json", c.json);
        // Each of the two ways starts from an empty cache, so that both really read the file.
        eng().resources().clear();
        LogCapture onceLog;
        const auto once = eng().resources().load<Template>("Broken");
        // The lines are copied here because the log is cleared before the second load.
        const auto onceLines = logTexts(onceLog);
        if (c.message) {
            EXPECT_EQ(onceLog.count(LogLevel::Error, c.message), 1u);
        }
        onceLog.clear();

        eng().resources().clear();
        LogCapture stepsLog;
        TemplateLoad load(eng().resources(), "Broken", engine::components());
        // Starts at 1 because the call that returns true does not reach the loop's body: false,
        // false, true are three steps, counted as 1 + 2.
        int steps = 1;
        while (!load.step()) ++steps;
        EXPECT_EQ(logTexts(stepsLog), onceLines);
        // The pointers are equal, so the plain load returns the very object the steps produced
        // instead of parsing again. For a broken template both are null.
        EXPECT_EQ(load.result(), eng().resources().load<Template>("Broken"));
        // Stops the test when just one of the two ways loaded, since the code below dereferences
        // both results.
        ASSERT_EQ(static_cast<bool>(load.result()), static_cast<bool>(once));
        if (!once) continue;
        SceneObject* a = instantiate(*once, nullptr);
        SceneObject* b = instantiate(*load.result(), nullptr);
        // Each tree is described relative to its own root, which is what makes the two texts
        // comparable.
        EXPECT_EQ(describeTree(*b, *b), describeTree(*a, *a));
        // For the big document the limit is 3 + 30 + 2 = 35, as its length holds two whole blocks
        // of 4096, so at least 36 steps are needed. The other cases leave minSteps at 0 and are
        // not checked.
        if (c.minSteps > 0) {
            EXPECT_GT(steps, c.minSteps);
        }
    }
}

namespace {
// A ref may name a base class its targets list (Gauge), or Component; a type that only derives from
// Component is none of the others.
struct Gauge : Component {
    using RefBases = ComponentBases<Gauge>;
};
// Has no list of its own and inherits Gauge's, so it can be held by a ref to Gauge.
struct Dial : Gauge {};
// Derives from Dial but lists only itself and Gauge. Its own list hides the inherited one.
struct Needle : Dial {
    using RefBases = ComponentBases<Needle, Gauge>;
};
// One ref to a listed base, one to an exact type and one to Component, which takes every type.
struct Holder : Component {
    Ref<Gauge> gauge;
    Ref<Needle> needle;
    Ref<Component> any;
    static void describe(PropertySheet<Holder>& s) {
        s.field("gauge", &Holder::gauge).field("needle", &Holder::needle).field("any", &Holder::any);
    }
};
}  // namespace

// Each case stores one ref in a Holder and points it at the child "Part", whose single component
// has the given type. A Needle can be held as a Gauge, but a Dial cannot be held as a Needle, and
// Plain fits neither.
TEST_F(TemplateTest, ComponentRefsTakeTheBaseClassesATypeLists) {
    engine::components().add<Dial>("Dial");
    engine::components().add<Needle>("Needle");
    engine::components().add<Holder>("Holder");
    struct Case {
        const char* field;
        const char* type;  // of the component on the node the ref names
        bool loads;
    } const cases[] = {
        {"gauge", "Dial", true},    {"gauge", "Needle", true}, {"gauge", "Plain", false},
        {"needle", "Needle", true}, {"needle", "Dial", false}, {"any", "Plain", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " -> " + c.type);
        eng().resources().clear();
        // For the first case this gives a Holder with "gauge": "Part" and a child Part that has a
        // Dial. The file keeps its name from case to case, hence the clear above.
        dir.write("Held.json", std::string(R"({"name": "x", "components": [{"type": "Holder", ")") + c.field +
                                   R"(": "Part"}], "children": [{"name": "Part", "components": [{"type": ")" +
                                   c.type + R"("}]}]})");
        LogCapture log;
        SceneObject* root = spawn("Held");
        // Checks both outcomes: a ref that does not fit makes the whole template fail, so there is
        // no instance with an empty ref.
        ASSERT_EQ(root != nullptr, c.loads) << [&] {
            std::string all;
            for (auto& l : log.lines()) all += l.text + "\n";
            return all;
        }();
        if (!c.loads) {
            EXPECT_EQ(log.count(LogLevel::Error, "the node at path \"Part\" has no"), 1u);
            continue;
        }
        const Holder* h = root->getComponent<Holder>();
        Component* part = &root->find("Part")->component(0);
        const std::string field = c.field;
        const Component* held = field == "gauge"    ? h->gauge.get()
                                : field == "needle" ? h->needle.get()
                                                    : h->any.get();
        // Compares addresses: the ref must hold the very component on Part, not just one of the
        // right type.
        EXPECT_EQ(held, part);
    }
}

// A parser that recurses once per level could run out of stack on 100000 levels, so the depth has
// to be checked on the text beforehand. The expected message names the depth, which tells this
// refusal from an ordinary syntax error.
TEST_F(TemplateTest, DeepDocumentIsRefusedBeforeParsing) {
    std::string deep = R"({"name": "x", "children": [)";
    for (int i = 0; i < 100000; ++i) deep += R"({"name": "c", "children": [)";
    dir.write("Deep.json", deep);  // also unterminated: the depth is what refuses it first
    LogCapture log;
    EXPECT_EQ(eng().resources().load<Template>("Deep"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "Deep.json: not a valid template: nested deeper than"), 1u);
}

// A template nesting another, which nests another, ...: file name `prefix`N nests N+1, the last is plain.
// Each nests the next at the bottom of `depth` levels of children, the most a file can hold.
void writeChain(fenroot::test::TempDir& dir, const std::string& prefix, int files, int depth) {
    // With prefix "Fits" and 3 files, Fits0 nests Fits1, Fits1 nests Fits2, and Fits2 ends in a
    // plain leaf. The closing brackets are gathered along with the opening ones, so every document
    // is complete at whatever depth.
    for (int i = 0; i < files; ++i) {
        std::string doc, close;
        for (int d = 0; d < depth; ++d) {
            doc += R"({"name": "n", "children": [)";
            close += "]}";
        }
        doc += i + 1 < files ? R"({"template": ")" + prefix + std::to_string(i + 1) + R"("})"
                             : R"({"name": "leaf"})";
        dir.write(prefix + std::to_string(i) + ".json", doc + close);
    }
}

TEST_F(TemplateTest, NestingAcrossFilesHasACapAndTheErrorNamesTheChain) {
    // As deep as the cap allows, and as deep inside each file as a document may go: it loads and
    // instances (the stack holds under the sanitizers too).
    writeChain(dir, "Fits", static_cast<int>(Resources::maxNesting), 60);
    auto fits = eng().resources().load<Template>("Fits0");
    ASSERT_NE(fits, nullptr);
    SceneObject* root = instantiate(*fits, nullptr);
    ASSERT_NE(root, nullptr);
    // The outermost of the 60 levels is a node named "n"; the nested files only begin below the
    // last of them.
    EXPECT_EQ(root->name(), "n");

    // One file more is refused, with the chain that got there; a long chain fails the same way.
    for (int files : {static_cast<int>(Resources::maxNesting) + 1, 5000}) {
        // The second round reuses the names of the first, so the cached failures must go before
        // the longer chain is tried.
        eng().resources().clear();
        writeChain(dir, "Long", files, 1);
        LogCapture log;
        EXPECT_EQ(eng().resources().load<Template>("Long0"), nullptr);
        const std::string cap =
            "resources: \"Long32\" nests deeper than 32 files; nothing loaded (chain: Long0 -> Long1 -> ";
        // Counting from 0, Long0 to Long31 are the 32 files allowed and Long32 is the 33rd. The
        // chain of 5000 stops at the same file with the same message, so its length makes no
        // difference. The start and the end of the line are checked separately to leave out the
        // long middle.
        EXPECT_EQ(log.count(LogLevel::Error, cap), 1u) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_EQ(log.count(LogLevel::Error, "Long30 -> Long31 -> Long32)"), 1u);
        // The loads above it fail as broken, each naming the nested file.
        EXPECT_EQ(log.count(LogLevel::Error, "Long0.json: children[0].template: nested template \"Long1\""),
                  1u);
    }
}

// An asset that is not there leaves its field empty and the instance is still made, unlike a
// nested template that is missing or an asset path that is refused, which both fail the whole
// load. The warning still names the file, component and field.
TEST_F(TemplateTest, MissingAssetInAPropertyIsAWarningNotAFailure) {
    dir.write("Holder.json", R"({"name": "h", "components": [{"type": "Probe", "prefab": "Gone"}]})");
    LogCapture log;
    SceneObject* h = spawn("Holder");
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->getComponent<Probe>()->prefab);
    EXPECT_EQ(
        log.count(LogLevel::Warning, "Holder.json: components[0](Probe).prefab: asset \"Gone\" is missing"),
        1u);
}

// Makes the same template once without a parent and once under an object of the scene.
TEST_F(TemplateTest, InstancesUnderAParentAndRunsLifecycleOnce) {
    dir.write("Kid.json", R"({"name": "kid", "components": [{"type": "Probe"}]})");
    SceneObject& holder = scene().createObject("holder");
    SceneObject* kid = spawn("Kid");
    SceneObject* under = instantiate("Kid", &holder);
    ASSERT_TRUE(kid && under);
    EXPECT_EQ(kid->parent(), nullptr);
    EXPECT_EQ(under->parent(), &holder);
    // Two frames, so that an onCreate that ran again on a later frame would raise the count above
    // 1.
    frames(2);
    EXPECT_EQ(under->getComponent<Probe>()->created, 1);
    // A path without a file gives a null instance, so callers have to test the result.
    EXPECT_EQ(spawn("Nothing"), nullptr);
}

}  // namespace
