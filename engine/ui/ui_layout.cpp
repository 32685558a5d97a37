#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>

#include "engine/core/component_cast.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {
constexpr float kDegrees = 57.29577951308232f;

glm::mat2 rotationScale(float degrees, glm::vec2 scale) {
    if (degrees == 0.0f) return glm::mat2(glm::vec2(scale.x, 0.0f), glm::vec2(0.0f, scale.y));
    const float r = degrees / kDegrees;
    const float c = std::cos(r), s = std::sin(r);
    // Columns: the images of the local x and y axes.
    return glm::mat2(glm::vec2(c, s) * scale.x, glm::vec2(-s, c) * scale.y);
}
}  // namespace

namespace {
std::ptrdiff_t offsetOf(const Component& c, const void* part) {
    return part ? static_cast<const char*>(part) - reinterpret_cast<const char*>(&c) : UiRoles::kNotOne;
}

UiRoles rolesOf(const Component& c) {
    UiRoles r;
    r.rect = offsetOf(c, componentCast<RectTransform>(&c));
    r.image = offsetOf(c, componentCast<Image>(&c));
    r.text = offsetOf(c, componentCast<Text>(&c));
    r.group = typeid(c) == typeid(CanvasGroup);
    return r;
}

struct RolesSlot {
    const std::type_info* type = nullptr;
    UiRoles roles;
};
constexpr std::size_t kRoleSlots = 64;  // more than there are component types under a canvas
thread_local constinit std::array<RolesSlot, kRoleSlots> roleSlots{};
thread_local constinit UiRoles rolesBeyond{};  // the answer for a type met once the table is full
}  // namespace

const UiRoles& UiRoles::of(const Component& c) {
    // The walks run over every UI node every frame: a type_info compare would compare names as
    // strings whenever the types differ, and one cast per role costs as much again per role.
    const std::type_info* type = &typeid(c);
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type) >> 3);
    std::size_t i = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 58);  // 0..63
    for (std::size_t probes = 0; probes < kRoleSlots; ++probes, i = (i + 1) % kRoleSlots) {
        RolesSlot& slot = roleSlots[i];
        if (slot.type == type) return slot.roles;
        if (!slot.type) {
            slot.type = type;
            slot.roles = rolesOf(c);
            return slot.roles;
        }
    }
    rolesBeyond = rolesOf(c);
    return rolesBeyond;
}

RectTransform* UiLayout::rectOf(const SceneObject& node) {
    for (std::size_t i = 0, n = node.componentCount(); i < n; ++i) {
        const Component& c = node.component(i);
        if (const UiRoles& r = UiRoles::of(c); r.rect != UiRoles::kNotOne && !c.destroyed())
            return const_cast<RectTransform*>(&UiRoles::part<RectTransform>(c, r.rect));
    }
    return nullptr;
}

UiFrame UiLayout::canvasFrame(glm::vec2 canvasSize) {
    UiFrame f;
    f.origin = canvasSize * 0.5f;
    f.rectMin = -canvasSize * 0.5f;
    f.rectSize = canvasSize;
    return f;
}

UiFrame UiLayout::childFrame(const UiFrame& parent, SceneObject& child) {
    return frameOf(parent, child, rectOf(child));
}

UiFrame UiLayout::frameOf(const UiFrame& parent, SceneObject& child, RectTransform* rt) {
    UiFrame f;
    glm::vec2 local;
    if (rt) {
        f.hasRect = true;
        const glm::vec2 parentMin = parent.rectMin;
        const glm::vec2 anchorLo = parentMin + parent.rectSize * rt->anchorMin_;
        const glm::vec2 anchorHi = parentMin + parent.rectSize * rt->anchorMax_;
        const glm::vec3& lp = child.localPosition();
        const glm::vec2 current{lp.x, lp.y};
        const ObjectId parentId = child.parent() ? child.parent()->objectId() : ObjectId{};
        if (!rt->laidOut_) {
            // Before the first layout the local position is an extra offset (a template's
            // "position", or code that placed the node right after creating it).
            rt->offsetMin_ += current;
            rt->offsetMax_ += current;
        } else if (!(parentId == rt->writtenParent_)) {
            // Re-parented: the local position says where the pivot sits from the new parent's pivot.
            const glm::vec2 anchorRef = anchorLo + (anchorHi - anchorLo) * rt->pivot_;
            const glm::vec2 move = current - anchorRef - rt->anchoredPosition();
            rt->offsetMin_ += move;
            rt->offsetMax_ += move;
        } else if (current != rt->writtenPosition_) {
            const glm::vec2 moved = current - rt->writtenPosition_;
            rt->offsetMin_ += moved;
            rt->offsetMax_ += moved;
        }
        const glm::vec2 lo = anchorLo + rt->offsetMin_;
        const glm::vec2 hi = anchorHi + rt->offsetMax_;
        const glm::vec2 size = hi - lo;
        local = lo + size * rt->pivot_;
        f.rectSize = size;
        f.rectMin = -size * rt->pivot_;
        if (local != current) child.setLocalPosition({local.x, local.y, lp.z});
        rt->writtenPosition_ = local;
        rt->writtenParent_ = parentId;
        rt->laidOut_ = true;
    } else {
        local = glm::vec2(child.localPosition());
    }
    const glm::vec3& s = child.localScale();
    const float turn = child.localEulerAngles().z;
    f.origin = parent.origin + parent.linear * local;
    f.linear = parent.linear * rotationScale(turn, {s.x, s.y});
    f.rotation = parent.rotation + turn;
    return f;
}

