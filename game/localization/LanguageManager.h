#pragma once
// LanguageManager: shows the UI in the current language by swapping pictures. Each panel registers
// once, when it is created: its active images whose picture is an authored Chinese one ("ch_...")
// and its active text labels whose text is a language-table key are collected and shown in the
// current language at once; a language change re-skins everything collected.
//
// The scheme rests on a naming rule: the picture of key K in language L is named prefix(L) + K and
// lives at the path the language table gives for K and L. So stripping the current language's prefix
// from an image's picture name yields its key, whatever language it shows.
//
// Main thread, except changeTxt and currentText, which a rewarded video's failure handler may call
// from the ad thread: they only read the (immutable) table and the current language.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/ISingleton.h"
#include "game/localization/LanguageTypes.h"

class LanguageManager : public ISingleton<LanguageManager> {
  public:
    LanguageManager();

    /// Registers a panel by its root object: once per object name (a second call is ignored).
    /// Inactive objects are not collected: a panel whose localised parts start hidden shows them for
    /// the registration.
    void putLanguagePool(engine::SceneObject& transform);
    /// Makes `setLanguageType` current and re-skins every registered image and label. A value outside
    /// 0..5 is refused with a warning and changes nothing.
    void changeAllPanelSprites(std::int32_t setLanguageType);
    /// Gives `img` the picture of the current language. `languageTypeIndex` is the language whose
    /// prefix the image's picture carries now. A key missing from the table logs an error and leaves
    /// the picture; a table row whose file is missing leaves the image without one (no log).
    void changeSprite(engine::Image& img, std::int32_t languageTypeIndex);
    /// `txt` in the current language, or `txt` itself when it is not a table key. Any thread.
    std::string changeTxt(std::string_view txt) const { return std::string(currentText(txt)); }
    /// The same without a copy: a view of the table's text (which never changes), or of `txt`
    /// itself. Any thread.
    std::string_view currentText(std::string_view txt) const;

    /// The current language. Setting it records the old one and re-skins nothing.
    std::int32_t newLanguageType() const { return m_languageType.load(std::memory_order_relaxed); }
    void setNewLanguageType(std::int32_t value);

    /// Registered images, in registration order. Refs: a destroyed image drops out of switches.
    std::vector<engine::Ref<engine::Image>> languageImgPool;
    /// Registered labels with their key (the text as authored), in registration order, one per label.
    std::vector<std::pair<engine::Ref<engine::Text>, std::string>> languageTxtPool;
    std::vector<std::string> panelNamePool;
    /// The language panels are authored in (Chinese); never changes.
    const std::int32_t initLanguageType = static_cast<std::int32_t>(LanguageTypes::Chinese);
    std::atomic<std::int32_t> m_languageType{static_cast<std::int32_t>(LanguageTypes::Chinese)};
    std::int32_t oldLanguageType = static_cast<std::int32_t>(LanguageTypes::Chinese);
    static constexpr std::array<std::string_view, languageCount> languagePrefix{"ch_", "en_", "es_",
                                                                                "ja_", "ko_", "pt_"};

    /// The error logged with a key that cannot be localised.
    static constexpr std::string_view failureText = "：转化失败,可能表里未配置或图片资源未导入";
};
