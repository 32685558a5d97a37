/*
 * Draws one frame of a scene: the worlds its cameras see, in order, and the UI list once, at the
 * first UI camera or after the last camera if there is none. What an opaque full-screen image
 * hides is skipped, and settled UI from that image upward can come from a stored layer instead of
 * being drawn anew. World and UI items alike end up as calls to the painter, whose state makes
 * order matter: depth groups must be closed, and gathered triangles flushed, before something else
 * is drawn over them by another route.
 */
#include "engine/backends/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/world/camera.h"
#include "engine/world/mesh.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/particles.h"
#include "engine/world/text_label.h"

namespace engine::sdl {

namespace {

// The view borrows the mesh's own vertices, so it must not outlive them or a change to their
// vector. An empty mesh gives null pointers and a count of zero, since taking vertices[0] would be
// undefined.
MeshView viewOf(const Mesh& mesh) {
    MeshView v;
    if (mesh.vertices.empty()) return v;
    v.position = &mesh.vertices[0].position;
    v.normal = &mesh.vertices[0].normal;
    v.color = &mesh.vertices[0].color;
    v.stride = sizeof(MeshVertex);
    v.vertexCount = mesh.vertices.size();
    return v;
}

CameraProjection projectionOf(const DrawList& list) {
    CameraProjection p;
    p.view = list.view;
    p.worldToScreen = list.worldToScreen;
    return p;
}

// For UI models, which are drawn straight from a canvas's camera and have no draw list carrying
// the matrices.
CameraProjection projectionOf(const Camera& camera, const ScreenInfo& screen) {
    CameraProjection p;
    p.view = camera.viewMatrix();
    p.worldToScreen = camera.worldToScreenMatrix(screen);
    return p;
}

}  // namespace

void SceneRenderer::draw(Scene& scene, const ScreenInfo& screen) {
    camerasInDrawOrder(scene, cameras_);
    buildUiDrawList(scene, ui_);
    // A full screen of opaque UI (a panel's background) hides everything drawn before it: the
    // software renderer would fill those pixels for nothing.
    const std::size_t cover = coveringItem(screen);
    const bool covered = cover != noCover;
    bool uiDrawn = false;
    for (Camera* camera : cameras_) {
        const bool isUi = camera->cullingLayer == "UI";
        // Only cameras before the UI are hidden by the cover; one that comes after it draws on top
        // and still has to run.
        if (covered && !uiDrawn && !isUi) continue;
        if (isUi) {
            // The first UI camera's clear is skipped under a cover, because the covering image
            // overwrites the same pixels.
            if (camera->clearColor.a > 0 && !(covered && !uiDrawn)) painter_.clearScreen(camera->clearColor);
            if (!uiDrawn) drawUi(ui_, covered ? cover : 0, screen, covered);
            uiDrawn = true;
            continue;
        }
        buildDrawList(scene, *camera, screen, world_);
        const bool withGround = camera->cullingLayer == "Battle";
        // An opaque ground over the whole screen hides the clear colour under it.
        const bool groundCovers = withGround && ground_.enabled && ground_.a.a >= 1 && ground_.b.a >= 1 &&
                                  painter_.groundCovers(projectionOf(world_), ground_.tileSize);
        if (camera->clearColor.a > 0 && !groundCovers) painter_.clearScreen(camera->clearColor);
        drawWorld(world_, withGround);
    }
    if (!uiDrawn) drawUi(ui_, covered ? cover : 0, screen, covered);
}

// Returns the index of the last UI image that hides the whole screen, or noCover. The loop goes on
// after a match, since a later cover hides the earlier one too and lets more items be skipped.
std::size_t SceneRenderer::coveringItem(const ScreenInfo& screen) {
    std::size_t found = noCover;
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    for (std::size_t i = 0; i < ui_.items.size(); ++i) {
        const UiDrawItem& item = ui_.items[i];
        // An image that keeps its sprite's shape may be drawn smaller than its rectangle, so the
        // rectangle proves nothing about what it hides.
        if (item.kind != UiDrawKind::Image || item.color.a < 1.0f || item.fillAmount < 1.0f ||
            item.preserveAspect)
            continue;
        if (std::abs(item.rotation) > 1e-3f) continue;
        const ScreenRect& r = item.rect;
        // Half a pixel of slack absorbs rounding: on a screen 1080 wide the image may start at 0.5
        // and end at 1079.5. The bottom edge may also lie up to hiddenBottom_ higher.
        if (r.x > 0.5f || r.y > hiddenBottom_ + 0.5f || r.x + r.width < w - 0.5f || r.y + r.height < h - 0.5f)
            continue;
        if (item.sprite) {
            // Without a texture the image is drawn as a plain colour, already known to be opaque,
            // so only a texture with see-through texels rules it out.
            const SpriteTextures::Picture p = sprites_.get(*item.sprite, painter_.viewport().scale);
            if (p.texture && !p.opaque) continue;
        }
        found = i;
    }
    return found;
}

void SceneRenderer::drawWorld(const DrawList& list, bool withGround) {
    const CameraProjection camera = projectionOf(list);
    // The ground, meshes and particles go into the own fill's picture where it is on; the labels
    // over them end it.
    painter_.beginField();
    if (withGround && ground_.enabled) painter_.ground(camera, ground_.a, ground_.b, ground_.tileSize);
    // No depth group is open here, so each mesh is sorted on its own and the order of the list
    // decides which object lies over another. Labels are held back to go over all of them.
    for (const DrawItem& item : list.items)
        if (item.kind != DrawKind::Label) drawItem(item, camera, 1.0f);
    placeLabels(list, camera);
    for (const PlacedLabel& l : labels_) {
        const DrawItem& item = *l.item;
        TextDraw t;
        t.text = item.text;
        t.rect = l.rect;
        t.fontSize = l.rect.height;
        t.color = item.color.withAlpha(item.alpha * l.alpha);
        t.bold = item.bold;
        painter_.label(t);
    }
}

// Fills labels_ with a rectangle and an alpha for each visible label, moving or fading those that
// would cover a more important one. The entries point into the list, so they hold only while it is
// unchanged.
void SceneRenderer::placeLabels(const DrawList& list, const CameraProjection& camera) {
    labels_.clear();
    for (const DrawItem& item : list.items) {
        if (item.kind != DrawKind::Label || item.alpha <= 0) continue;
        const float scale = glm::length(glm::vec3(item.world[1]));
        // Text size 2 on an object scaled by 0.5, at 40 pixels per unit, gives 40 pixels; "Level
        // 12", 8 characters and not bold, is then taken as 40 * 0.58 * 8 = 185.6 wide.
        const float px = item.textSize * scale * camera.pixelsPerUnit();
        if (px < 1) continue;
        const glm::vec2 at(camera.project(glm::vec3(item.world[3])));
        // A line's width from its length: the labels are short Latin texts ("Level 12").
        const float w = px * (item.bold ? 0.64f : 0.58f) * static_cast<float>(item.text.size());
        labels_.push_back({&item, ScreenRect{at.x - w / 2, at.y - px / 2, w, px}, 1.0f});
    }
    // The list is back to front: the nearest of a priority is last, so it is placed first.
    std::stable_sort(labels_.begin(), labels_.end(), [](const PlacedLabel& a, const PlacedLabel& b) {
        return a.item->priority > b.item->priority;
    });
    auto overlaps = [](const ScreenRect& a, const ScreenRect& b) {
        // The comparisons are strict, so rectangles that only touch do not overlap.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    // Looks only at the first `placed` labels, whose positions are final; later ones may still
    // move.
    auto clear = [&](const ScreenRect& r, std::size_t placed) {
        for (std::size_t j = 0; j < placed; ++j)
            if (overlaps(r, labels_[j].rect)) return false;
        return true;
    };
    // Within one priority the nearest goes first: walk each run of equal priority from its end.
    for (std::size_t begin = 0; begin < labels_.size();) {
        std::size_t end = begin;
        while (end < labels_.size() && labels_[end].item->priority == labels_[begin].item->priority) ++end;
        // Relies on the stable sort having kept the list's order inside the run. Labels a, b, c
        // with priorities 1, 2, 2 sort to b, c, a and become c, b, a.
        std::reverse(labels_.begin() + static_cast<std::ptrdiff_t>(begin),
                     labels_.begin() + static_cast<std::ptrdiff_t>(end));
        begin = end;
    }
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        PlacedLabel& l = labels_[i];
        if (clear(l.rect, i)) continue;
        bool moved = false;
        // y points up, so the place above is tried first, then the one below. A label 20 pixels
        // high moves by 21, which leaves a gap of one pixel to a label at its old height.
        for (float shift : {1.05f, -1.05f}) {
            ScreenRect r = l.rect;
            r.y += shift * r.height;
            if (clear(r, i)) {
                l.rect = r;
                moved = true;
                break;
            }
        }
        // It stays where it was and still counts as an obstacle for the labels after it, because
        // clear does not look at alpha.
        if (!moved) l.alpha = 0.35f;  // under one that matters more: still there, not in the way
    }
    std::reverse(labels_.begin(), labels_.end());  // drawn lowest first, so the first placed is on top
}

// `alpha` is a further factor on the item's own: 1 for the world, the group's alpha for a UI
// model.
void SceneRenderer::drawItem(const DrawItem& item, const CameraProjection& camera, float alpha) {
    const float a = item.alpha * alpha;
    if (a <= 0) return;
    switch (item.kind) {
        case DrawKind::Mesh:
            if (item.mesh) painter_.mesh(viewOf(*item.mesh), item.world, item.color.withAlpha(a), camera);
            break;
        // Only drawModel gets here, as drawWorld places its labels itself. The text is centred, so
        // the 4000 pixel rectangle just has to be wider than the text and its width need not be
        // estimated.
        case DrawKind::Label: {
            const float scale = glm::length(glm::vec3(item.world[1]));
            const float px = item.textSize * scale * camera.pixelsPerUnit();
            const glm::vec2 at(camera.project(glm::vec3(item.world[3])));
            TextDraw t;
            t.text = item.text;
            t.rect = ScreenRect{at.x - 2000, at.y - px / 2, 4000, px};
            t.fontSize = px;
            t.color = item.color.withAlpha(a);
            t.bold = item.bold;
            painter_.label(t);
            break;
        }
        case DrawKind::Particle:
            painter_.billboard(glm::vec3(item.world[3]), glm::length(glm::vec3(item.world[0])),
                               item.color.withAlpha(a), camera);
            break;
    }
}

// Zero is reserved for models, so a hash that happens to be 0 becomes 1. Whatever changes how an
// image or text looks has to be added here, or a stored layer would go on showing the old picture.
std::uint64_t SceneRenderer::fingerprintOf(const UiDrawItem& item) {
    if (item.kind == UiDrawKind::Model) return 0;
    Fingerprint f;
    f.add(item.kind).add(item.rect).add(item.rotation).add(item.pivot).add(item.color);
    if (item.kind == UiDrawKind::Image) {
        f.add(item.sprite).add(item.fillMethod).add(item.fillAmount).add(item.fillOrigin);
        f.add(item.fillClockwise).add(item.preserveAspect);
        if (item.sprite) {
            // The texture too: a picture made again (another scale, a lost texture) is another layer.
            f.add(sprites_.get(*item.sprite, painter_.viewport().scale).texture);
            f.add(item.sprite->width).add(item.sprite->height);
        }
    } else {
        f.add(item.text).add(item.fontSize).add(item.alignment).add(item.wrap).add(item.bold);
    }
    return f.value() != 0 ? f.value() : 1;
}

// Shows the settled items from `first` on as one stored picture and returns the index of the first
// item the caller still has to draw. With first = 3 and 5 settled items, items 3 to 7 come from
// the picture and 8 is returned.
std::size_t SceneRenderer::drawStillLayers(const UiDrawList& list, std::size_t first) {
    fingerprints_.clear();
    for (std::size_t i = first; i < list.items.size(); ++i)
        fingerprints_.push_back(fingerprintOf(list.items[i]));
    const Viewport& v = painter_.viewport();
    // These values affect every item at once, so they are kept apart from the items' own
    // fingerprints.
    Fingerprint frame;
    frame.add(v.offsetX).add(v.offsetY).add(v.scale).add(v.logicalWidth).add(v.logicalHeight);
    frame.add(painter_.cjkLanguage());
    const std::size_t still = layers_.settledLayers(fingerprints_, frame.value());
    if (still == 0) return first;
    const SDL_Rect screen = painter_.screenArea();
    // Triangles gathered so far belong to the screen under the layer; sent later, they would land
    // in the layer or on top of it.
    painter_.flush();
    if (!layers_.holds(still)) {
        // If the layer cannot be drawn into, returning `first` makes the caller draw all the items
        // directly.
        if (!layers_.beginDrawing(still, screen)) return first;
        for (std::size_t i = first; i < first + still; ++i) {
            const UiDrawItem& item = list.items[i];
            if (item.kind == UiDrawKind::Image)
                drawImage(item);
            else
                drawText(item);
        }
        // Must come before endDrawing, while the layer is still the target, or its last triangles
        // would go elsewhere.
        painter_.flush();
        layers_.endDrawing();
    }
    layers_.show(screen);
    // Otherwise the painter could still take the screen for one plain colour and start a field
    // picture from that, losing the layer.
    painter_.drewPastThePainter();
    return first + still;
}

void SceneRenderer::drawUi(const UiDrawList& list, std::size_t first, const ScreenInfo& screen,
                           bool fromCover) {
    openGroup_ = -1;
    // Layers are used only from a covering image on, so nothing beneath has to show through them.
    // While the picture shakes, the items are drawn directly, as the painter shifts each position.
    if (fromCover && layers_.enabled() && !painter_.shaking()) first = drawStillLayers(list, first);
    for (std::size_t i = first; i < list.items.size(); ++i) {
        const UiDrawItem& item = list.items[i];
        // The model's triangles wait in the group until it ends, so it is closed before an image
        // or text that must lie over them.
        if (item.kind != UiDrawKind::Model && openGroup_ >= 0) {
            painter_.endDepthGroup();
            openGroup_ = -1;
        }
        switch (item.kind) {
            case UiDrawKind::Image:
                drawImage(item);
                break;
            case UiDrawKind::Text:
                drawText(item);
                break;
            case UiDrawKind::Model:
                drawModel(item, screen);
                break;
        }
    }
    if (openGroup_ >= 0) painter_.endDepthGroup();
    openGroup_ = -1;
}

void SceneRenderer::drawImage(const UiDrawItem& item) {
    ImageDraw d;
    d.rect = item.rect;
    d.turn = Turn{item.rotation, item.pivot};
    d.color = item.color;
    d.fillAmount = item.fillAmount;
    d.fillOrigin = item.fillOrigin;
    d.clockwise = item.fillClockwise;
    switch (item.fillMethod) {
        case FillMethod::Horizontal:
            d.fill = FillKind::Horizontal;
            break;
        case FillMethod::Vertical:
            d.fill = FillKind::Vertical;
            break;
        case FillMethod::Radial360:
            d.fill = FillKind::Radial;
            break;
    }
    if (item.sprite) {
        const SpriteTextures::Picture picture = sprites_.get(*item.sprite, painter_.viewport().scale);
        d.texture = picture.texture;
        d.opaqueTexture = picture.opaque;
        if (item.preserveAspect && item.sprite->width > 0 && item.sprite->height > 0) {
            // The largest rectangle of the sprite's shape that fits, centred.
            const float aspect =
                static_cast<float>(item.sprite->width) / static_cast<float>(item.sprite->height);
            // A 200 by 100 sprite (aspect 2) in a 300 by 300 rectangle gives w = min(300, 600) =
            // 300 and h = 150, moved up by 75 to be centred. The pivot stays the item's own.
            const float w = std::min(d.rect.width, d.rect.height * aspect);
            const float h = w / aspect;
            d.rect =
                ScreenRect{d.rect.x + (d.rect.width - w) * 0.5f, d.rect.y + (d.rect.height - h) * 0.5f, w, h};
        }
    }
    painter_.image(d);
}

void SceneRenderer::drawText(const UiDrawItem& item) {
    TextDraw t;
    t.text = item.text;
    t.rect = item.rect;
    t.turn = Turn{item.rotation, item.pivot};
    t.fontSize = item.fontSize;
    t.color = item.color;
    t.wrap = item.wrap;
    t.bold = item.bold;
    // The alignment counts row by row, three columns to a row: 5 gives column 5 % 3 = 2 and row 5
    // / 3 = 1, the middle. Reordering either enum would break this.
    const int a = static_cast<int>(item.alignment);
    t.horizontal = static_cast<TextAlign>(a % 3);
    t.vertical = a / 3;
    painter_.text(t);
}

// Draws the components of this one node, not its children. The depth group is left open on return
// so that following items of the same group are sorted with it; drawUi closes the last one.
void SceneRenderer::drawModel(const UiDrawItem& item, const ScreenInfo& screen) {
    if (!item.object || !item.canvas) return;
    const Camera* camera = item.canvas->camera();
    if (!camera) return;
    // Triangles of one model are sorted together; the next model starts afresh over it.
    if (item.group != openGroup_) {
        if (openGroup_ >= 0) painter_.endDepthGroup();
        painter_.beginDepthGroup();
        openGroup_ = item.group;
    }
    const CameraProjection projection = projectionOf(*camera, screen);
    const SceneObject& node = *item.object;
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        const Component& c = node.component(i);
        if (c.destroyed() || !c.enabled()) continue;
        DrawItem d;
        d.world = node.worldMatrix();
        if (const auto* r = dynamic_cast<const MeshRenderer*>(&c)) {
            d.mesh = r->drawnMesh();
            if (!d.mesh) continue;
            d.kind = DrawKind::Mesh;
            d.color = r->color;
            // drawItem replaces the colour's alpha with this one times the group's, so it is not
            // applied twice: 0.5 in a group at 0.5 is drawn at 0.25.
            d.alpha = r->color.a;
            drawItem(d, projection, item.groupAlpha);
        } else if (const auto* l = dynamic_cast<const TextLabel3D*>(&c)) {
            d.kind = DrawKind::Label;
            d.text = l->text;
            d.textSize = l->size;
            d.color = l->color;
            d.alpha = l->color.a;
            drawItem(d, projection, item.groupAlpha);
        } else if (const auto* s = dynamic_cast<const ParticleSystem*>(&c)) {
            // Particle positions are local to the node, so its world matrix places them, and the
            // length of its x axis scales their size.
            for (const ParticleSystem::Particle& p : s->particles()) {
                const Color pc = s->colorAt(p);
                painter_.billboard(glm::vec3(d.world * glm::vec4(p.position, 1)),
                                   s->sizeAt(p) * glm::length(glm::vec3(d.world[0])),
                                   pc.withAlpha(pc.a * item.groupAlpha), projection);
            }
        }
    }
}

}  // namespace engine::sdl
