#pragma once
// choosePanel: the home screen. Shows the level-1 monster and leads to a match (through the
// super-evolution panel), to the settings and to the no-ads offer.
#include "game/ui/Panel.h"

namespace engine {
template <class T>
class PropertySheet;
}

class choosePanel : public Panel {
  public:
    engine::Ref<engine::SceneObject> middleModelParent;

    static void describe(engine::PropertySheet<choosePanel>& s);

    void Show(const OptionalPanelArgs& args) override;
    void Hide() override {}

    void settingBtn();
    void showsuperEvolutionPanel();
    void showADSPanel();

  protected:
    void RegisterUI() override;
    void update() override;
    std::span<const Operation> operations() const override;

  private:
    void ChangeMiddleModel(int monsterId);
    void FitScreenSize();
};
