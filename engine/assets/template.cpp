#include "engine/assets/template.h"

#include <array>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/files.h"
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
        bool ok = true;
        if (!header(j, out, ok)) return false;
        if (auto ch = j.find("children"); ch != j.end()) {
            if (!ch->is_array()) {
                FieldScope scope(ctx_, "children");
                ctx_.error(std::string("expected an array, got ") + std::string(json::kindName(*ch)));
                ok = false;
            } else {
                out.children.resize(ch->size());
                for (std::size_t i = 0; i < ch->size(); ++i) ok &= child((*ch)[i], i, out.children[i]);
            }
        }
        return ok;
    }

    /// Everything of a node but its children; `ok` turns false on any error. False when the node
    /// cannot be read further (its children are then not read either).
    bool header(const Json& j, TemplateNode& out, bool& ok) {
        if (!j.is_object()) {
            ctx_.error(std::string("expected a node object, got ") + std::string(json::kindName(j)));
            return false;
        }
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
        return true;
    }

    /// The node's child number `index`, read into `out`.
    bool child(const Json& c, std::size_t index, TemplateNode& out) {
        FieldScope scope(ctx_, childLabel(c, index));
        return node(c, out);
    }

    /// "children[1](Body)": how errors name a child.
    static std::string childLabel(const Json& c, std::size_t index) {
        std::string label = "children[" + std::to_string(index) + "]";
        if (c.is_object()) {
            if (auto n = c.find("name"); n != c.end() && n->is_string())
                label.append("(").append(n->get_ref<const std::string&>()).append(")");
        }
        return label;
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

// Whether every node path the decoded refs name leads to a node (with a component of the wanted
// kind); the first that does not is logged.
bool nodePathsResolve(const DecodeContext& ctx, const TemplateNode& root, const std::string& file,
                      const ComponentRegistry& registry) {
    for (const auto& use : ctx.nodePaths()) {
        const TemplateNode* node = nodeAt(root, use.path);
        if (!node) {
            log::error("{}: {}: no node at path \"{}\"", file, use.field, use.path);
            return false;
        }
        if (use.wanted && !nodeHasComponent(*node, *use.wanted)) {
            const std::string_view wanted = use.wanted ? registry.nameOf(*use.wanted) : std::string_view{};
            log::error("{}: {}: the node at path \"{}\" has no {}", file, use.field, use.path,
                       wanted.empty() ? "component of the wanted type" : wanted);
            return false;
        }
    }
    return true;
}

// ---- a document taken apart for a load in steps

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void skipSpace(std::string_view t, std::size_t& i) {
    while (i < t.size() && isJsonSpace(t[i])) ++i;
}

// The bytes that matter when a document is taken apart: inside a container only quotes and
// brackets, inside a string only quotes and backslashes. Everything else (names, numbers,
// indentation) is passed over by one table look-up a byte.
constexpr std::array<bool, 256> marks(std::string_view which) {
    std::array<bool, 256> marked{};
    for (const char c : which) marked[static_cast<unsigned char>(c)] = true;
    return marked;
}
constexpr auto kStructure = marks("\"{}[]");
constexpr auto kStringEnds = marks("\"\\");

// Moves `i` to the first byte at or after it that `marked` marks, or to the end.
void skipTo(const std::array<bool, 256>& marked, std::string_view t, std::size_t& i) {
    while (i < t.size() && !marked[static_cast<unsigned char>(t[i])]) ++i;
}

// Moves `i` past the text of one value. The text is not checked here: parsing it checks it.
// False when the document ends inside the value.
bool skipValue(std::string_view t, std::size_t& i) {
    int depth = 0;
    while (i < t.size()) {
        if (depth > 0) {
            skipTo(kStructure, t, i);
            if (i >= t.size()) break;
        }
        switch (t[i]) {
            case '"':
                // To the closing quote; a backslash takes the byte after it along.
                for (++i;; i += 2) {
                    skipTo(kStringEnds, t, i);
                    if (i >= t.size()) return false;
                    if (t[i] == '"') break;
                }
                ++i;
                if (depth == 0) return true;
                continue;
            case '{':
            case '[':
                ++depth;
                break;
            case '}':
            case ']':
                if (depth == 0) return true;  // the end of a bare value, in its container's closing
                if (--depth == 0) {
                    ++i;
                    return true;
                }
                break;
            case ',':
            case ' ':
            case '\t':
            case '\n':
            case '\r':
                return true;  // only seen at depth 0: the end of a bare value
            default:
                break;
        }
        ++i;
    }
    return depth == 0;
}

// The texts of an array's elements, in order; false when `t` is not "[ value, ... ]".
bool splitArray(std::string_view t, std::vector<std::string_view>& out) {
    std::size_t i = 0;
    if (t.empty() || t[0] != '[') return false;
    ++i;
    skipSpace(t, i);
    if (i < t.size() && t[i] == ']') return i + 1 == t.size();
    for (;;) {
        skipSpace(t, i);
        const std::size_t from = i;
        if (!skipValue(t, i)) return false;
        out.push_back(t.substr(from, i - from));
        skipSpace(t, i);
        if (i >= t.size()) return false;
        if (t[i] == ',') {
            ++i;
            continue;
        }
        return t[i] == ']' && i + 1 == t.size();
    }
}

// A template document whose root is an object: the texts of its members (keys still quoted) and of
// the elements of its "children". False when the text is not of that plain shape (a NUL, a second
// "children", anything unusual): the whole document is then parsed at once, which reports it.
struct DocumentParts {
    struct Member {
        std::string_view key, value;
    };
    std::vector<Member> members;  // in order, without "children"
    std::vector<std::string_view> children;
    bool hasChildren = false;
};

bool splitDocument(std::string_view t, DocumentParts& out) {
    if (t.find('\0') != std::string_view::npos) return false;
    std::size_t i = 0;
    skipSpace(t, i);
    if (i >= t.size() || t[i] != '{') return false;
    ++i;
    skipSpace(t, i);
    if (i < t.size() && t[i] == '}') {
        ++i;
        skipSpace(t, i);
        return i == t.size();
    }
    for (;;) {
        skipSpace(t, i);
        if (i >= t.size() || t[i] != '"') return false;
        const std::size_t key = i;
        if (!skipValue(t, i)) return false;
        const std::string_view keyText = t.substr(key, i - key);
        skipSpace(t, i);
        if (i >= t.size() || t[i] != ':') return false;
        ++i;
        skipSpace(t, i);
        const std::size_t value = i;
        if (!skipValue(t, i)) return false;
        const std::string_view valueText = t.substr(value, i - value);
        if (keyText == "\"children\"") {
            if (out.hasChildren || !splitArray(valueText, out.children)) return false;
            out.hasChildren = true;
        } else {
            out.members.push_back({keyText, valueText});
        }
        skipSpace(t, i);
        if (i >= t.size()) return false;
        if (t[i] == ',') {
            ++i;
            continue;
        }
        if (t[i] != '}') return false;
        ++i;
        skipSpace(t, i);
        return i == t.size();
    }
}

// One part of a document taken apart, and where its parsed value goes in the tree being built.
struct Piece {
    std::string_view text;
    int depth;  // of the value within the document
    Json* target;
    bool node = false;  // a big child, to be taken apart itself when its turn comes
};

// A node bigger than this is taken apart into its members and children; smaller, it is one piece.
constexpr std::size_t kBytesReadPerStep = 4096;

// Takes the node object `text` (at nesting depth `depth`) apart into pieces that fill `node`: its
// members, and its children one by one, a bigger child as a node piece of its own. False when the
// text is not of the plain shape splitDocument takes.
bool planNode(std::string_view text, int depth, Json& node, std::vector<Piece>& pieces) {
    DocumentParts parts;
    if (!splitDocument(text, parts)) return false;
    node = Json::object();
    for (const DocumentParts::Member& m : parts.members) {
        auto key = json::parse(m.key);
        if (!key || !key->is_string() || *key == "children") return false;
        pieces.push_back({m.value, depth + 1, &node[key->get<std::string>()]});
    }
    if (!parts.hasChildren) return true;
    Json& children = node["children"] = Json::array();
    auto& items = children.get_ref<Json::array_t&>();
    items.resize(parts.children.size());  // no more growth: the pieces point into it
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view child = parts.children[i];
        pieces.push_back(
            {child, depth + 2, &items[i], child.size() > kBytesReadPerStep && child.front() == '{'});
    }
    return true;
}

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
    if (!nodePathsResolve(ctx, result->root_, result->file_, registry)) return nullptr;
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

