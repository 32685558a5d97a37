#include "engine/assets/resources.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/platform/files.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
std::string kindName(std::type_index kind) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(kind.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : kind.name();
    std::free(demangled);
    return name;
}

std::filesystem::path& defaultRootSlot() {
    static std::filesystem::path root = "assets";
    return root;
}
}  // namespace

std::optional<std::string> LoadRequest::readText() const {
    std::string error;
    auto text = files::readFile(file, &error);
    if (!text) log::error("{}: cannot be read ({})", displayName(), error);
    return text;
}

std::string LoadRequest::displayName() const {
    if (file.empty()) return std::string(path);
    // The file's name past the path's last segment is its extension (".anim.json" included).
    const std::string name = file.filename().string();
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(path) + (name.size() > last.size() ? name.substr(last.size()) : std::string());
}

void Resources::setDefaultRoot(std::filesystem::path root) {
    defaultRootSlot() = std::move(root);
}

std::filesystem::path Resources::defaultRoot() {
    return defaultRootSlot();
}

Resources::Resources() : root_(defaultRootSlot()) {}

Resources::~Resources() = default;

void Resources::setRoot(std::filesystem::path root) {
    root_ = std::move(root);
    cache_.clear();
}

void Resources::clear() {
    cache_.clear();
}

void Resources::registerAny(std::type_index kind, std::vector<std::string> extensions, AnyLoader loader) {
    loaders_[kind] = KindLoader{std::move(extensions), std::move(loader)};
}

std::optional<std::filesystem::path> Resources::findFile(std::string_view path,
                                                         std::string_view extension) const {
    return files::resolveInside(root_, path, extension, "resources");
}

std::shared_ptr<const void> Resources::loadAny(std::type_index kind, std::string_view path) {
    if (auto it = cache_.find(KeyView{kind, path}); it != cache_.end()) return it->second;
    Key key{kind, std::string(path)};

    std::shared_ptr<const void> result;
    const auto loader = loaders_.find(kind);
    if (loader == loaders_.end()) {
        log::warn("resources: no loader for {} (asked for \"{}\")", kindName(kind), path);
        return nullptr;  // not cached: the loader may be registered later
    }
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
        log::error("resources: \"{}\" includes itself; nothing loaded", path);
        return nullptr;
    }
    // Loads nest when an asset names another (a template nesting a template); each level costs
    // stack in the parsers, so the chain has a cap. Nothing is cached: the same asset asked for at
    // a shallower depth may load.
    if (loading_.size() >= maxNesting) {
        std::string chain;
        for (const Key& k : loading_) chain += k.second + " -> ";
        log::error("resources: \"{}\" nests deeper than {} files; nothing loaded (chain: {}{})", path, maxNesting,
                   chain, path);
        return nullptr;
    }

    // A copy: a loader may register loaders (even its own kind's) while it runs.
    const KindLoader kindLoader = loader->second;
    auto run = [&](std::filesystem::path file) -> std::shared_ptr<const void> {
        loading_.push_back(key);
        std::shared_ptr<const void> loaded;
        try {
            loaded = kindLoader.load(LoadRequest{path, std::move(file), *this});
        } catch (const std::exception& e) {
            // A loader should report problems itself; one that throws still must not end the game.
            log::error("resources: loading \"{}\" failed: {}", path, e.what());
        }
        loading_.pop_back();
        return loaded;
    };
    std::string reason;
    if (!files::isSafeRelativePath(path, &reason)) {
        findFile(path, "");  // logs the refusal
    } else if (kindLoader.extensions.empty()) {
        result = run({});
    } else {
        for (const std::string& ext : kindLoader.extensions) {
            if (auto file = findFile(path, ext)) {
                result = run(std::move(*file));
                break;
            }
        }
    }
    cache_[std::move(key)] = result;
    return result;
}

}  // namespace engine
