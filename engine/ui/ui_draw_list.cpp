/*
 * Flattens the live canvases into one back-to-front list of draw items. Each canvas gets its own
 * Builder, whose walk adds a node's images and texts before going down to its children. A child
 * without a rectangle switches to model, which adds one item per 3D node and switches back to walk
 * on meeting a rectangle. Alpha and frames are passed down by value, so siblings do not affect
 * each other. Frames that are out of date are laid out on the way, so building the list can also
 * move nodes.
 */
#include "engine/ui/ui_draw_list.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

namespace engine {

namespace {

struct Builder {
    UiDrawList& out;
    const Canvas* canvas;
    // Pixels per canvas unit: with k = 2 an origin of (100, 50) becomes the pivot (200, 100).
    float k;
    // Starts again for each canvas, so a 3D subtree is identified by canvas and group together.
    // The first one gets 1.
    int groups = 0;

    UiDrawItem base(const SceneObject& node, const UiFrame& f, float alpha) const {
        UiDrawItem item;
        item.rect = UiLayout::toScreen(f, k);
        item.rotation = f.rotation;
        item.pivot = f.origin * k;
        item.groupAlpha = alpha;
        item.object = &node;
        item.canvas = canvas;
        return item;
    }

    void graphics(const SceneObject& node, const UiFrame& f, float alpha) {
        for (std::size_t i = 0; i < node.componentCount(); ++i) {
            const Component& c = node.component(i);
            if (c.destroyed() || !c.enabled()) continue;
            const UiRoles& roles = UiRoles::of(c);
            if (roles.image != UiRoles::kNotOne) {
                const Image* image = &UiRoles::part<Image>(c, roles.image);
                const float a = image->color.a * alpha;
                if (a <= 0.0f || image->fillAmount <= 0.0f) continue;
                UiDrawItem item = base(node, f, alpha);
                item.kind = UiDrawKind::Image;
                // The colour already includes the group alpha: 0.8 under groups of 0.5 gives 0.4.
                // groupAlpha still holds 0.5 and must not be multiplied in again.
                item.color = image->color.withAlpha(a);
                item.sprite = image->sprite.get();
                item.fillMethod = image->fillMethod;
                // Only the upper end needs clamping, as amounts of zero or less were skipped
                // above.
                item.fillAmount = image->fillAmount > 1.0f ? 1.0f : image->fillAmount;
                item.fillOrigin = image->fillOrigin;
                item.fillClockwise = image->fillClockwise;
                item.preserveAspect = image->preserveAspect;
                out.items.push_back(item);
            } else if (roles.text != UiRoles::kNotOne) {
                const Text* text = &UiRoles::part<Text>(c, roles.text);
                const float a = text->color.a * alpha;
                if (a <= 0.0f || text->text.empty()) continue;
                UiDrawItem item = base(node, f, alpha);
                item.kind = UiDrawKind::Text;
                item.color = text->color.withAlpha(a);
                item.text = text->text;
                // Text grows with the node's vertical scale, as the rest of the node does.
                item.fontSize = text->fontSize * glm::length(f.linear[1]) * k;
                item.alignment = text->alignment;
                item.wrap = text->wrap;
                item.bold = text->bold;
                out.items.push_back(item);
            }
        }
    }

    // Adds an item for each active node, whatever components it has, and hands the same group
    // number to its 3D descendants.
    void model(const SceneObject& node, const UiFrame& f, float alpha, int group) {
        if (!node.activeInHierarchy()) return;
        UiDrawItem item = base(node, f, alpha);
        item.kind = UiDrawKind::Model;
        item.color = Color::white().withAlpha(alpha);
        item.group = group;
        out.items.push_back(item);
        for (std::size_t i = 0; i < node.childCount(); ++i) {
            SceneObject& child = node.child(i);
            const UiFrame cf = UiLayout::childFrame(f, child);
            // Passed on as stale because childFrame does not store the frame it works out, so
            // frames kept further down cannot be relied on.
            if (cf.hasRect)
                walk(child, cf, alpha, true);
            else
                model(child, cf, alpha, group);
        }
    }

    // `stale`: the node's frame was worked out again, so its children's are too.
    void walk(SceneObject& node, const UiFrame& f, float alpha, bool stale) {
        if (!node.activeInHierarchy()) return;
        // All groups are multiplied in before graphics runs, so a node's own group fades its
        // graphic wherever it stands among the components: 0.5 inside 0.5 gives 0.25. The role is
        // set only for the exact type, which makes the static_cast valid.
        for (std::size_t i = 0; i < node.componentCount(); ++i)
            if (const Component& c = node.component(i); UiRoles::of(c).group && c.enabled() && !c.destroyed())
                alpha *= static_cast<const CanvasGroup&>(c).alpha;
        graphics(node, f, alpha);
        for (std::size_t i = 0; i < node.childCount(); ++i) {
            SceneObject& child = node.child(i);
            if (!child.activeSelf()) continue;
            // A copy for each child, since currentFrame sets it when that child has changed;
            // sharing one flag would force every later sibling to be laid out again.
            bool childStale = stale;
            const UiFrame cf = UiLayout::currentFrame(f, child, childStale);
            if (cf.hasRect)
                walk(child, cf, alpha, childStale);
            else
                model(child, cf, alpha, ++groups);
        }
    }
};

}  // namespace

void buildUiDrawList(Scene& scene, UiDrawList& out) {
    out.clear();
    for (Canvas* canvas : Canvas::active(scene)) {
        Builder b{out, canvas, canvas->scaleFactor()};
        SceneObject& root = canvas->object();
        float alpha = 1.0f;
        // Starts at the parent because walk multiplies in the root's own group; starting at the
        // root would count that group twice.
        if (root.parent()) alpha = CanvasGroup::stateOf(*root.parent()).alpha;
        const UiFrame frame = canvas->rootFrame();
        // If the canvas was last laid out in a different frame, the kept frames below no longer
        // fit and are all worked out again.
        b.walk(root, frame, alpha, !canvas->laidOutIn(frame));
    }
}

}  // namespace engine
