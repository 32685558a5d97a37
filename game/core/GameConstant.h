#pragma once
// Resource path prefixes, to which an asset's file name is appended. The store is case-sensitive:
// panels live under the lower-case "prefabs/", everything else under "Prefabs/".
#include <string>

class GameConstant {
  public:
    static inline const std::string PreformUrl = "Prefabs/Preform/";
    static inline const std::string GamePropUrl = "Prefabs/GameProp/";
    static inline const std::string PanelUrl = "prefabs/Panel/";
    static inline const std::string PanelRootUrl = "prefabs/Root/";
    static inline const std::string EffectUrl = "Prefabs/Effect/";
    static inline const std::string SelectSkillUrl = "Textures/Panel/SelectSkill/";
    static inline const std::string RoleUrl = "Prefabs/Role/";
    static inline const std::string SkillUrl = "Prefabs/Skill/";
    static inline const std::string BuffUrl = "Prefabs/Buff/";
    static inline const std::string BuffIconUrl = "Prefabs/Buff/BuffIcon/";
    static inline const std::string SkillResUrl = "icon/";
    static inline const std::string SkillRuneUrl = "ui/SkillRunel/";
};
