/*
 * Lists each camera with its scene while it is enabled, and converts points between world, camera
 * and pixel space. cameraToWorld() is the base of the conversions: forward(), viewMatrix() and
 * screenToWorld() read it directly, and worldToScreenMatrix() reaches it through viewMatrix(). The
 * world and screen matrices are cached in mutable fields, so these const calls can write to the
 * camera.
 */
#include "engine/world/camera.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

#include <bit>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"

namespace engine {

namespace {
float aspectOf(const ScreenInfo& s) {
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}
}  // namespace

ScreenInfo currentScreen() {
    return Engine::hasCurrent() ? Engine::current().screen() : ScreenInfo{};
}

// Removes the camera whether or not onDisable() has already done so, so the scene's list keeps no
// pointer to a destroyed camera.
Camera::~Camera() {
    object().scene().live().cameras.remove(*this);
}
void Camera::onEnable() {
    object().scene().live().cameras.add(*this);
}
void Camera::onDisable() {
    object().scene().live().cameras.remove(*this);
}

std::span<Camera* const> Camera::allCameras(const Scene& scene) {
    return scene.live().cameras.items();
}

Camera* Camera::main() {
    if (!Engine::hasCurrent()) return nullptr;
    // The list is searched afresh on each call, so a change of tag or of live cameras shows at
    // once.
    for (Camera* c : allCameras(Engine::current().scene()))
        if (c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

const glm::mat4& Camera::cameraToWorld() const {
    const SceneObject& o = object();
    const glm::mat4& w = o.worldMatrix();
    if (toWorldKnown_ && toWorldVersion_ == o.worldVersion()) return toWorld_;
    glm::mat4 m(1.0f);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 axis(w[i]);
        const float len = glm::length(axis);
        // Dividing by the length removes the scale: a column (0, 3, 0) becomes (0, 1, 0). A column
        // of length zero falls back to the matching unit axis, which avoids a division by zero.
        m[i] = glm::vec4(len > 0 ? axis / len : glm::vec3(i == 0, i == 1, i == 2), 0);
    }
    m[3] = w[3];
    toWorld_ = m;
    toWorldVersion_ = o.worldVersion();
    toWorldKnown_ = true;
    return toWorld_;
}

glm::vec3 Camera::forward() const {
    return glm::vec3(cameraToWorld()[2]);
}

glm::mat4 Camera::viewMatrix() const {
    // cameraToWorld is rigid: its inverse is the transposed rotation and the negated translation.
    const glm::mat4 c = cameraToWorld();
    glm::mat4 v = glm::transpose(glm::mat4(glm::mat3(c)));
    v[3] = glm::vec4(-(glm::mat3(v) * glm::vec3(c[3])), 1);
    return v;
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // A zero size becomes a tiny one so that the divisions below stay finite. With size 5 and
    // aspect 0.5, halfW is 2.5, and the x and y scales are 0.4 and 0.2.
    const float halfH = size != 0 ? size : 1e-6f;
    const float halfW = halfH * (aspect > 0 ? aspect : 1.0f);
    const float range = farClip - nearClip != 0 ? farClip - nearClip : 1.0f;
    glm::mat4 p(1.0f);
    p[0][0] = 1.0f / halfW;
    p[1][1] = 1.0f / halfH;
    p[2][2] = 2.0f / range;
    p[3][2] = -(farClip + nearClip) / range;
    return p;
}

const glm::mat4& Camera::worldToScreenMatrix(const ScreenInfo& s) const {
    cameraToWorld();  // brings toWorldVersion_ up to date
    // Comparing bits instead of floats lets a NaN size match itself, so it does not force a
    // rebuild at each call.
    const auto sizeBits = std::bit_cast<std::uint32_t>(size);
    if (toScreenKnown_ && toScreenVersion_ == toWorldVersion_ && toScreenSize_ == sizeBits &&
        toScreenWidth_ == s.width && toScreenHeight_ == s.height)
        return toScreen_;
    const float halfH = size != 0 ? size : 1e-6f;
    const float halfW = halfH * aspectOf(s);
    // Scales camera units to pixels and moves the origin from the view's centre to the bottom-left
    // corner; z passes through unchanged. With size 5 and a height of 1000, one unit is 100
    // pixels, so a point one unit above the centre lands at y = 600.
    glm::mat4 toPixels(1.0f);
    toPixels[0][0] = 0.5f * static_cast<float>(s.width) / halfW;
    toPixels[1][1] = 0.5f * static_cast<float>(s.height) / halfH;
    toPixels[3][0] = 0.5f * static_cast<float>(s.width);
    toPixels[3][1] = 0.5f * static_cast<float>(s.height);
    toScreen_ = toPixels * viewMatrix();
    toScreenVersion_ = toWorldVersion_;
    toScreenSize_ = sizeBits;
    toScreenWidth_ = s.width;
    toScreenHeight_ = s.height;
    toScreenKnown_ = true;
    return toScreen_;
}

glm::vec3 Camera::screenToWorld(float x, float y, float d, const ScreenInfo& s) const {
    const float w = s.width > 0 ? static_cast<float>(s.width) : 1.0f;
    const float h = s.height > 0 ? static_cast<float>(s.height) : 1.0f;
    const float halfH = size;
    const float halfW = size * aspectOf(s);
    // Pixels map to -1..1 across the view, then to camera units. On a 500 by 1000 screen with size
    // 5, pixel (500, 1000) gives (2.5, 5, d).
    const glm::vec3 local((x / w * 2.0f - 1.0f) * halfW, (y / h * 2.0f - 1.0f) * halfH, d);
    return glm::vec3(cameraToWorld() * glm::vec4(local, 1));
}

glm::vec3 Camera::screenToWorld(float x, float y, float d) const {
    return screenToWorld(x, y, d, currentScreen());
}

glm::vec2 Camera::worldToScreen(const glm::vec3& world, const ScreenInfo& s) const {
    return glm::vec2(worldToScreenMatrix(s) * glm::vec4(world, 1));
}

glm::vec2 Camera::worldToScreen(const glm::vec3& world) const {
    return worldToScreen(world, currentScreen());
}

}  // namespace engine
