#pragma once
// Template: a parsed scene-object tree (a prefab), loaded from PATH.json by the resource store and
// instanced any number of times with instantiate().
//
// The file is one node; children recurse:
//   { "name": "Bat", "tag": "Enemy", "layer": "Battle", "active": true,
//     "position": [0,0,0], "rotation": [0,180,0], "scale": [1,1,1],
//     "components": [ { "type": "BoxCollider", "enabled": true, "center": [0,1,0], "isTrigger": true } ],
//     "children": [ ... ] }
// Only "name" is required. A node may instead nest another template:
//   { "template": "Prefabs/Effect/LvTxt", "name": "label", "position": [0,2,0],
//     "components": [ { "type": "TextLabel3D", "size": 2 } ], "children": [ ... ] }
// Keys given beside "template" override the nested root's; a component entry whose type the nested
// root already has sets properties on that component, others add one; children are appended.
// Node paths in ref properties are relative to the template that declares them.
//
// Everything is checked at load: bad JSON, a missing "name", an unknown key, component type or
// property, a value of the wrong kind and a ref path that names no node are load errors logged with
// the file and the field ("Prefabs/Role/Bat.json: children[0](Body).components[1](BoxCollider).size:
// expected [x, y, z], got a string"); the template then yields nothing. Instancing cannot fail.
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/component_registry.h"

namespace engine {

class Scene;

/// A component entry of a node: its type and its decoded properties.
struct TemplateComponent {
    const ComponentType* type = nullptr;
    std::optional<bool> enabled;
    std::vector<std::shared_ptr<const PreparedProperty>> properties;
};

/// One node. For a nested node `nested` is set and the other fields override its root.
struct TemplateNode {
    std::string name;  // empty on a nested node that keeps the nested root's name
    std::optional<std::string> tag, layer;
    std::optional<bool> active;
    std::optional<glm::vec3> position, rotation, scale;
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
    std::shared_ptr<const class Template> nested;
};

class Template {
  public:
    /// Parses a template document. `file` names it in errors; `store` loads nested templates and
    /// assets (null: neither can be used). Null when anything is wrong (each problem logged).
    /// Components are looked up in `registry`; without one, in the current engine's.
    static std::shared_ptr<const Template> parse(std::string_view text, std::string file, Resources* store,
                                                 const ComponentRegistry& registry);
    static std::shared_ptr<const Template> parse(std::string_view text, std::string file, Resources* store);
    /// The store's loader for templates, building components from `registry`.
    static std::shared_ptr<const Template> load(const LoadRequest& request,
                                                const ComponentRegistry& registry);

    /// The file this came from ("Prefabs/Role/Bat.json").
    const std::string& file() const { return file_; }
    const TemplateNode& root() const { return root_; }
    /// The name an instance's root gets.
    const std::string& rootName() const;

  private:
    friend class TemplateLoad;
    std::string file_;
    TemplateNode root_;
};

/// Loads the template at `path` into `store` over several calls of step(), so that no call costs
/// much more than one top-level child of the document: a screen's template can be got ready a frame
/// at a time. The first step reads the file and the root's own members; then each top-level child
/// is read, one a step, and decoded, one a step (the assets it names load in its step); the last
/// step checks the node paths. The result is the template one load(path) would give, with the
/// same log lines, and the store keeps it: a later load of the path yields it.
/// A template the store already holds takes one step; so does a missing, refused or unreadable one,
/// and a document that is not an object with plain members, which is loaded whole.
class TemplateLoad {
  public:
    TemplateLoad(Resources& store, std::string path, const ComponentRegistry& registry);
    ~TemplateLoad();
    TemplateLoad(const TemplateLoad&) = delete;
    TemplateLoad& operator=(const TemplateLoad&) = delete;

    /// Does the next step; true once the load is over (then and after, result() holds it).
    bool step();
    bool done() const { return done_; }
    /// The template, null until done or when missing or broken.
    const std::shared_ptr<const Template>& result() const { return result_; }

  private:
    struct Work;
    bool finish(std::shared_ptr<const Template> result);

    Resources& store_;
    std::string path_;
    const ComponentRegistry& registry_;
    std::unique_ptr<Work> work_;
    std::shared_ptr<const Template> result_;
    bool done_ = false;
};

/// Builds a fresh tree from the template under `parent` (nullptr: a root of the current engine's
/// scene). Every component gets its properties first; onCreate then runs once the whole tree is
/// built, so refs between nodes already resolve. Returns the new root.
SceneObject* instantiate(const Template& prefab, SceneObject* parent);
/// The same in a given scene.
SceneObject* instantiate(const Template& prefab, Scene& scene, SceneObject* parent);
/// Loads the template at `path` from the current engine's resource store and instances it; nullptr
/// when it is missing or broken.
SceneObject* instantiate(std::string_view path, SceneObject* parent);

}  // namespace engine
