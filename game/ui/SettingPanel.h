#pragma once
// SettingPanel: music, sound and vibration switches and the six language toggles. Every change is
// stored (and flushed) at once; a language change re-skins every registered panel.
#include <memory>

#include "game/ui/Panel.h"

namespace engine {
class Image;
struct Sprite;
template <class T>
class PropertySheet;
}  // namespace engine

class SettingPanel : public Panel {
  public:
    std::shared_ptr<const engine::Sprite> switchOn;
    std::shared_ptr<const engine::Sprite> switchOff;
    engine::Ref<engine::Image> MusicSwitch;
    engine::Ref<engine::Image> SoundSwitch;
    engine::Ref<engine::Image> ShockSwitch;
    /// Child i is the toggle of the language whose LanguageTypes value is i.
    engine::Ref<engine::SceneObject> toggleContainer;
    std::int32_t isMusic = 0;
    std::int32_t isSound = 0;
    std::int32_t isShock = 0;

    static void describe(engine::PropertySheet<SettingPanel>& s);

    void Show(const OptionalPanelArgs& args) override;
    void Hide() override;

    void musicControl();
    void soundControl();
    void shockControl();
    /// The language toggle of index x (0 to 5) was chosen.
    void onCheck(std::int32_t x);
    void close();
    /// Refreshes the toggles and switch images from the settings.
    void changeState();

  protected:
    void RegisterUI() override;
    void onStart() override;
    std::span<const Operation> operations() const override;
};
