#pragma once
// TextLabel3D: a line of text in the scene (the monsters' "Level N"), centred on its object and
// facing the camera, `size` world units tall at scale 1, in `color`, in a bold face when `bold`.
// Labels are drawn over the scene's meshes, in rising `priority`: where labels crowd, the one of
// higher priority is drawn on top and readable, and the others give way around it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/live_list.h"
#include "engine/world/animation_target.h"

namespace engine {

template <class T>
class PropertySheet;
class Scene;

class TextLabel3D : public Component, public ColorTarget {
  public:
    ~TextLabel3D() override;

    std::string text;
    float size = 1.0f;
    Color color{};
    bool bold = false;
    int priority = 0;

    Color animatedColor() const override { return color; }
    void setAnimatedColor(const Color& c) override { color = c; }

    static void describe(PropertySheet<TextLabel3D>& s);
    /// The scene's live ones, in no particular order.
    static std::span<TextLabel3D* const> liveLabels(const Scene& scene);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    template <class, bool>
    friend class LiveList;
    std::size_t liveSlot_ = kNotLive;
};

}  // namespace engine
