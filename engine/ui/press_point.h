#pragma once
// Where a player would press a control, or why nobody could: the one answer the test harness, the
// autoplay bot and the script runner share. A control can be pressed when it exists, is a UI node
// (has a rectangle), is active in the hierarchy, takes the pointer (a button or toggle that is not
// interactable does not), and a press at its rectangle's centre reaches it or one of its children
// (nothing drawn over it, such as a panel or its mask, takes the press first). Main thread.
#include <glm/vec2.hpp>

#include <string>
#include <string_view>

namespace engine {

class Engine;
class SceneObject;

enum class PressRefusal { None, Missing, NotUiNode, Inactive, NotInteractable, Covered };

struct PressPoint {
    PressRefusal refusal = PressRefusal::None;
    glm::vec2 at{0.0f};              // screen pixels, bottom-left origin (set when it can be pressed)
    SceneObject* control = nullptr;  // the object at the path, when there is one
    SceneObject* cover = nullptr;    // Covered: what a press there reaches instead (null: nothing)

    explicit operator bool() const { return refusal == PressRefusal::None; }
    /// Why it cannot be pressed, naming `path`: "cannot press 'P': it is not active". Empty when it can.
    std::string reason(std::string_view path) const;
};

/// The point to press for the control at `path` ("Canvas/choosePanel/startBtn") in `engine`'s
/// scene, or the first reason, in the order above, that it cannot be pressed.
PressPoint findPressPoint(Engine& engine, std::string_view path);

}  // namespace engine
