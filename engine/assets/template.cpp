#include "engine/assets/template.h"

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

constexpr std::string_view nodeKeys[] = {"name",     "tag",   "layer",      "active",   "position",
                                         "rotation", "scale", "components", "children", "template"};

std::string knownNodeKeys() {
    std::string out;
    for (auto k : nodeKeys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

bool isNodeKey(std::string_view key) {
    for (auto k : nodeKeys)
        if (k == key) return true;
    return false;
}

class Parser {
  public:
    Parser(DecodeContext& ctx, const ComponentRegistry& registry) : ctx_(ctx), registry_(registry) {}

    bool node(const Json& j, TemplateNode& out) {
        if (!j.is_object()) {
            ctx_.error(std::string("expected a node object, got ") + std::string(json::kindName(j)));
            return false;
        }
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!isNodeKey(it.key())) {
                FieldScope scope(ctx_, it.key());
                ctx_.error("unknown key (known: " + knownNodeKeys() + ")");
                ok = false;
            }

        if (auto t = j.find("template"); t != j.end()) {
            FieldScope scope(ctx_, "template");
            std::string path;
            if (!PropertyCodec<std::string>::decode(*t, path, ctx_)) return false;
            out.nested = ctx_.resources() ? ctx_.resources()->load<Template>(path) : nullptr;
            if (!out.nested) {
                ctx_.error("nested template \"" + path + "\" is missing or broken");
                ok = false;
            }
        }
        if (auto n = j.find("name"); n != j.end()) {
            FieldScope scope(ctx_, "name");
            ok &= PropertyCodec<std::string>::decode(*n, out.name, ctx_);
        } else if (!j.contains("template")) {
            ctx_.error("a node needs a \"name\"");
            ok = false;
        }
        ok &= optional(j, "tag", out.tag);
        ok &= optional(j, "layer", out.layer);
        ok &= optional(j, "active", out.active);
        ok &= optional(j, "position", out.position);
        ok &= optional(j, "rotation", out.rotation);
        ok &= optional(j, "scale", out.scale);

        if (auto cs = j.find("components"); cs != j.end()) {
            if (!cs->is_array()) {
                FieldScope scope(ctx_, "components");
                ctx_.error(std::string("expected an array, got ") + std::string(json::kindName(*cs)));
                ok = false;
            } else {
                for (std::size_t i = 0; i < cs->size(); ++i) ok &= component((*cs)[i], i, out.components);
            }
        }
        if (auto ch = j.find("children"); ch != j.end()) {
            if (!ch->is_array()) {
                FieldScope scope(ctx_, "children");
                ctx_.error(std::string("expected an array, got ") + std::string(json::kindName(*ch)));
                ok = false;
            } else {
                out.children.resize(ch->size());
                for (std::size_t i = 0; i < ch->size(); ++i) {
                    const Json& c = (*ch)[i];
                    std::string label = "children[" + std::to_string(i) + "]";
                    if (c.is_object()) {
                        if (auto n = c.find("name"); n != c.end() && n->is_string())
                            label.append("(").append(n->get_ref<const std::string&>()).append(")");
                    }
                    FieldScope scope(ctx_, std::move(label));
                    ok &= node(c, out.children[i]);
                }
            }
        }
        return ok;
    }

  private:
    template <class T>
    bool optional(const Json& j, const char* key, std::optional<T>& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        FieldScope scope(ctx_, key);
        T value{};
        if (!PropertyCodec<T>::decode(*it, value, ctx_)) return false;
        out = std::move(value);
        return true;
    }

    bool component(const Json& j, std::size_t index, std::vector<TemplateComponent>& out) {
        std::string label = "components[" + std::to_string(index) + "]";
        if (!j.is_object()) {
            FieldScope scope(ctx_, label);
            ctx_.error(std::string("expected a component object, got ") + std::string(json::kindName(j)));
            return false;
        }
        auto t = j.find("type");
        if (t == j.end() || !t->is_string()) {
            FieldScope scope(ctx_, label);
            ctx_.error("a component needs a \"type\" string");
            return false;
        }
        const std::string& typeName = t->get_ref<const std::string&>();
        FieldScope scope(ctx_, label + "(" + typeName + ")");
        TemplateComponent c;
        c.type = registry_.find(typeName);
        if (!c.type) {
            FieldScope typeScope(ctx_, "type");
            ctx_.error("unknown component type \"" + typeName + "\"");
            return false;
        }
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type") continue;
            FieldScope field(ctx_, it.key());
            if (it.key() == "enabled") {
                bool enabled = true;
                if (PropertyCodec<bool>::decode(it.value(), enabled, ctx_))
                    c.enabled = enabled;
                else
                    ok = false;
                continue;
            }
            if (auto p = c.type->decode(it.key(), it.value(), ctx_))
                c.properties.push_back(std::move(p));
            else
                ok = false;
        }
        out.push_back(std::move(c));
        return ok;
    }

    DecodeContext& ctx_;
    const ComponentRegistry& registry_;
};

const std::string& effectiveName(const TemplateNode& n) {
    return n.name.empty() && n.nested ? n.nested->rootName() : n.name;
}

// The child of `node` an instance's find() would reach by `name`: the nested root's children come
// first, then the node's own.
const TemplateNode* childNamed(const TemplateNode& node, std::string_view name) {
    if (node.nested)
        if (const TemplateNode* c = childNamed(node.nested->root(), name)) return c;
    for (const TemplateNode& c : node.children)
        if (effectiveName(c) == name) return &c;
    return nullptr;
}