// ---- TemplateLoad

namespace {
// Nodes decoded in a step at most; a node whose decoding loaded a file (a picture, a clip) ends it.
constexpr int kNodesPerStep = 8;
}  // namespace

struct TemplateLoad::Work {
    enum class Stage { Open, Read, Header, Decode, Check };
    // A node whose children are being decoded, in the walk down the tree.
    struct Level {
        const Json::array_t* children;
        TemplateNode* out;
        std::size_t next = 0;
        bool scoped = false;  // its field name is pushed on the context
    };
    Stage stage = Stage::Open;
    std::string text;
    std::string file;
    Json root;
    std::vector<Piece> pieces;  // in document order
    std::size_t next = 0;       // the next piece to read
    std::shared_ptr<Template> result;
    std::optional<DecodeContext> ctx;
    std::optional<Parser> parser;
    std::vector<Level> levels;
    bool ok = true;
};

TemplateLoad::TemplateLoad(Resources& store, std::string path, const ComponentRegistry& registry)
    : store_(store), path_(std::move(path)), registry_(registry), work_(std::make_unique<Work>()) {}

TemplateLoad::~TemplateLoad() = default;

bool TemplateLoad::finish(std::shared_ptr<const Template> result) {
    store_.keep<Template>(path_, result);
    result_ = std::move(result);
    work_.reset();
    done_ = true;
    return true;
}

