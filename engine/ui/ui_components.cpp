#include "engine/ui/ui_components.h"

#include <array>

#include "engine/assets/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/operation_binding_codec.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/world/camera.h"

namespace engine {

constexpr auto enumNames(FillMethod) {
    return std::array{EnumName<FillMethod>{"Horizontal", FillMethod::Horizontal},
                      EnumName<FillMethod>{"Vertical", FillMethod::Vertical},
                      EnumName<FillMethod>{"Radial360", FillMethod::Radial360}};
}

constexpr auto enumNames(TextAlignment) {
    using A = TextAlignment;
    return std::array{
        EnumName<A>{"UpperLeft", A::UpperLeft},       EnumName<A>{"UpperCenter", A::UpperCenter},
        EnumName<A>{"UpperRight", A::UpperRight},     EnumName<A>{"MiddleLeft", A::MiddleLeft},
        EnumName<A>{"MiddleCenter", A::MiddleCenter}, EnumName<A>{"MiddleRight", A::MiddleRight},
        EnumName<A>{"LowerLeft", A::LowerLeft},       EnumName<A>{"LowerCenter", A::LowerCenter},
        EnumName<A>{"LowerRight", A::LowerRight}};
}

bool PropertyCodec<OperationBinding>::decode(const Json& v, Stored& out, DecodeContext& ctx) {
    if (v.is_null()) return true;
    if (v.is_string()) {
        out.op = v.get<std::string>();
        return true;
    }
    if (!v.is_object()) {
        ctx.error("expected an operation name or {\"target\": path, \"op\": name}");
        return false;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        FieldScope scope(ctx, "." + it.key());
        if (it.key() == "op") {
            if (!it.value().is_string()) {
                ctx.error("expected an operation name");
                return false;
            }
            out.op = it.value().get<std::string>();
        } else if (it.key() == "target") {
            if (!detail::decodeNodePath(it.value(), out.target, ctx)) return false;
        } else {
            ctx.error("unknown field (known: target, op)");
            return false;
        }
    }
    if (out.op.empty()) {
        ctx.error("a binding needs \"op\"");
        return false;
    }
    return true;
}

void PropertyCodec<OperationBinding>::apply(const Stored& stored, OperationBinding& field,
                                            InstanceContext& ctx) {
    field.op = stored.op;
    field.hasTarget = !stored.target.empty;
    field.target.reset();
    if (!field.hasTarget) return;
    SceneObject* node = ctx.findNode(stored.target.path);
    if (!node) detail::warnUnresolved(stored.target, ctx, "node");
    field.target = node;
}

void Canvas::describe(PropertySheet<Canvas>& s) {
    s.field("referenceResolution", &Canvas::referenceResolution)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("planeDistance", &Canvas::planeDistance)
        .field("worldCamera", &Canvas::worldCamera);
}

void RectTransform::describe(PropertySheet<RectTransform>& s) {
    s.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("offsetMin", &RectTransform::offsetMin)
        .field("offsetMax", &RectTransform::offsetMax)
        .field("pivot", &RectTransform::pivot)
        .setter("anchoredPosition", &RectTransform::templateAnchoredPosition)
        .setter("sizeDelta", &RectTransform::templateSizeDelta);
}

void Image::describe(PropertySheet<Image>& s) {
    s.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("raycastTarget", &Image::raycastTarget)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect);
}

void Text::describe(PropertySheet<Text>& s) {
    s.field("text", &Text::text)
        .field("color", &Text::color)
        .field("raycastTarget", &Text::raycastTarget)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("bold", &Text::bold);
}

void Button::describe(PropertySheet<Button>& s) {
    s.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

void Toggle::describe(PropertySheet<Toggle>& s) {
    s.field("isOn", &Toggle::isOn)
        .field("interactable", &Toggle::interactable)
        .field("group", &Toggle::group)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged);
}

void ToggleGroup::describe(PropertySheet<ToggleGroup>& s) {
    s.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void CanvasGroup::describe(PropertySheet<CanvasGroup>& s) {
    s.field("alpha", &CanvasGroup::alpha)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("interactable", &CanvasGroup::interactable);
}

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<Canvas>("Canvas");
    registry.add<RectTransform>("RectTransform");
    registry.add<Image>("Image");
    registry.add<Text>("Text");
    registry.add<Button>("Button");
    registry.add<Toggle>("Toggle");
    registry.add<ToggleGroup>("ToggleGroup");
    registry.add<CanvasGroup>("CanvasGroup");
}

}  // namespace engine
