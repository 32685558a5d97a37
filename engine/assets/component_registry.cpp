/*
 * Turns JSON values from templates into C++ values and keeps the registered component types,
 * findable by name or by C++ type. While a template loads, each codec checks the value's kind and
 * range and reports a misfit through the DecodeContext, which adds the file and the field path and
 * counts the errors. Node paths are just recorded at that stage; an InstanceContext looks them up
 * later, once there is a tree to search. The registry's name map owns the types and its type map
 * points into it, so the two must be changed together.
 */
#include "engine/assets/component_registry.h"

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/platform/files.h"
#include "engine/platform/log.h"

namespace engine {

// Registered types answer typeName() with the name the current engine registered them under,
// unless they override it.
std::string_view Component::typeName() const {
    // typeid(*this) gives the object's dynamic type, so a derived component finds its own name and
    // not its base's. Without a current engine, or for an unregistered type, the result is empty.
    return Engine::hasCurrent() ? Engine::current().components().nameOf(typeid(*this)) : std::string_view{};
}

std::string DecodeContext::field() const {
    std::string out;
    for (const std::string& s : fields_) {
        // A dot goes between plain names, while segments that bring their own "[" or "." are
        // joined as they are: "a", "b", "[2]", ".x" becomes "a.b[2].x". Segments after the first
        // must not be empty, since front() reads their first character.
        if (!out.empty() && s.front() != '[' && s.front() != '.') out += '.';
        out += s;
    }
    return out;
}

void DecodeContext::error(std::string_view message) {
    // The count never goes down, so one error makes failed() true for the rest of this context's
    // life.
    ++errors_;
    const std::string f = field();
    if (f.empty())
        log::error("{}: {}", file_, message);
    else
        log::error("{}: {}: {}", file_, f, message);
}

void DecodeContext::warn(std::string_view message) {
    const std::string f = field();
    if (f.empty())
        log::warn("{}: {}", file_, message);
    else
        log::warn("{}: {}: {}", file_, f, message);
}

SceneObject* InstanceContext::findNode(std::string_view path) const {
    if (!root_) return nullptr;
    return path.empty() ? root_ : root_->find(path);
}

namespace detail {

bool expectKind(const Json& v, bool ok, std::string_view expected, DecodeContext& ctx) {
    if (!ok) ctx.error("expected " + std::string(expected) + ", got " + std::string(json::kindName(v)));
    return ok;
}

bool toFloat(const Json& v, float& out, DecodeContext& ctx) {
    // A double beyond float's range has no float value (converting it is undefined behaviour).
    const double d = v.get<double>();
    // The test is negated so that NaN, for which every comparison is false, is refused too. 1e39
    // is refused and 3e38 passes; on refusal out keeps its old value.
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        ctx.error("number out of range");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool decodeNodePath(const Json& v, NodePath& out, DecodeContext& ctx, const std::type_info* wanted) {
    if (v.is_null()) {
        out = {};
        return true;
    }
    if (!expectKind(v, v.is_string(), "a node path", ctx)) return false;
    out.path = v.get<std::string>();
    // An empty string still names a node, the root, so this flag and not the path's length tells
    // it from null.
    out.empty = false;
    ctx.noteNodePath(out.path, wanted);
    return true;
}

void warnUnresolved(const NodePath& p, InstanceContext& ctx, std::string_view what) {
    // Just a warning, because the template itself has loaded by now and the instance can go on
    // without this ref.
    log::warn("{}: no {} at path \"{}\" in this instance; the ref stays empty", ctx.file(), what, p.path);
}

bool isSafeAssetPath(const std::string& path, std::string& reason) {
    return files::isSafeRelativePath(path, &reason);
}

}  // namespace detail

bool PropertyCodec<bool>::decode(const Json& v, bool& out, DecodeContext& ctx) {
    if (!detail::expectKind(v, v.is_boolean(), "true or false", ctx)) return false;
    out = v.get<bool>();
    return true;
}

bool PropertyCodec<int>::decode(const Json& v, int& out, DecodeContext& ctx) {
    // Unsigned values are handled first because a huge one read as a signed 64-bit integer would
    // wrap: 18446744073709551615 would become -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            ctx.error("integer out of range");
            return false;
        }
        out = static_cast<int>(u);
        return true;
    }
    // A number written with a fraction part, even 2.0, is held as floating point and is refused
    // here.
    if (!detail::expectKind(v, v.is_number_integer(), "an integer", ctx)) return false;
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
        ctx.error("integer out of range");
        return false;
    }
    out = static_cast<int>(i);
    return true;
}

bool PropertyCodec<float>::decode(const Json& v, float& out, DecodeContext& ctx) {
    if (!detail::expectKind(v, v.is_number(), "a number", ctx)) return false;
    return detail::toFloat(v, out, ctx);
}

bool PropertyCodec<double>::decode(const Json& v, double& out, DecodeContext& ctx) {
    if (!detail::expectKind(v, v.is_number(), "a number", ctx)) return false;
    out = v.get<double>();
    return true;
}

bool PropertyCodec<std::string>::decode(const Json& v, std::string& out, DecodeContext& ctx) {
    if (!detail::expectKind(v, v.is_string(), "a string", ctx)) return false;
    out = v.get<std::string>();
    return true;
}

bool PropertyCodec<Color>::decode(const Json& v, Color& out, DecodeContext& ctx) {
    if (!detail::expectKind(v, v.is_string(), "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", ctx)) return false;
    auto c = Color::fromHex(v.get_ref<const std::string&>());
    if (!c) {
        ctx.error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + v.get<std::string>() + "\"");
        return false;
    }
    out = *c;
    return true;
}

void ComponentRegistry::addType(std::unique_ptr<ComponentType> type) {
    auto existing = byName_.find(type->name());
    if (existing != byName_.end()) {
        // The new object is dropped and the old one stays, so pointers already handed out by
        // find() remain valid.
        if (existing->second->type() == type->type()) return;
        log::warn("components: \"{}\" was registered for another type; the new one replaces it",
                  type->name());
        // This has to come before the next line, which destroys the ComponentType whose type() is
        // read here.
        byType_.erase(existing->second->type());
        byName_.erase(existing);
    }
    if (auto old = byType_.find(type->type()); old != byType_.end()) {
        // One name per type: the later name wins for typeName(); the older name still builds it.
        old->second = type.get();
    } else {
        byType_.emplace(type->type(), type.get());
    }
    // The key is copied before ownership passes to the map. Moving the unique_ptr leaves the
    // object where it is, so the pointer just stored in byType_ stays good.
    const std::string name = type->name();
    byName_.emplace(name, std::move(type));
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::string_view ComponentRegistry::nameOf(std::type_index type) const {
    const ComponentType* t = find(type);
    // The view points into the ComponentType's own string, so it must not be kept after that type
    // is replaced or the registry is gone.
    return t ? std::string_view(t->name()) : std::string_view{};
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    // The map is ordered by name, so the list comes out sorted.
    for (const auto& [name, type] : byName_) out.push_back(name);
    return out;
}

}  // namespace engine
