#pragma once
// Component: behaviour attached to a scene object.
//
// Lifecycle, in the order the engine calls it (see Engine::frame for the frame as a whole):
//   onCreate    once, when added; for a template instance once the whole tree is built and every
//               property is set, so references between nodes already resolve.
//   onEnable    whenever the component becomes active and enabled (also right after onCreate).
//   onStart     once, the first frame it is active and enabled, before its first update
//               ("when the object first becomes live").
//   update      every frame while active and enabled.
//   lateUpdate  every frame after routines and trigger contacts.
//   onDisable   whenever it stops being active and enabled.
//   onDestroy   once, at the end of the frame in which it (or its object) was destroyed.
//   onTriggerEnter  when a collider of this object begins to touch another (trigger physics).
#include <cstdint>
#include <string_view>

#include "engine/core/object.h"

namespace engine {

class SceneObject;
class Collider;

/// Base classes a template's component ref may name in place of a component's own type (a ref to
/// a Graphic finds an Image). A base class of components that refs may name declares
/// `using RefBases = engine::ComponentBases<Graphic>;` once, for itself and every class below it; a
/// class in between that refs may name as well lists itself with what it inherits
/// (ComponentBases<Image, Graphic>). The registry reads the list when the type is registered.
template <class... Bases>
struct ComponentBases {};

class Component : public Object {
  public:
    ~Component() override = default;

    /// No base class beyond Component itself (which every component ref may name).
    using RefBases = ComponentBases<>;

    SceneObject& object() const { return *owner_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Active in the hierarchy and enabled: what decides whether it gets updates.
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyPending_; }

    /// The type name used by templates and logs: by default the name the type was registered under
    /// (engine/assets/component_registry.h), empty for an unregistered type.
    virtual std::string_view typeName() const;

    /// Operations a control can be bound to by name (a button's "onClick": "useBlackHole"). A component
    /// that offers operations overrides both; invoke returns false for a name it does not offer.
    virtual bool hasOperation(std::string_view /*name*/) const { return false; }
    virtual bool invoke(std::string_view /*name*/) { return false; }

  protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    // The default update and lateUpdate only note that the type has none, so the scene stops
    // calling them. An override must not call these.
    virtual void update() { noUpdate_ = true; }
    virtual void lateUpdate() { noLateUpdate_ = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

  public:
    virtual void onTriggerEnter(Collider& /*other*/) {}

  private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool liveNotified_ = false;  // onEnable delivered and not yet matched by onDisable
    bool destroyPending_ = false;
    bool noUpdate_ = false;      // update is the default one: nothing to call every frame
    bool noLateUpdate_ = false;  // the same for lateUpdate
    std::uint64_t order_ = 0;    // its place in the scene's creation order
};

}  // namespace engine
