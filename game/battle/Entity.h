#pragma once
// Entity: base of the creatures on the field; holds the 3D model currently shown for it.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class Entity : public engine::Component {
  public:
    /// A model's turn about the vertical axis: seen from the side and a little from the front
    /// while it walks (or is dragged) to the right; the negative turn walks it to the left.
    static constexpr float walkingTurn = 135.0f;
    /// A new model's turn: facing the camera.
    static constexpr float facingTurn = 180.0f;

    engine::SceneObject* Model() const { return m_Model.get(); }
    void Model(engine::SceneObject* model) { m_Model = model; }

    /// Turns the model to walk right or left (nothing without a model).
    void faceWalking(bool towardsRight) {
        if (engine::SceneObject* model = Model())
            model->setLocalEulerAngles({0, towardsRight ? walkingTurn : -walkingTurn, 0});
    }

  protected:
    engine::Ref<engine::SceneObject> m_Model;
};
