#include "engine/ui/canvas.h"
#include "engine/core/scene.h"

#include <algorithm>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"
#include "engine/world/camera.h"

namespace engine {

namespace {
std::uint64_t placements = 0;  // the last placement's name, of any canvas

float scaleIn(const ScreenRect& safe, glm::vec2 reference) {
    if (safe.width <= 0 || safe.height <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    return std::min(safe.width / reference.x, safe.height / reference.y);
}

}  // namespace

float Canvas::scaleFactor() const {
    return scaleIn(Engine::current().screen().safeArea, referenceResolution);
}

glm::vec2 Canvas::size() const {
    const ScreenRect safe = Engine::current().screen().safeArea;
    return glm::vec2(safe.width, safe.height) / scaleIn(safe, referenceResolution);
}

UiFrame Canvas::rootFrame() const {
    return rootFrameIn(Engine::current().screen().safeArea);
}

UiFrame Canvas::rootFrameIn(const ScreenRect& safe) const {
    const float k = scaleIn(safe, referenceResolution);
    UiFrame f = UiLayout::canvasFrame(glm::vec2(safe.width, safe.height) / k);
    f.origin = glm::vec2(safe.x + 0.5f * safe.width, safe.y + 0.5f * safe.height) / k;
    return f;
}

void Canvas::layout() {
    // The canvas's own placement in front of its camera moves no node within it; the screen's size
    // and safe area and the reference resolution move them all.
    // The root frame is worked out from the safe area and the reference resolution alone: the same
    // bits as last time give the same frame.
    const ScreenRect safe = Engine::current().screen().safeArea;
    const bool sameRoot = laidOut_ && std::memcmp(&safe, &laidSafe_, sizeof safe) == 0 &&
                          std::memcmp(&referenceResolution, &laidReference_, sizeof laidReference_) == 0;
    const UiFrame root = sameRoot ? laidRoot_ : rootFrameIn(safe);
    SceneObject& self = object();
    const bool all = !laidOut_ || !(root == laidRoot_);
    RectTransform* heldRect = heldInPlace();
    SceneObject* held = heldRect ? &heldRect->object() : nullptr;
    SceneObject* busy = nullptr;  // the parent of the first node found changed
    nodesLaidOut_ = all || self.layoutChangedBelow() ? UiLayout::update(root, self, all, busy) : 0;
    // What changed under the held node told nobody above it. The walk from the canvas went under it
    // only if something on the way changed too, and then cleared its marks; otherwise nothing above
    // it changed, and the frame it kept is the one a walk from the canvas would give it.
    SceneObject* busyBelow = nullptr;
    if (held && held->layoutChangedBelow()) {
        nodesLaidOut_ += UiLayout::updateUnder(*heldRect, *held, busyBelow);
        held->clearLayoutMarks();
    }
    self.clearLayoutMarks();
    // One node at a time is held, now that its marks are clear: where changes turned up under the
    // held one (it, or a node nearer to them), else where they turned up elsewhere, else the same.
    // Only a node with a rectangle keeps a frame to be laid out under.
    SceneObject* next = busyBelow ? busyBelow : busy != &self ? busy : nullptr;
    if (!next || !UiLayout::rectOf(*next)) next = held;
    if (next) next->holdLayoutMarks();
    held_ = Ref<SceneObject>(next);
    laidRoot_ = root;
    laidSafe_ = safe;
    laidReference_ = referenceResolution;
    laidOut_ = true;
}

RectTransform* Canvas::heldInPlace() {
    SceneObject* held = held_.get();
    if (!held) return nullptr;
    // Shown all the way up to this canvas, with its rectangle. (A change to it, a move or a showing
    // again marks the way up from it, and the walk from the canvas clears its marks.)
    RectTransform* rect = UiLayout::rectOf(*held);
    for (const SceneObject* o = held; rect && o != &object(); o = o->parent())
        if (!o->activeSelf() || !o->parent()) rect = nullptr;
    if (!rect) held_ = {};
    return rect;
}

const std::vector<Canvas*>& Canvas::active(Scene& scene) {
    SceneLiveLists& lists = scene.live();
    lists.canvasesLive.clear();
    std::erase_if(lists.canvases, [](const Ref<Canvas>& c) { return !c; });
    for (auto& c : lists.canvases)
        if (c->isActiveAndEnabled()) lists.canvasesLive.push_back(c.get());
    return lists.canvasesLive;
}

void Canvas::onEnable() {
    laidOut_ = false;  // what changed under it while it was off is all laid out again
    placedValid_ = false;
    held_ = {};  // the walk over everything clears the marks the held node kept
    auto& refs = object().scene().live().canvases;
    std::erase_if(refs, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
    // Sorted by sortingOrder; a new canvas goes after those of equal order.
    auto at = std::upper_bound(refs.begin(), refs.end(), sortingOrder,
                               [](int order, const Ref<Canvas>& c) { return order < c->sortingOrder; });
    refs.insert(at, Ref<Canvas>(this));
}

void Canvas::onDisable() {
    std::erase_if(object().scene().live().canvases,
                  [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

void Canvas::lateUpdate() {
    placeInCamera();
    layout();
}

Camera* Canvas::camera() const {
    if (Camera* c = worldCamera.get(); c && c->isActiveAndEnabled()) return c;
    for (Camera* c : Camera::allCameras(object().scene()))
        if (c->cullingLayer == object().layer()) return c;
    return nullptr;
}

void Canvas::placeInCamera() {
    const Camera* cam = camera();
    const ScreenInfo screen = Engine::current().screen();
    if (!cam || screen.height <= 0) {
        placedValid_ = false;  // kept where it is, by nothing it could name
        return;
    }
    SceneObject& self = object();
    SceneObject* parent = self.parent();
    // The placement is worked out from the camera, the screen and the parent alone: when none of
    // them changed, nor the canvas's own local values since it was placed, it would come out as it
    // stands.
    static_assert(sizeof(Placement) ==
                  2 * sizeof(void*) + 32 * sizeof(float) + sizeof(ScreenInfo) + 14 * sizeof(float));
    Placement now;
    now.camera = cam;
    now.parent = parent;
    now.cameraWorld = cam->object().worldMatrix();
    now.parentWorld = parent ? parent->worldMatrix() : glm::mat4(1.0f);
    now.screen = screen;
    now.reference = referenceResolution;
    now.cameraSize = cam->size;
    now.planeDistance = planeDistance;
    now.position = self.localPosition();
    now.euler = self.localEulerAngles();
    now.scale = self.localScale();
    if (placedValid_ && std::memcmp(&now, &placed_, sizeof now) == 0) return;
    const glm::mat4& parentWorld = now.parentWorld;
    // One screen pixel covers (view height / screen height) world units, one canvas unit
    // scaleFactor pixels; the canvas's centre is the safe area's.
    const float worldPerPixel = 2.0f * cam->size / static_cast<float>(screen.height);
    const float worldPerUnit = worldPerPixel * scaleIn(screen.safeArea, referenceResolution);
    const glm::vec2 offset =
        (glm::vec2(screen.safeArea.x + 0.5f * screen.safeArea.width,
                   screen.safeArea.y + 0.5f * screen.safeArea.height) -
         0.5f * glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height))) *
        worldPerPixel;
    const glm::mat4 view = cam->cameraToWorld();
    glm::vec3 scale(worldPerUnit);
    glm::mat3 turn(view);
    if (parent) {
        const glm::vec3 ps = parent->lossyScale();
        scale /= glm::vec3(ps.x != 0 ? ps.x : 1, ps.y != 0 ? ps.y : 1, ps.z != 0 ? ps.z : 1);
        const glm::mat3 pm(parentWorld);
        turn =
            glm::transpose(glm::mat3(glm::normalize(pm[0]), glm::normalize(pm[1]), glm::normalize(pm[2]))) *
            turn;
    }
    const glm::vec3 euler = matrixToEuler(turn);
    if (self.localEulerAngles() != euler) self.setLocalEulerAngles(euler);
    if (self.localScale() != scale) self.setLocalScale(scale);
    const glm::vec3 at = glm::vec3(view * glm::vec4(offset.x, offset.y, planeDistance, 1));
    if (glm::length(self.position() - at) > 1e-6f * (1.0f + glm::length(at))) self.setPosition(at);
    now.position = self.localPosition();
    now.euler = self.localEulerAngles();
    now.scale = self.localScale();
    placed_ = now;
    placedValid_ = true;
    placement_ = ++placements;
}

}  // namespace engine
