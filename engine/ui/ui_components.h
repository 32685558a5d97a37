#pragma once
// registerUiComponents: registers the UI's components (Canvas, RectTransform, Image, Text, Button,
// Toggle, ToggleGroup, CanvasGroup) with their template properties.
namespace engine {

class ComponentRegistry;

void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine
