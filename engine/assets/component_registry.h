#pragma once
// The component registry: maps a template's component type name ("BoxCollider") to a factory and to
// the component's declared properties, so templates can build components and set their fields.
//
// A component declares its properties once, in a static describe(), each member written once
// (FENROOT_MEMBER gives its name and its address):
//
//     struct Mover : engine::Component {
//         float speed = 1;
//         engine::Ref<engine::SceneObject> target;
//         static void describe(engine::PropertySheet<Mover>& s) {
//             s.field(FENROOT_MEMBER(Mover, speed)).field(FENROOT_MEMBER(Mover, target));
//         }
//     };
//     registry.add<Mover>("Mover");   // Mover's typeName() is now "Mover"
//
// The name a type is registered under is its only name, and a property is named after its member.
//
// Property values are decoded when a template is loaded (so a wrong value is a load error naming the
// file and the field) and applied to each new instance (so references between nodes resolve in that
// instance). PropertyCodec<T> says how a C++ type is read from JSON:
//   bool, int, float, double, std::string, glm::vec2/3/4 ([x,y], [x,y,z], [x,y,z,w]), Color
//   ("#RRGGBB[AA]"), enums by name (declare `enumNames(E)` beside the enum, see EnumName),
//   Ref<SceneObject> and Ref<SomeComponent> (a node path in the template: "" is its root, "a/b" its
//   child a's child b; a component ref takes the first component of that type on the node),
//   std::shared_ptr<const Asset> (an asset path, loaded through the resource store), std::vector
//   and std::map<std::string, ...> of these, and plain structs with their own describe().
// Other value kinds specialise PropertyCodec (see its comment).
//
// Main thread only.
#include <charconv>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/platform/json.h"

/// A member as a property: its name as the C++ code spells it, and its address, for
/// PropertySheet::field. `FENROOT_MEMBER(Image, fillAmount)` is `"fillAmount", &Image::fillAmount`.
#define FENROOT_MEMBER(Type, member) #member, &Type::member

namespace engine {

class ComponentType;

// ------------------------------------------------------------------------------------------------
// Contexts

/// Decoding a template: knows the file and the field being read, collects errors and the node paths
/// that refs use (checked once the whole tree is known).
class DecodeContext {
  public:
    DecodeContext(std::string file, Resources* store) : file_(std::move(file)), store_(store) {}

    const std::string& file() const { return file_; }
    /// "children[1](Body).components[0](BoxCollider).size"
    std::string field() const;
    Resources* resources() const { return store_; }

    /// Logs "FILE: FIELD: message" at error level; the template then yields nothing.
    void error(std::string_view message);
    /// Logs "FILE: FIELD: message" at warning level; loading goes on.
    void warn(std::string_view message);
    bool failed() const { return errors_ > 0; }

    /// Enters a field for error texts; leave with pop() (FieldScope does both).
    void push(std::string segment) { fields_.push_back(std::move(segment)); }
    void pop() { fields_.pop_back(); }

    /// Notes a node path a ref will resolve, with the field it came from; a component ref also
    /// gives the type its node must carry a component of (see ComponentType::isA).
    void noteNodePath(std::string path, const std::type_info* wanted = nullptr) {
        nodePaths_.push_back({std::move(path), field(), wanted});
    }
    struct NodePathUse {
        std::string path, field;
        const std::type_info* wanted = nullptr;  // null: any node will do
    };
    const std::vector<NodePathUse>& nodePaths() const { return nodePaths_; }
    void clearNodePaths() { nodePaths_.clear(); }

  private:
    std::string file_;
    Resources* store_;
    std::vector<std::string> fields_;
    std::vector<NodePathUse> nodePaths_;
    int errors_ = 0;
};

class FieldScope {
  public:
    FieldScope(DecodeContext& ctx, std::string segment) : ctx_(ctx) { ctx_.push(std::move(segment)); }
    ~FieldScope() { ctx_.pop(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

  private:
    DecodeContext& ctx_;
};

/// Applying decoded values to one new instance: resolves node paths against the instance of the
/// template that declared them.
class InstanceContext {
  public:
    InstanceContext(SceneObject* root, const std::string* file) : root_(root), file_(file) {}
    SceneObject* root() const { return root_; }
    void setRoot(SceneObject* root) { root_ = root; }
    const std::string& file() const { return *file_; }
    /// "" is the root; "a/b" is the root's child a, its child b. nullptr when absent.
    SceneObject* findNode(std::string_view path) const;

  private:
    SceneObject* root_;
    const std::string* file_;
};

/// A node path as a template writes it, kept until an instance exists to resolve it in.
struct NodePath {
    std::string path;
    bool empty = true;  // null in the template: the ref stays empty
};

// ------------------------------------------------------------------------------------------------
// Codecs

/// How a C++ value type is read from a template. A specialisation provides
///     using Stored = ...;   // what decoding at load time yields (often T itself)
///     static bool decode(const Json& value, Stored& out, DecodeContext& ctx);   // false: ctx.error called
///     static void apply(const Stored& stored, T& field, InstanceContext& ctx); // per instance
/// `apply` may be omitted when Stored is T (the value is copied).
template <class T>
struct PropertyCodec;

namespace detail {
template <class C>
concept CodecWithStored = requires {
    typename C::Stored;
};
template <class T>
struct StoredOf {
    using type = T;
};
template <class T>
requires CodecWithStored<PropertyCodec<T>>
struct StoredOf<T> {
    using type = typename PropertyCodec<T>::Stored;
};
}  // namespace detail

template <class T>
using CodecStored = typename detail::StoredOf<T>::type;

template <class T>
concept Decodable = requires(const Json& j, CodecStored<T>& s, DecodeContext& c) {
    { PropertyCodec<T>::decode(j, s, c) } -> std::same_as<bool>;
};

template <class T>
void codecApply(const CodecStored<T>& stored, T& field, InstanceContext& ctx) {
    if constexpr (requires { PropertyCodec<T>::apply(stored, field, ctx); })
        PropertyCodec<T>::apply(stored, field, ctx);
    else
        field = stored;
}

namespace detail {
bool expectKind(const Json& v, bool ok, std::string_view expected, DecodeContext& ctx);
/// A JSON number as a float; an error when it is beyond float's range.
bool toFloat(const Json& v, float& out, DecodeContext& ctx);
}  // namespace detail

template <>
struct PropertyCodec<bool> {
    static bool decode(const Json& v, bool& out, DecodeContext& ctx);
};
template <>
struct PropertyCodec<int> {
    static bool decode(const Json& v, int& out, DecodeContext& ctx);
};
template <>
struct PropertyCodec<float> {
    static bool decode(const Json& v, float& out, DecodeContext& ctx);
};
template <>
struct PropertyCodec<double> {
    static bool decode(const Json& v, double& out, DecodeContext& ctx);
};
template <>
struct PropertyCodec<std::string> {
    static bool decode(const Json& v, std::string& out, DecodeContext& ctx);
};
template <>
struct PropertyCodec<Color> {
    static bool decode(const Json& v, Color& out, DecodeContext& ctx);
};
template <int N>
struct PropertyCodec<glm::vec<N, float, glm::defaultp>> {
    static bool decode(const Json& v, glm::vec<N, float, glm::defaultp>& out, DecodeContext& ctx) {
        if (!detail::expectKind(v, v.is_array() && v.size() == N,
                                N == 2   ? "[x, y]"
                                : N == 3 ? "[x, y, z]"
                                         : "[x, y, z, w]",
                                ctx))
            return false;
        for (int i = 0; i < N; ++i) {
            if (!v[static_cast<std::size_t>(i)].is_number()) {
                ctx.error("expected numbers in the array");
                return false;
            }
            if (!detail::toFloat(v[static_cast<std::size_t>(i)], out[i], ctx)) return false;
        }
        return true;
    }
};

/// Enums are written by name. Declare beside the enum, in its namespace:
///     constexpr auto enumNames(FillMethod) {
///         return std::array{engine::EnumName<FillMethod>{"Horizontal", FillMethod::Horizontal}, ...};
///     }
template <class E>
struct EnumName {
    std::string_view name;
    E value;
};
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    enumNames(e);
};

template <NamedEnum E>
struct PropertyCodec<E> {
    static bool decode(const Json& v, E& out, DecodeContext& ctx) {
        if (!detail::expectKind(v, v.is_string(), "a name", ctx)) return false;
        const auto& text = v.template get_ref<const std::string&>();
        std::string known;
        for (const auto& entry : enumNames(E{})) {
            if (entry.name == text) {
                out = entry.value;
                return true;
            }
            known += (known.empty() ? "" : ", ") + std::string(entry.name);
        }
        ctx.error("unknown name \"" + text + "\" (known: " + known + ")");
        return false;
    }
};
/// The name of an enum value (empty when it has none).
template <NamedEnum E>
std::string_view enumName(E value) {
    for (const auto& entry : enumNames(E{}))
        if (entry.value == value) return entry.name;
    return {};
}

namespace detail {
bool decodeNodePath(const Json& v, NodePath& out, DecodeContext& ctx, const std::type_info* wanted = nullptr);
void warnUnresolved(const NodePath& p, InstanceContext& ctx, std::string_view what);
bool isSafeAssetPath(const std::string& path, std::string& reason);
}  // namespace detail

/// A ref to a node of the same template, written as its path.
template <>
struct PropertyCodec<Ref<SceneObject>> {
    using Stored = NodePath;
    static bool decode(const Json& v, NodePath& out, DecodeContext& ctx) {
        return detail::decodeNodePath(v, out, ctx);
    }
    static void apply(const NodePath& p, Ref<SceneObject>& field, InstanceContext& ctx) {
        if (p.empty) return;
        SceneObject* node = ctx.findNode(p.path);
        if (!node) detail::warnUnresolved(p, ctx, "node");
        field = node;
    }
};

/// A ref to a component: the first component of that type on the node at the path. The template
/// must give that node a component of type C, or of a type that lists C among its RefBases.
template <class C>
requires(std::is_base_of_v<Component, C> && !std::is_same_v<C, SceneObject>) struct PropertyCodec<Ref<C>> {
    using Stored = NodePath;
    static bool decode(const Json& v, NodePath& out, DecodeContext& ctx) {
        return detail::decodeNodePath(v, out, ctx, &typeid(C));
    }
    static void apply(const NodePath& p, Ref<C>& field, InstanceContext& ctx) {
        if (p.empty) return;
        SceneObject* node = ctx.findNode(p.path);
        C* target = node ? node->getComponent<C>() : nullptr;
        if (!target) detail::warnUnresolved(p, ctx, node ? "component on node" : "node");
        field = target;
    }
};

/// An asset, written as its path in the resource store. A missing asset is a warning (the field
/// stays empty), not a load error: a template is still usable without one picture.
template <class A>
struct PropertyCodec<std::shared_ptr<const A>> {
    static bool decode(const Json& v, std::shared_ptr<const A>& out, DecodeContext& ctx) {
        if (v.is_null()) return true;
        if (!detail::expectKind(v, v.is_string(), "an asset path", ctx)) return false;
        const auto& path = v.template get_ref<const std::string&>();
        if (path.empty()) return true;
        std::string reason;
        if (!detail::isSafeAssetPath(path, reason)) {
            ctx.error("refused asset path \"" + path + "\" (" + reason + ")");
            return false;
        }
        if (ctx.resources()) out = ctx.resources()->template load<A>(path);
        if (!out) ctx.warn("asset \"" + path + "\" is missing");
        return true;
    }
};

// Lists with any allocator (the pooled ones of engine/core/block_pool.h too) read the same way.
template <class T, class A>
struct PropertyCodec<std::vector<T, A>> {
    using Stored = std::vector<CodecStored<T>>;
    static bool decode(const Json& v, Stored& out, DecodeContext& ctx) {
        if (!detail::expectKind(v, v.is_array(), "an array", ctx)) return false;
        out.clear();
        out.reserve(v.size());
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::string label = "[";  // appended: GCC 12 at -O3 warns falsely on "[" + std::string
            label += std::to_string(i);
            label += ']';
            FieldScope scope(ctx, std::move(label));
            CodecStored<T> item{};
            if (PropertyCodec<T>::decode(v[i], item, ctx))
                out.push_back(std::move(item));
            else
                ok = false;
        }
        return ok;
    }
    static void apply(const Stored& stored, std::vector<T, A>& field, InstanceContext& ctx) {
        field.clear();
        field.resize(stored.size());
        for (std::size_t i = 0; i < stored.size(); ++i) codecApply<T>(stored[i], field[i], ctx);
    }
};

template <class T>
struct PropertyCodec<std::map<std::string, T>> {
    using Stored = std::map<std::string, CodecStored<T>>;
    static bool decode(const Json& v, Stored& out, DecodeContext& ctx) {
        if (!detail::expectKind(v, v.is_object(), "an object", ctx)) return false;
        out.clear();
        bool ok = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            FieldScope scope(ctx, "." + it.key());
            CodecStored<T> item{};
            if (PropertyCodec<T>::decode(it.value(), item, ctx))
                out.emplace(it.key(), std::move(item));
            else
                ok = false;
        }
        return ok;
    }
    static void apply(const Stored& stored, std::map<std::string, T>& field, InstanceContext& ctx) {
        field.clear();
        for (const auto& [key, value] : stored) codecApply<T>(value, field[key], ctx);
    }
};

// ------------------------------------------------------------------------------------------------
// Property sheets

/// One decoded property of a T, ready to be applied to any number of instances.
template <class T>
class PreparedField {
  public:
    virtual ~PreparedField() = default;
    virtual void apply(T& target, InstanceContext& ctx) const = 0;
};

/// A declared property of T: its name and how to decode a value for it.
template <class T>
class FieldInfo {
  public:
    explicit FieldInfo(std::string name) : name_(std::move(name)) {}
    virtual ~FieldInfo() = default;
    const std::string& name() const { return name_; }
    /// Null (with an error in ctx) when the value does not fit.
    virtual std::shared_ptr<const PreparedField<T>> decode(const Json& value, DecodeContext& ctx) const = 0;

  private:
    std::string name_;
};

/// The declared properties of a type (a component, or a plain struct used as a value).
template <class T>
class PropertySheet {
  public:
    /// A data member, possibly of a base class, by the name templates use: write both with
    /// FENROOT_MEMBER, so the name is the member's own.
    template <class M, class Owner>
    requires std::is_base_of_v<Owner, T> && Decodable<M> PropertySheet& field(std::string name,
                                                                              M Owner::*member) {
        struct Field final : FieldInfo<T> {
            M Owner::*member;
            Field(std::string n, M Owner::*m) : FieldInfo<T>(std::move(n)), member(m) {}
            std::shared_ptr<const PreparedField<T>> decode(const Json& value,
                                                           DecodeContext& ctx) const override {
                struct Prepared final : PreparedField<T> {
                    M Owner::*member;
                    CodecStored<M> stored{};
                    void apply(T& target, InstanceContext& ictx) const override {
                        codecApply<M>(stored, static_cast<Owner&>(target).*member, ictx);
                    }
                };
                auto p = std::make_shared<Prepared>();
                p->member = member;
                if (!PropertyCodec<M>::decode(value, p->stored, ctx)) return nullptr;
                return p;
            }
        };
        fields_.push_back(std::make_unique<Field>(std::move(name), member));
        return *this;
    }