const TemplateNode* nodeAt(const TemplateNode& root, std::string_view path) {
    const TemplateNode* node = &root;
    while (!path.empty() && node) {
        const auto slash = path.find('/');
        node = childNamed(*node, path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

// Whether an instance of the node will carry a component that can be taken for `wanted` (its own
// entries, or its nested root's).
bool nodeHasComponent(const TemplateNode& node, std::type_index wanted) {
    for (const TemplateComponent& c : node.components)
        if (c.type->isA(wanted)) return true;
    return node.nested && nodeHasComponent(node.nested->root(), wanted);
}

struct Pending {
    Component* target;
    const PreparedProperty* property;
    std::size_t ctx;  // index into Builder::contexts (which may grow while building)
};

// The working lists of one instancing. They are kept between instancings (one set per nesting
// depth: a component's onCreate may instance another template), so instancing a template again
// allocates nothing for them.
struct Scratch {
    std::vector<InstanceContext> contexts;
    std::vector<Pending> pending;
};

struct Builder {
    Scene& scene;
    std::vector<InstanceContext>& contexts;
    std::vector<Pending>& pending;

    SceneObject* build(const TemplateNode& n, SceneObject* parent, std::size_t ctx) {
        SceneObject* obj;
        if (n.nested) {
            contexts.emplace_back(nullptr, &n.nested->file());
            obj = build(n.nested->root(), parent, contexts.size() - 1);
            if (!n.name.empty()) obj->setName(n.name);
        } else {
            obj = &scene.createObject(n.name, parent);
        }
        if (!contexts[ctx].root()) contexts[ctx].setRoot(obj);
        if (n.tag) obj->setTag(*n.tag);
        if (n.layer) obj->setLayer(*n.layer);
        if (n.position) obj->setLocalPosition(*n.position);
        if (n.rotation) obj->setLocalEulerAngles(*n.rotation);
        if (n.scale) obj->setLocalScale(*n.scale);
        const std::size_t nestedComponents = obj->componentCount();
        for (const TemplateComponent& tc : n.components) {
            Component* target = nullptr;
            for (std::size_t i = 0; i < nestedComponents && !target; ++i)
                if (tc.type->matches(obj->component(i))) target = &obj->component(i);
            if (!target) target = &obj->attach(tc.type->create(), false);
            if (tc.enabled) target->setEnabled(*tc.enabled);
            for (const auto& p : tc.properties) pending.push_back({target, p.get(), ctx});
        }
        for (const TemplateNode& child : n.children) build(child, obj, ctx);
        if (n.active) obj->setActive(*n.active);
        return obj;
    }
};

}  // namespace

const std::string& Template::rootName() const {
    return effectiveName(root_);
}

std::shared_ptr<const Template> Template::parse(std::string_view text, std::string file, Resources* store,
                                                const ComponentRegistry& registry) {
    std::string error;
    auto doc = json::parse(text, &error);
    if (!doc) {
        log::error("{}: not a valid template: {}", file, error);
        return nullptr;
    }
    auto result = std::make_shared<Template>();
    result->file_ = file;
    DecodeContext ctx(std::move(file), store);
    Parser parser(ctx, registry);
    const bool ok = parser.node(*doc, result->root_);
    if (!ok || ctx.failed()) return nullptr;
    for (const auto& use : ctx.nodePaths()) {
        const TemplateNode* node = nodeAt(result->root_, use.path);
        if (!node) {
            log::error("{}: {}: no node at path \"{}\"", result->file_, use.field, use.path);
            return nullptr;
        }
        if (use.wanted && !nodeHasComponent(*node, *use.wanted)) {
            const std::string_view wanted = use.wanted ? registry.nameOf(*use.wanted) : std::string_view{};
            log::error("{}: {}: the node at path \"{}\" has no {}", result->file_, use.field, use.path,
                       wanted.empty() ? "component of the wanted type" : wanted);
            return nullptr;
        }
    }
    // Everything an instance needs is decoded: the document goes (templates live for the whole run).
    return result;
}

std::shared_ptr<const Template> Template::parse(std::string_view text, std::string file, Resources* store) {
    return parse(text, std::move(file), store, components());
}

std::shared_ptr<const Template> Template::load(const LoadRequest& request,
                                               const ComponentRegistry& registry) {
    auto text = request.readText();
    if (!text) return nullptr;
    return parse(*text, request.displayName(), &request.store, registry);
}

SceneObject* instantiate(const Template& prefab, Scene& scene, SceneObject* parent) {
    static std::vector<std::unique_ptr<Scratch>> scratches;
    static std::size_t depth = 0;
    if (scratches.size() <= depth) scratches.push_back(std::make_unique<Scratch>());
    Scratch& work = *scratches[depth];
    work.contexts.clear();
    work.pending.clear();
    SceneObject* root = nullptr;
    {
        struct Nesting {
            std::size_t& depth;
            ~Nesting() { --depth; }
        } nesting{++depth};
        Builder b{scene, work.contexts, work.pending};
        work.contexts.emplace_back(nullptr, &prefab.file());
        root = b.build(prefab.root(), parent, 0);
        for (const Pending& p : work.pending) p.property->apply(*p.target, work.contexts[p.ctx]);
    }
    // The lists are free again: what onCreate instances may use them.
    root->createTree();
    return root;
}

SceneObject* instantiate(const Template& prefab, SceneObject* parent) {
    return instantiate(prefab, parent ? parent->scene() : engine::scene(), parent);
}

SceneObject* instantiate(std::string_view path, SceneObject* parent) {
    auto prefab = resources().load<Template>(path);
    if (!prefab) return nullptr;
    return instantiate(*prefab, parent);
}

}  // namespace engine
