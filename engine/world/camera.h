#pragma once
// Camera: an orthographic view of one layer of the scene. It looks along its object's +z with the
// object's +x to the right of the screen and +y up; `size` is half the view height in world units,
// the width follows the screen's aspect. Screen coordinates are pixels from the bottom-left corner.
//
// The view covers the whole screen. A camera draws the objects whose layer equals its
// `cullingLayer`; cameras are drawn by increasing `depth`, each first clearing to `clearColor`
// (alpha 0: keep what earlier cameras drew).
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>

#include "engine/core/backend.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/live_list.h"

namespace engine {

template <class T>
class PropertySheet;
class Scene;

class Camera : public Component {
  public:
    ~Camera() override;

    float size = 5.0f;
    std::string cullingLayer = "Default";
    Color clearColor{0, 0, 0, 1};
    int depth = 0;
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    /// The world point under screen pixel (x, y), `depth` world units in front of the camera.
    glm::vec3 screenToWorld(float x, float y, float depth) const;
    glm::vec3 screenToWorld(float x, float y, float depth, const ScreenInfo& screen) const;
    /// Screen pixel of a world point (its distance in front of the camera is dropped).
    glm::vec2 worldToScreen(const glm::vec3& world) const;
    glm::vec2 worldToScreen(const glm::vec3& world, const ScreenInfo& screen) const;

    /// World to camera space: x right, y up, z the distance in front of the camera.
    glm::mat4 viewMatrix() const;
    /// Camera space to normalised device coordinates: x and y in [-1, 1] across the view, z in
    /// [-1, 1] from the near to the far plane (larger is farther).
    glm::mat4 projectionMatrix(float aspect) const;
    /// World to screen pixels (x, y from the bottom-left) with z the distance in front of the camera.
    const glm::mat4& worldToScreenMatrix(const ScreenInfo& screen) const;
    /// The camera's placement with the object's scale taken out.
    const glm::mat4& cameraToWorld() const;
    glm::vec3 forward() const;

    /// The first live camera whose object is tagged "MainCamera", in the current engine's scene;
    /// nullptr when there is none.
    static Camera* main();
    /// Every live camera of the scene, in the order they became live.
    static std::span<Camera* const> allCameras(const Scene& scene);

    static void describe(PropertySheet<Camera>& s);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    template <class, bool>
    friend class LiveList;
    std::size_t liveSlot_ = kNotLive;

    // The finger, the field and every canvas ask for these matrices many times a frame, and the
    // camera seldom moves: each is kept with what it was worked out from (the object's world
    // version, the size, the screen) and worked out again only when one of those differs. The
    // answers are the same floats as working them out at every call.
    mutable glm::mat4 toWorld_{1.0f};
    mutable std::uint32_t toWorldVersion_ = 0;  // the object's worldVersion() toWorld_ was built on
    mutable bool toWorldKnown_ = false;
    mutable glm::mat4 toScreen_{1.0f};
    mutable std::uint32_t toScreenVersion_ = 0;  // toWorldVersion_ when toScreen_ was built
    mutable std::uint32_t toScreenSize_ = 0;     // the bits of `size` then
    mutable int toScreenWidth_ = 0, toScreenHeight_ = 0;
    mutable bool toScreenKnown_ = false;
};

/// The screen of the current engine's backend (the default portrait screen without an engine).
ScreenInfo currentScreen();

}  // namespace engine