    /// A property set through a member function (when setting it must do more than store it).
    template <class V, class Owner>
    requires std::is_base_of_v<Owner, T> && Decodable<std::decay_t<V>> PropertySheet& setter(
        std::string name, void (Owner::*set)(V)) {
        using M = std::decay_t<V>;
        struct Field final : FieldInfo<T> {
            void (Owner::*set)(V);
            Field(std::string n, void (Owner::*s)(V)) : FieldInfo<T>(std::move(n)), set(s) {}
            std::shared_ptr<const PreparedField<T>> decode(const Json& value,
                                                           DecodeContext& ctx) const override {
                struct Prepared final : PreparedField<T> {
                    void (Owner::*set)(V);
                    CodecStored<M> stored{};
                    void apply(T& target, InstanceContext& ictx) const override {
                        M v{};
                        codecApply<M>(stored, v, ictx);
                        (static_cast<Owner&>(target).*set)(std::move(v));
                    }
                };
                auto p = std::make_shared<Prepared>();
                p->set = set;
                if (!PropertyCodec<M>::decode(value, p->stored, ctx)) return nullptr;
                return p;
            }
        };
        fields_.push_back(std::make_unique<Field>(std::move(name), set));
        return *this;
    }

    const FieldInfo<T>* find(std::string_view name) const {
        for (const auto& f : fields_)
            if (f->name() == name) return f.get();
        return nullptr;
    }
    const std::vector<std::unique_ptr<FieldInfo<T>>>& fields() const { return fields_; }
    std::string names() const {
        std::string out;
        for (const auto& f : fields_) out += (out.empty() ? "" : ", ") + f->name();
        return out;
    }