UiFrame UiLayout::layOut(const UiFrame& parent, SceneObject& child, RectTransform* rt) {
    const UiFrame f = frameOf(parent, child, rt);
    if (rt) rt->frame_ = f;
    return f;
}

namespace {
// Whether no shown node under `node` has a rectangle, so that laying it out keeps nothing (the
// parts of a 3D model shown in the UI, which its animation moves every frame). Such a subtree is
// parked on the way (SceneObject::parkLayoutMarks), `node` too when the answer is yes. What is
// hidden is left alone: showing it marks the way up.
bool parkIfNoRectBelow(SceneObject& node) {
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        SceneObject& child = node.child(i);
        if (!child.activeSelf()) continue;
        if (UiLayout::rectOf(child) || !parkIfNoRectBelow(child)) return false;
    }
    node.parkLayoutMarks();
    return true;
}
}  // namespace

std::size_t UiLayout::update(const UiFrame& frame, SceneObject& node, bool all) {
    SceneObject* busy = nullptr;
    return update(frame, node, all, busy);
}

std::size_t UiLayout::update(const UiFrame& frame, SceneObject& node, bool all, SceneObject*& busy) {
    std::size_t laid = 0;
    // By index, re-reading the count: nothing here adds children, but the list is not ours.
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        SceneObject& child = node.child(i);
        if (!child.activeSelf()) continue;
        const bool changed = all || child.layoutChanged();
        if (!changed && !child.layoutChangedBelow()) continue;
        RectTransform* rt = rectOf(child);
        // A point with no rectangle under it: its frame and its children's are worked out whenever
        // they are read, and nothing here would keep them. Its marks stay parked.
        if (!rt && parkIfNoRectBelow(child)) continue;
        if (changed) {
            if (!all && !busy) busy = &node;
            laid += 1 + update(layOut(frame, child, rt), child, true, busy);
        } else {
            laid += update(rt ? rt->frame_ : frameOf(frame, child, nullptr), child, false, busy);
        }
        // Writing the local position above marks the child again: the pass has seen it.
        child.clearLayoutMarks();
    }
    return laid;
}

std::size_t UiLayout::updateUnder(const RectTransform& rect, SceneObject& node, SceneObject*& busy) {
    return update(rect.frame_, node, false, busy);
}

UiFrame UiLayout::currentFrame(const UiFrame& parent, SceneObject& child, bool& stale) {
    stale = stale || child.layoutChanged();
    RectTransform* rt = rectOf(child);
    if (!stale && rt) return rt->frame_;
    return layOut(parent, child, rt);
}

UiFrame UiLayout::resolve(const SceneObject& node, float* scaleFactor) {
    if (const auto* canvas = node.getComponent<Canvas>()) {
        if (scaleFactor) *scaleFactor = canvas->scaleFactor();
        return canvas->rootFrame();
    }
    if (!node.parent()) {
        // Not under a canvas: the screen itself at one pixel per unit.
        const ScreenInfo screen = Engine::current().screen();
        if (scaleFactor) *scaleFactor = 1.0f;
        return canvasFrame({static_cast<float>(screen.width), static_cast<float>(screen.height)});
    }
    const UiFrame parent = resolve(*node.parent(), scaleFactor);
    return childFrame(parent, const_cast<SceneObject&>(node));
}

ScreenRect UiLayout::toScreen(const UiFrame& f, float k) {
    const glm::vec2 scale{glm::length(f.linear[0]), glm::length(f.linear[1])};
    const glm::vec2 lo = f.origin + scale * f.rectMin;
    const glm::vec2 size = scale * f.rectSize;
    return {lo.x * k, lo.y * k, size.x * k, size.y * k};
}

bool UiLayout::contains(const UiFrame& f, float k, glm::vec2 screenPoint) {
    if (k <= 0) return false;
    const float det = glm::determinant(f.linear);
    if (std::abs(det) < 1e-12f) return false;  // scaled to nothing
    const glm::vec2 local = glm::inverse(f.linear) * (screenPoint / k - f.origin);
    const glm::vec2 lo = glm::min(f.rectMin, f.rectMin + f.rectSize);
    const glm::vec2 hi = glm::max(f.rectMin, f.rectMin + f.rectSize);
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

}  // namespace engine
