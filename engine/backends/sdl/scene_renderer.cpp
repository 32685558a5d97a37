#include "engine/backends/sdl/scene_renderer.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace engine::sdl {

void SceneRenderer::draw(Scene& /*scene*/, const ScreenInfo& /*screen*/) {
    buildUiDrawList(ui_);
    drawUi(ui_);
}

void SceneRenderer::drawUi(const UiDrawList& list) {
    for (const UiDrawItem& item : list.items) {
        switch (item.kind) {
        case UiDrawKind::Image: drawImage(item); break;
        case UiDrawKind::Text: drawText(item); break;
        case UiDrawKind::Model: break;
        }
    }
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
    case FillMethod::Horizontal: d.fill = FillKind::Horizontal; break;
    case FillMethod::Vertical: d.fill = FillKind::Vertical; break;
    case FillMethod::Radial360: d.fill = FillKind::Radial; break;
    }
    if (item.sprite) {
        d.texture = sprites_.get(*item.sprite, painter_.viewport().scale);
        if (item.preserveAspect && item.sprite->width > 0 && item.sprite->height > 0) {
            // The largest rectangle of the sprite's shape that fits, centred.
            const float aspect = static_cast<float>(item.sprite->width) / static_cast<float>(item.sprite->height);
            const float w = std::min(d.rect.width, d.rect.height * aspect);
            const float h = w / aspect;
            d.rect = ScreenRect{d.rect.x + (d.rect.width - w) * 0.5f, d.rect.y + (d.rect.height - h) * 0.5f, w, h};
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
    const int a = static_cast<int>(item.alignment);
    t.horizontal = static_cast<TextAlign>(a % 3);
    t.vertical = a / 3;
    painter_.text(t);
}

}  // namespace engine::sdl
