#pragma once
// PrefabLoader: how the battle loads its templates (models, attachments, props, effects): through the
// singleton resource cache, so every path is read once per run.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class Template;
}

class PrefabLoader {
  public:
    /// The template at `path` (no extension), or null when it is missing or broken. Logs nothing:
    /// each caller says what a missing asset means.
    static std::shared_ptr<const engine::Template> load(const std::string& path);
    /// The same for the path `prefix` + `name` ("Prefabs/Role/" + "Dragon"). The path is put together
    /// in a buffer kept between calls: every spawn loads a few of these, and none allocates.
    static std::shared_ptr<const engine::Template> load(std::string_view prefix, std::string_view name);
};

/// The template at `prefix` + `name`, looked up on first use and kept: the resource cache keeps what
/// it answered for the whole run, so its first answer (a template, or none) is every later one's.
/// Spawns and effects ask for the same few templates all match long.
class KeptPrefab {
  public:
    KeptPrefab() = default;
    KeptPrefab(std::string prefix, std::string name) : prefix_(std::move(prefix)), name_(std::move(name)) {}
    /// Null when the template is missing or broken.
    const engine::Template* get() {
        if (!looked_) {
            prefab_ = PrefabLoader::load(prefix_, name_);
            looked_ = true;
        }
        return prefab_.get();
    }
    const std::string& prefix() const { return prefix_; }
    const std::string& name() const { return name_; }

  private:
    std::string prefix_, name_;
    bool looked_ = false;
    std::shared_ptr<const engine::Template> prefab_;
};
