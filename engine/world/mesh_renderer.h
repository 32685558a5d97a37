#pragma once
// MeshRenderer: draws a mesh at its object's world transform, tinted by `color` (alpha included),
// for the cameras of the object's layer. In templates the mesh comes from "primitives"
// (see mesh.h); equal descriptions share one mesh.
#include <memory>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/live_list.h"
#include "engine/world/animation_target.h"
#include "engine/world/mesh.h"

namespace engine {

template <class T>
class PropertySheet;
class Scene;

class MeshRenderer : public Component, public ColorTarget {
  public:
    ~MeshRenderer() override;

    /// A mesh made in code; when none is set the mesh is built from `primitives`.
    std::shared_ptr<const Mesh> mesh;
    Color color{};
    /// The description the mesh is built from when no mesh is set. Its memory is pooled: every
    /// shadow and effect instanced during a match copies one.
    std::vector<Primitive, PoolAllocator<Primitive>> primitives;

    /// Sets the description; its (shared) mesh is built when it is first drawn.
    void setPrimitives(std::vector<Primitive> list);
    /// The mesh to draw: `mesh`, else the shared mesh of `primitives`, built the first time it is
    /// asked for (equal descriptions share one, built once per process). Only what draws asks, so
    /// a run that never draws builds no mesh. Null when there is nothing to draw.
    const Mesh* drawnMesh() const;

    Color animatedColor() const override { return color; }
    void setAnimatedColor(const Color& c) override { color = c; }

    static void describe(PropertySheet<MeshRenderer>& s);
    /// The scene's live ones, in no particular order.
    static std::span<MeshRenderer* const> liveRenderers(const Scene& scene);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    template <class, bool>
    friend class LiveList;
    std::size_t liveSlot_ = kNotLive;
    mutable std::shared_ptr<const Mesh> built_;  // of `primitives`, once drawn
};

}  // namespace engine
