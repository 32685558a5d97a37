/*
 * Ties component classes to the text keys the registry stores them under, one add call for each
 * type. The template argument picks the C++ class and the string is its key, so the two are
 * spelled alike, down to the lower-case initials of blackHole, choosePanel and rankItem. The
 * function keeps no state and writes only to the registry it is given. A class that templates are
 * to name needs both its header and a line here.
 */
#include "game/core/GameComponents.h"

#include "engine/assets/component_registry.h"
#include "game/battle/Blood.h"
#include "game/battle/Drag.h"
#include "game/battle/GameProp.h"
#include "game/battle/Monster.h"
#include "game/battle/ThreatLabels.h"
#include "game/battle/TouchBrocaster.h"
#include "game/battle/TriggerDetect.h"
#include "game/battle/blackHole.h"
#include "game/core/LoadView.h"
#include "game/ui/BackKey.h"
#include "game/ui/FadeInOut.h"
#include "game/ui/ListLayout.h"
#include "game/ui/PanelEventRelay.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/SingleModelUI.h"
#include "game/ui/Tips.h"
#include "game/ui/choosePanel.h"
#include "game/ui/gameOverPanel.h"
#include "game/ui/gameScenePanel.h"
#include "game/ui/noAdPanel.h"
#include "game/ui/rankItem.h"
#include "game/ui/resurgencePanel.h"
#include "game/ui/superEvolutionPanel.h"
#include "game/ui/victoryPanel.h"

// The compiler checks the class but not the string: after a class is renamed the old key still
// builds, and templates go on asking for whatever text they hold.
void registerGameComponents(engine::ComponentRegistry& registry) {
    registry.add<LoadView>("LoadView");
    // added by code, not by templates; registered so they answer to their names as well
    registry.add<BackKey>("BackKey");
    registry.add<Drag>("Drag");
    registry.add<ThreatLabels>("ThreatLabels");
    // battle
    registry.add<Blood>("Blood");
    registry.add<GameProp>("GameProp");
    registry.add<Monster>("Monster");
    registry.add<TouchBrocaster>("TouchBrocaster");
    registry.add<TriggerDetect>("TriggerDetect");
    registry.add<blackHole>("blackHole");
    // screens
    registry.add<MainUI>("MainUI");
    registry.add<gameScenePanel>("gameScenePanel");
    registry.add<SettingPanel>("SettingPanel");
    registry.add<choosePanel>("choosePanel");
    registry.add<noAdPanel>("noAdPanel");
    registry.add<resurgencePanel>("resurgencePanel");
    registry.add<superEvolutionPanel>("superEvolutionPanel");
    registry.add<victoryPanel>("victoryPanel");
    registry.add<gameOverPanel>("gameOverPanel");
    registry.add<FadeInOut>("FadeInOut");
    registry.add<ListLayout>("ListLayout");
    registry.add<PanelEventRelay>("PanelEventRelay");
    registry.add<SingleModelUI>("SingleModelUI");
    // TopModelUI, like MainUI, has no header of its own name in the include list; it is declared
    // by one of the others, so an include that seems unused may be needed.
    registry.add<TopModelUI>("TopModelUI");
    registry.add<Tips>("Tips");
    registry.add<rankItem>("rankItem");
}
