#pragma once
// PrefabLoader: how the battle loads its templates (models, attachments, props, effects): through the
// singleton resource cache, so every path is read once per run.
#include <memory>
#include <string>
#include <string_view>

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