bool TemplateLoad::step() {
    if (done_) return true;
    Work& w = *work_;
    // The whole document at once, where it cannot be taken apart (it then says what is wrong).
    auto whole = [&] {
        const Resources::LoadingMark loading(store_, typeid(Template), path_);
        return finish(Template::parse(w.text, w.file, &store_, registry_));
    };
    try {
        switch (w.stage) {
            case Work::Stage::Open: {
                std::optional<std::filesystem::path> file;
                if (store_.isCached<Template>(path_) || !store_.hasLoader<Template>() ||
                    !files::isSafeRelativePath(path_) || !(file = store_.findFile(path_, ".json")))
                    return finish(store_.load<Template>(path_));  // held already, or missing or refused
                const LoadRequest request{path_, std::move(*file), store_};
                auto text = request.readText();
                if (!text) return finish(nullptr);
                w.text = std::move(*text);
                w.file = request.displayName();
                if (!planNode(w.text, 0, w.root, w.pieces)) return whole();
                w.stage = Work::Stage::Read;
                return false;
            }
            case Work::Stage::Read: {
                std::size_t bytes = 0;
                while (w.next < w.pieces.size() && bytes < kBytesReadPerStep) {
                    const Piece piece = w.pieces[w.next++];
                    bytes += piece.text.size();
                    if (piece.node) {
                        // Its parts come next, in document order.
                        std::vector<Piece> parts;
                        if (!planNode(piece.text, piece.depth, *piece.target, parts)) return whole();
                        w.pieces.insert(w.pieces.begin() + static_cast<std::ptrdiff_t>(w.next), parts.begin(),
                                        parts.end());
                        continue;
                    }
                    auto value = json::parse(piece.text, nullptr, json::maxDepth - piece.depth);
                    if (!value) return whole();
                    *piece.target = std::move(*value);
                }
                if (w.next == w.pieces.size()) w.stage = Work::Stage::Header;
                return false;
            }
            case Work::Stage::Header: {
                const Resources::LoadingMark loading(store_, typeid(Template), path_);
                w.result = std::make_shared<Template>();
                w.result->file_ = w.file;
                w.ctx.emplace(w.file, &store_);
                w.parser.emplace(*w.ctx, registry_);
                if (!w.parser->header(w.root, w.result->root_, w.ok)) return finish(nullptr);
                if (auto ch = w.root.find("children"); ch != w.root.end()) {
                    const auto& children = ch->get_ref<const Json::array_t&>();  // an array: planned so
                    w.result->root_.children.resize(children.size());
                    w.levels.push_back({&children, &w.result->root_});
                }
                w.stage = w.levels.empty() ? Work::Stage::Check : Work::Stage::Decode;
                return false;
            }
            case Work::Stage::Decode: {
                // The tree's nodes in the order one load decodes them, a few a step.
                const Resources::LoadingMark loading(store_, typeid(Template), path_);
                const std::size_t held = store_.cachedCount();
                for (int decoded = 0; decoded < kNodesPerStep && !w.levels.empty();) {
                    Work::Level& level = w.levels.back();
                    if (level.next == level.children->size()) {
                        if (level.scoped) w.ctx->pop();
                        w.levels.pop_back();
                        continue;
                    }
                    const std::size_t i = level.next++;
                    const Json& c = (*level.children)[i];
                    TemplateNode& out = level.out->children[i];
                    w.ctx->push(Parser::childLabel(c, i));
                    bool ok = true, scoped = false;
                    if (!w.parser->header(c, out, ok)) {
                        ok = false;
                    } else if (auto ch = c.find("children"); ch != c.end()) {
                        if (!ch->is_array()) {
                            FieldScope scope(*w.ctx, "children");
                            w.ctx->error(std::string("expected an array, got ") +
                                         std::string(json::kindName(*ch)));
                            ok = false;
                        } else {
                            out.children.resize(ch->size());
                            w.levels.push_back({&ch->get_ref<const Json::array_t&>(), &out, 0, true});
                            scoped = true;
                        }
                    }
                    if (!scoped) w.ctx->pop();
                    w.ok &= ok;
                    ++decoded;
                    if (store_.cachedCount() != held) break;  // it loaded a file: enough for a step
                }
                if (w.levels.empty()) w.stage = Work::Stage::Check;
                return false;
            }
            case Work::Stage::Check:
                if (!w.ok || w.ctx->failed() || !nodePathsResolve(*w.ctx, w.result->root_, w.file, registry_))
                    return finish(nullptr);
                return finish(std::move(w.result));
        }
    } catch (const std::exception& e) {
        log::error("resources: loading \"{}\" failed: {}", path_, e.what());
        return finish(nullptr);
    }
    return finish(nullptr);
}

SceneObject* instantiate(std::string_view path, SceneObject* parent) {
    auto prefab = resources().load<Template>(path);
    if (!prefab) return nullptr;
    return instantiate(*prefab, parent);
}

}  // namespace engine
