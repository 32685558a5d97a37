#include "game/localization/LanguageManager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "game/core/GameApp.h"
#include "game/data/LanguageData.h"
#include "game/platform/ResourceManager.h"

namespace {
bool isLanguage(std::int32_t value) {
    return value >= 0 && value < languageCount;
}

// The root's resource manager holds the panels' pictures. Before a root exists (tools, tests of this
// class alone) the singleton's cache serves instead.
ResourceManager& pictureCache() {
    using com::Tarnwick::game::GameApp;
    return GameApp::resourceManager ? *GameApp::resourceManager : *ResourceManager::Instance();
}

void replaceAll(std::string& s, std::string_view what) {
    if (what.empty()) return;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}
}  // namespace

LanguageManager::LanguageManager() {
    // Built here, on the main thread, so that changeTxt on the ad thread never builds it.
    LanguageDataInfo::GetInstance();
}

void LanguageManager::putLanguagePool(engine::SceneObject& transform) {
    if (std::find(panelNamePool.begin(), panelNamePool.end(), transform.name()) != panelNamePool.end())
        return;

    const std::string_view authored = languagePrefix[static_cast<std::size_t>(initLanguageType)];
    std::vector<engine::Image*> images;
    transform.getComponentsInChildren(images);
    for (engine::Image* image : images) {
        if (!image->sprite || image->sprite->name.find(authored) == std::string::npos) continue;
        changeSprite(*image, initLanguageType);
        languageImgPool.emplace_back(image);
    }

    auto* table = LanguageDataInfo::GetInstance();
    std::vector<engine::Text*> labels;
    transform.getComponentsInChildren(labels);
    for (engine::Text* label : labels) {
        if (!table->isKeyInDataList(label->text)) continue;
        const engine::Ref<engine::Text> ref(label);
        auto it = std::find_if(languageTxtPool.begin(), languageTxtPool.end(),
                               [&](const auto& entry) { return entry.first == ref; });
        if (it == languageTxtPool.end())
            languageTxtPool.emplace_back(ref, label->text);
        else
            it->second = label->text;
        label->text = changeTxt(label->text);
    }

    panelNamePool.push_back(transform.name());
}

void LanguageManager::changeAllPanelSprites(std::int32_t setLanguageType) {
    if (!isLanguage(setLanguageType)) {
        // Every picture would fail to switch and stay unswitchable afterwards: keep the language.
        engine::log::warn("LanguageManager: {} is no language; staying in {}", setLanguageType,
                          newLanguageType());
        return;
    }
    setNewLanguageType(setLanguageType);
    // Text the renderer draws follows too (Han characters take Japanese forms in Japanese).
    if (engine::Engine::hasCurrent()) engine::Engine::current().backend().setLanguage(setLanguageType);
    for (const auto& ref : languageImgPool) {
        if (engine::Image* image = ref.get()) changeSprite(*image, oldLanguageType);
    }
    for (const auto& [ref, key] : languageTxtPool) {
        if (engine::Text* label = ref.get()) label->text = changeTxt(key);
    }
}

void LanguageManager::changeSprite(engine::Image& img, std::int32_t languageTypeIndex) {
    // An image left without a picture by an earlier switch (its file was missing) has no name to
    // find its key by; it is skipped, the others still switch.
    if (!img.sprite) return;
    std::string key = img.sprite->name;
    if (isLanguage(languageTypeIndex))
        replaceAll(key, languagePrefix[static_cast<std::size_t>(languageTypeIndex)]);

    const std::int32_t language = newLanguageType();
    const com::Quillmoor::data::LanguageData* row = LanguageDataInfo::GetInstance()->findData(key);
    if (!row || !isLanguage(languageTypeIndex) || !isLanguage(language) ||
        static_cast<std::size_t>(language) >= row->uiroad.size()) {
        engine::log::error("{}{}", key, failureText);
        return;
    }
    img.sprite = pictureCache().loadResource<engine::Sprite>(row->uiroad[static_cast<std::size_t>(language)]);
}

std::string_view LanguageManager::currentText(std::string_view txt) const {
    const std::int32_t language = newLanguageType();
    const com::Quillmoor::data::LanguageData* row = LanguageDataInfo::GetInstance()->findData(txt);
    if (!row || !isLanguage(language) || static_cast<std::size_t>(language) >= row->uiroad.size()) return txt;
    return row->uiroad[static_cast<std::size_t>(language)];
}

void LanguageManager::setNewLanguageType(std::int32_t value) {
    oldLanguageType = m_languageType.load(std::memory_order_relaxed);
    m_languageType.store(value, std::memory_order_relaxed);
}
