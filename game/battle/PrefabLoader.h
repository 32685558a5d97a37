#pragma once
// PrefabLoader: how the battle loads its templates (models, attachments, props, effects): through the
// singleton resource cache, so every path is read once per run.
#include <memory>
#include <string>

namespace engine {
class Template;
}

class PrefabLoader {
  public:
    /// The template at `path` (no extension), or null when it is missing or broken. Logs nothing:
    /// each caller says what a missing asset means.
    static std::shared_ptr<const engine::Template> load(const std::string& path);
};