  private:
    std::vector<std::unique_ptr<FieldInfo<T>>> fields_;
};

template <class T>
concept Described = requires(PropertySheet<T>& s) {
    T::describe(s);
};

/// The sheet of a described type, built once.
template <Described T>
const PropertySheet<T>& sheetOf() {
    static const PropertySheet<T> sheet = [] {
        PropertySheet<T> s;
        T::describe(s);
        return s;
    }();
    return sheet;
}

/// Plain structs with a describe() are written as JSON objects of their fields
/// ({"shape": "sphere", "position": [0, 1, 0]}); fields not written keep their defaults.
template <class S>
requires(Described<S> && !std::is_base_of_v<Component, S>) struct PropertyCodec<S> {
    using Stored = std::vector<std::shared_ptr<const PreparedField<S>>>;
    static bool decode(const Json& v, Stored& out, DecodeContext& ctx) {
        if (!detail::expectKind(v, v.is_object(), "an object", ctx)) return false;
        const auto& sheet = sheetOf<S>();
        bool ok = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            FieldScope scope(ctx, "." + it.key());
            const FieldInfo<S>* f = sheet.find(it.key());
            if (!f) {
                ctx.error("unknown field (known: " + sheet.names() + ")");
                ok = false;
                continue;
            }
            if (auto p = f->decode(it.value(), ctx))
                out.push_back(std::move(p));
            else
                ok = false;
        }
        return ok;
    }
    static void apply(const Stored& stored, S& field, InstanceContext& ctx) {
        field = S{};
        for (const auto& p : stored) p->apply(field, ctx);
    }
};

// ------------------------------------------------------------------------------------------------
// Component types and the registry

/// One decoded component property, applicable to a component of its type.
class PreparedProperty {
  public:
    virtual ~PreparedProperty() = default;
    virtual void apply(Component& target, InstanceContext& ctx) const = 0;
};

