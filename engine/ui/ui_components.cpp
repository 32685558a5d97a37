/*
 * Connects the UI components to the template loader: each describe lists the properties a template
 * may set, and registerUiComponents enters the types in the registry. Enum properties are read by
 * name through the enumNames tables. A button or toggle binding passes through a codec in two
 * steps: decode turns its JSON into a stored operation and target path without touching a scene,
 * then apply copies that into a component and looks the target node up.
 */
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

// The argument's value is unused; its type alone picks the overload, so each enum has its own
// table.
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

// Takes null, a bare name or an object: "Open" gives op "Open" and no target, while {"target":
// "a/b", "op": "Open"} fills both. After a false return, out may be partly filled.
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
        // The scope lasts for one pass of the loop, so an error inside it names the field, such as
        // ".op", while the missing-op error below is reported against the binding itself.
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
            // Refusing unknown keys turns a misspelt "target" into an error instead of a binding
            // that quietly has no target.
            ctx.error("unknown field (known: target, op)");
            return false;
        }
    }
    // Tested after the loop because the keys may come in any order; it catches a target given
    // alone as well as {"op": ""}.
    if (out.op.empty()) {
        ctx.error("a binding needs \"op\"");
        return false;
    }
    return true;
}

void PropertyCodec<OperationBinding>::apply(const Stored& stored, OperationBinding& field,
                                            InstanceContext& ctx) {
    field.op = stored.op;
    // Records that a target was asked for, even if the lookup below fails, so a missing node can
    // be told apart from a binding that names none.
    field.hasTarget = !stored.target.empty;
    // Clears any earlier target before the early return, which would otherwise leave it in place.
    field.target.reset();
    if (!field.hasTarget) return;
    SceneObject* node = ctx.findNode(stored.target.path);
    if (!node) detail::warnUnresolved(stored.target, ctx, "node");
    field.target = node;
}

void Canvas::describe(PropertySheet<Canvas>& s) {
    s.field(FENROOT_MEMBER(Canvas, referenceResolution))
        .field(FENROOT_MEMBER(Canvas, sortingOrder))
        .field(FENROOT_MEMBER(Canvas, planeDistance))
        .field(FENROOT_MEMBER(Canvas, worldCamera));
}

// The members end in an underscore, so the template names are written out. The last two properties
// go through setters instead of being bound to a member.
void RectTransform::describe(PropertySheet<RectTransform>& s) {
    // Written into a new instance before it comes alive, which marks it for the layout anyway.
    s.field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("offsetMin", &RectTransform::offsetMin_)
        .field("offsetMax", &RectTransform::offsetMax_)
        .field("pivot", &RectTransform::pivot_)
        .setter("anchoredPosition", &RectTransform::templateAnchoredPosition)
        .setter("sizeDelta", &RectTransform::templateSizeDelta);
}

void Image::describe(PropertySheet<Image>& s) {
    s.field(FENROOT_MEMBER(Image, sprite))
        .field(FENROOT_MEMBER(Image, color))
        .field(FENROOT_MEMBER(Image, raycastTarget))
        .field(FENROOT_MEMBER(Image, fillAmount))
        .field(FENROOT_MEMBER(Image, fillMethod))
        .field(FENROOT_MEMBER(Image, fillOrigin))
        .field(FENROOT_MEMBER(Image, fillClockwise))
        .field(FENROOT_MEMBER(Image, preserveAspect));
}

// color and raycastTarget come from Graphic. Text's constructor turns raycastTarget off, so a
// template must set it for a label to catch touches.
void Text::describe(PropertySheet<Text>& s) {
    s.field(FENROOT_MEMBER(Text, text))
        .field(FENROOT_MEMBER(Text, color))
        .field(FENROOT_MEMBER(Text, raycastTarget))
        .field(FENROOT_MEMBER(Text, fontSize))
        .field(FENROOT_MEMBER(Text, alignment))
        .field(FENROOT_MEMBER(Text, wrap))
        .field(FENROOT_MEMBER(Text, bold));
}

void Button::describe(PropertySheet<Button>& s) {
    s.field(FENROOT_MEMBER(Button, interactable)).field(FENROOT_MEMBER(Button, onClick));
}

// isOn is written straight to the field, not through setIsOn, so loading fires no listeners.
// Toggle::onCreate then shows or hides the graphic, and ToggleGroup::add settles two toggles that
// both start on.
void Toggle::describe(PropertySheet<Toggle>& s) {
    s.field(FENROOT_MEMBER(Toggle, isOn))
        .field(FENROOT_MEMBER(Toggle, interactable))
        .field(FENROOT_MEMBER(Toggle, group))
        .field(FENROOT_MEMBER(Toggle, graphic))
        .field(FENROOT_MEMBER(Toggle, onValueChanged));
}

// The member list is no property: toggles join from their own onEnable through their group field.
void ToggleGroup::describe(PropertySheet<ToggleGroup>& s) {
    s.field(FENROOT_MEMBER(ToggleGroup, allowSwitchOff));
}

void CanvasGroup::describe(PropertySheet<CanvasGroup>& s) {
    s.field(FENROOT_MEMBER(CanvasGroup, alpha))
        .field(FENROOT_MEMBER(CanvasGroup, blocksRaycasts))
        .field(FENROOT_MEMBER(CanvasGroup, interactable));
}

// The strings are the registered names, independent of the C++ class names; changing one breaks
// lookups by the old name.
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
