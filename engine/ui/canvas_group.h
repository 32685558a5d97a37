#pragma once
// CanvasGroup: settings that apply to a node and everything under it: alpha (multiplied into every
// graphic's colour, nested groups multiply), whether the subtree takes touches at all (a group that
// does not block lets touches through to whatever lies below), and whether its controls are
// interactable. Animation clips drive its alpha.
#include "engine/core/component.h"
#include "engine/world/animation_target.h"

namespace engine {

template <class T>
class PropertySheet;

class SceneObject;

class CanvasGroup : public Component, public AlphaTarget {
  public:
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;

    float animatedAlpha() const override { return alpha; }
    void setAnimatedAlpha(float a) override { alpha = a; }

    static void describe(PropertySheet<CanvasGroup>& s);

    /// The combined effect of every enabled group on `node` and its ancestors.
    struct State {
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        bool interactable = true;
        void apply(const CanvasGroup& g) {
            alpha *= g.alpha;
            blocksRaycasts = blocksRaycasts && g.blocksRaycasts;
            interactable = interactable && g.interactable;
        }
    };
    static State stateOf(const SceneObject& node);
};

}  // namespace engine
