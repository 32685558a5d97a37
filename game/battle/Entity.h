#pragma once
// Entity: base of the creatures on the field; holds the 3D model currently shown for it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class Entity : public engine::Component {
  public:
    engine::SceneObject* Model() const { return m_Model.get(); }
    void Model(engine::SceneObject* model) { m_Model = model; }

  protected:
    engine::Ref<engine::SceneObject> m_Model;
};