/// A registered component type: its name, factory and properties.
class ComponentType {
  public:
    /// `views`: what components of the type can be taken for (see isA).
    ComponentType(std::string name, std::type_index type, std::vector<std::type_index> views)
        : name_(std::move(name)), type_(type), views_(std::move(views)) {}
    virtual ~ComponentType() = default;
    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    /// True when `c` is of this type or derived from it.
    virtual bool matches(const Component& c) const = 0;
    /// True when components of this type can be taken for `type`: the type itself, Component, or
    /// a base class the type lists in its RefBases. Known from registration: no instance needed.
    bool isA(std::type_index type) const {
        for (const std::type_index& v : views_)
            if (v == type) return true;
        return false;
    }
    virtual std::unique_ptr<Component> create() const = 0;
    virtual bool hasProperty(std::string_view name) const = 0;
    virtual std::string propertyNames() const = 0;
    /// Null (with an error in ctx) when the property is unknown or the value does not fit.
    virtual std::shared_ptr<const PreparedProperty> decode(std::string_view property, const Json& value,
                                                           DecodeContext& ctx) const = 0;

  private:
    std::string name_;
    std::type_index type_;
    std::vector<std::type_index> views_;
};

namespace detail {
template <class T, class... Bases>
std::vector<std::type_index> viewsOf(ComponentBases<Bases...> /*listed*/) {
    static_assert((std::is_base_of_v<Bases, T> && ...),
                  "a component's RefBases may list only the component's own type and its base classes");
    return {std::type_index(typeid(T)), std::type_index(typeid(Component)),
            std::type_index(typeid(Bases))...};
}
}  // namespace detail

/// Each Engine owns one (Engine::components()), filled with the engine's own components when it is
/// built; the program adds the game's once at start (registerGameComponents).
class ComponentRegistry {
  public:
    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    /// Registers T (default-constructible) under `name`; T::describe, if present, declares its
    /// properties. Registering the same type under the same name again does nothing.
    template <class T>
    requires std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>
    void add(std::string name) {
        struct Type final : ComponentType {
            using ComponentType::ComponentType;
            bool matches(const Component& c) const override { return dynamic_cast<const T*>(&c) != nullptr; }
            std::unique_ptr<Component> create() const override { return std::make_unique<T>(); }
            bool hasProperty(std::string_view n) const override {
                if constexpr (Described<T>)
                    return sheetOf<T>().find(n) != nullptr;
                else
                    return false;
            }
            std::string propertyNames() const override {
                if constexpr (Described<T>)
                    return sheetOf<T>().names();
                else
                    return {};
            }
            std::shared_ptr<const PreparedProperty> decode(std::string_view property, const Json& value,
                                                           DecodeContext& ctx) const override {
                if constexpr (Described<T>) {
                    struct Prepared final : PreparedProperty {
                        std::shared_ptr<const PreparedField<T>> field;
                        void apply(Component& target, InstanceContext& ictx) const override {
                            field->apply(static_cast<T&>(target), ictx);
                        }
                    };
                    const FieldInfo<T>* f = sheetOf<T>().find(property);
                    if (!f) {
                        unknownProperty(ctx);
                        return nullptr;
                    }
                    auto field = f->decode(value, ctx);
                    if (!field) return nullptr;
                    auto p = std::make_shared<Prepared>();
                    p->field = std::move(field);
                    return p;
                } else {
                    (void)value;
                    (void)property;
                    unknownProperty(ctx);
                    return nullptr;
                }
            }
            void unknownProperty(DecodeContext& ctx) const {
                const std::string known = propertyNames();
                ctx.error("unknown property of " + name() +
                          (known.empty() ? " (it has none)" : " (known: " + known + ")"));
            }
        };
        addType(std::make_unique<Type>(std::move(name), std::type_index(typeid(T)),
                                       detail::viewsOf<T>(typename T::RefBases{})));
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    /// The name T was registered under; empty when it was not.
    std::string_view nameOf(std::type_index type) const;
    std::vector<std::string> names() const;

  private:
    void addType(std::unique_ptr<ComponentType> type);
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, const ComponentType*> byType_;
};

}  // namespace engine
