#pragma once
// Small helpers to build UI trees in tests: a canvas root and nodes with rectangles.
#include <glm/glm.hpp>

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace fenroot::test {

inline engine::SceneObject& makeCanvas(engine::Scene& scene, const std::string& name = "Canvas") {
    auto& o = scene.createObject(name);
    o.setLayer("UI");
    o.addComponent<engine::Canvas>();
    return o;
}

/// A node anchored at `anchorMin..anchorMax` with the given offsets (canvas units).
inline engine::SceneObject& makeNode(engine::Scene& scene, engine::SceneObject& parent,
                                     const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                     glm::vec2 offsetMin, glm::vec2 offsetMax,
                                     glm::vec2 pivot = {0.5f, 0.5f}) {
    auto& o = scene.createObject(name, &parent);
    auto& rt = o.addComponent<engine::RectTransform>();
    rt.setAnchors(anchorMin, anchorMax);
    rt.setOffsets(offsetMin, offsetMax);
    rt.setPivot(pivot);
    return o;
}

/// A centred box of `size` at `position` from the parent's centre, with an image that takes touches.
inline engine::SceneObject& makeBox(engine::Scene& scene, engine::SceneObject& parent,
                                    const std::string& name, glm::vec2 position, glm::vec2 size) {
    auto& o = makeNode(scene, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position - size * 0.5f,
                       position + size * 0.5f);
    o.addComponent<engine::Image>();
    return o;
}

}  // namespace fenroot::test
