#pragma once
// Resources: the resource store. Loads an asset of a kind (a C++ type) by a path relative to the
// store's root, without extension ("Prefabs/Role/Bat"), and caches it per kind and path for as long
// as the store lives (or until setRoot/clear).
//
// Each kind has one loader, registered with the extensions it reads ({".json"} for templates); the
// store finds the first existing file PATH+extension under the root and hands it to the loader.
// A loader registered with no extensions is handed the bare path and looks files up itself through
// findFile (a sprite may come from a catalogue in its folder).
//
// An asset whose loader loads others (a template nesting templates) may do so up to maxNesting files
// deep; deeper, or an asset that includes itself, is an error naming the chain and yields nothing.
//
// Paths are case-sensitive. A path that is absolute, contains "..", a backslash or a NUL, or reaches
// outside the root through a link is refused with a warning and yields nothing. A missing asset
// yields nothing and logs nothing (the caller decides what a missing asset means); a broken one is
// logged by its loader and yields nothing. Either result is cached, so a broken file is reported once.
//
// Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Resources;

/// What a loader is given: the asked path, the file found for it (empty for loaders without
/// extensions) and the store, for nested loads.
struct LoadRequest {
    std::string_view path;
    std::filesystem::path file;
    Resources& store;

    /// The whole file as bytes; nothing (logged) when it cannot be read.
    std::optional<std::string> readText() const;
    /// "Prefabs/Role/Bat.json": the path and the file's extension, for error texts.
    std::string displayName() const;
};

class Resources {
  public:
    /// Deepest chain of loads within loads (an asset naming another, which names another, ...); the
    /// game's own assets nest a few files deep at most.
    static constexpr std::size_t maxNesting = 32;

    template <class T>
    using Loader = std::function<std::shared_ptr<const T>(const LoadRequest&)>;

    /// The root starts at defaultRoot(). A new store has no loaders: the Engine registers the
    /// engine's kinds in its own (registerEngineLoaders).
    Resources();
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    /// Where new stores start: "assets" under the working folder unless a program that runs from the
    /// source checkout (the tests, the benchmarks) names its folder here first. The game itself sets
    /// each store's root to the folder it found, so no build path is compiled into the program.
    static void setDefaultRoot(std::filesystem::path root);
    static std::filesystem::path defaultRoot();

    /// Moves the root (the cache is dropped: the same path may now mean another file).
    void setRoot(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    /// The asset of kind T at `path`, or null (missing, refused, broken or no loader for T).
    template <class T>
    std::shared_ptr<const T> load(std::string_view path) {
        return std::static_pointer_cast<const T>(loadAny(typeid(T), path));
    }

    /// Registers (or replaces) the loader of kind T. Extensions are tried in order.
    template <class T>
    void registerLoader(std::vector<std::string> extensions, Loader<T> loader) {
        registerAny(typeid(T), std::move(extensions),
                    [loader = std::move(loader)](const LoadRequest& r) -> std::shared_ptr<const void> {
                        return loader(r);
                    });
    }
    template <class T>
    bool hasLoader() const {
        return loaders_.count(typeid(T)) != 0;
    }

    /// The existing regular file root/(path + extension), checked: nothing for a refused path (with a
    /// warning) or a missing file (silently).
    std::optional<std::filesystem::path> findFile(std::string_view path, std::string_view extension) const;

    /// Whether a load of kind T at `path` has been cached (its asset, or that it yielded nothing).
    template <class T>
    bool isCached(std::string_view path) const {
        return cache_.find(KeyView{typeid(T), path}) != cache_.end();
    }
    /// How many loads the store holds. Only a load, forget(), clear() and setRoot() change it, so a
    /// caller can tell whether something it did loaded a file.
    std::size_t cachedCount() const { return cache_.size(); }
    /// Caches what a load of kind T at `path` done in steps outside the store yielded (see
    /// TemplateLoad), so a later load(path) yields it. A result already cached is kept.
    template <class T>
    void keep(std::string_view path, std::shared_ptr<const T> asset) {
        if (!isCached<T>(path)) cache_.emplace(Key{typeid(T), std::string(path)}, std::move(asset));
    }

    /// While it lives, a load of one kind and path done in steps outside the store (see
    /// TemplateLoad) counts as under way, as within load(): an asset it names that names it again
    /// is refused as including itself, and it counts towards maxNesting.
    class LoadingMark {
      public:
        LoadingMark(Resources& store, std::type_index kind, std::string_view path) : store_(store) {
            store_.loading_.emplace_back(kind, std::string(path));
        }
        ~LoadingMark() { store_.loading_.pop_back(); }
        LoadingMark(const LoadingMark&) = delete;
        LoadingMark& operator=(const LoadingMark&) = delete;

      private:
        Resources& store_;
    };

    /// Drops every cached asset (holders keep theirs alive).
    void clear();
    /// Drops one cached asset of kind T, so the next load reads the file again.
    template <class T>
    void forget(std::string_view path) {
        if (auto it = cache_.find(KeyView{typeid(T), path}); it != cache_.end()) cache_.erase(it);
    }

  private:
    using AnyLoader = std::function<std::shared_ptr<const void>(const LoadRequest&)>;
    struct KindLoader {
        std::vector<std::string> extensions;
        AnyLoader load;
    };
    using Key = std::pair<std::type_index, std::string>;
    using KeyView = std::pair<std::type_index, std::string_view>;
    // Compares stored keys with looked-up views, so a cached lookup builds no string.
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.first != b.first) return a.first < b.first;
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };

    std::shared_ptr<const void> loadAny(std::type_index kind, std::string_view path);
    void registerAny(std::type_index kind, std::vector<std::string> extensions, AnyLoader loader);

    std::filesystem::path root_;
    std::map<std::type_index, KindLoader> loaders_;
    std::map<Key, std::shared_ptr<const void>, KeyLess> cache_;
    std::vector<Key> loading_;  // loads in progress, to refuse an asset that includes itself
};

}  // namespace engine
