// The language manager: panels show the current language as soon as they register, every switch
// re-skins everything registered, and missing keys or files degrade as the game expects.
#include "game/localization/LanguageManager.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/core/LoadView.h"
#include "game/platform/StoredSettings.h"
#include "harness/game_fixture.h"

namespace {

// Fixture that replaces the sprite loader with one that answers from the path alone, so a test can
// tell from a sprite's name which language's picture was put on an image.
class LanguageManagerTest : public fenroot::test::GameFixture {
  protected:
    LanguageManagerTest() {
        // Pictures answer by their path's last segment, as the store's catalogues do; `missing`
        // paths have no file.
        eng().resources().registerLoader<engine::Sprite>(
            {}, [this](const engine::LoadRequest& r) -> std::shared_ptr<const engine::Sprite> {
                const std::string path(r.path);
                // Looked up at load time, so a test can add a path to `missing` just before the
                // switch that asks for it.
                if (missing.count(path)) return nullptr;
                auto sprite = std::make_shared<engine::Sprite>();
                // A path ending in /en/en_fight gives a sprite named en_fight.
                sprite->name = path.substr(path.rfind('/') + 1);
                return sprite;
            });
        lm = LanguageManager::Instance();
    }

    engine::Image& image(engine::SceneObject& parent, const char* name, const char* picture) {
        auto& obj = scene().createObject(name, &parent);
        auto& img = obj.addComponent<engine::Image>();
        // A null picture makes an image without a sprite, a case that registration has to cope
        // with.
        if (picture) {
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = picture;
            img.sprite = sprite;
        }
        return img;
    }
    engine::Text& label(engine::SceneObject& parent, const char* name, const char* text) {
        auto& t = scene().createObject(name, &parent).addComponent<engine::Text>();
        t.text = text;
        return t;
    }
    static std::string pictureOf(const engine::Image& img) {
        return img.sprite ? img.sprite->name : "(none)";
    }

    std::set<std::string> missing;
    LanguageManager* lm = nullptr;
};

TEST_F(LanguageManagerTest, APanelRegisteredAfterStartupShowsTheStoredLanguageAtOnce) {
    lm->changeAllPanelSprites(1);  // start-up: nothing registered yet
    auto& panel = scene().createObject("choosePanel");
    auto& fight = image(panel, "fight", "ch_fight");
    auto& icon = image(panel, "icon", "star_icon");
    auto& blank = image(panel, "blank", nullptr);
    auto& hiddenRoot = scene().createObject("hidden", &panel);
    auto& hidden = image(hiddenRoot, "set", "ch_set");
    // Deactivated after its image was added but before the panel is registered, so the image is
    // found only by a walk that looks into inactive children.
    hiddenRoot.setActive(false);
    auto& toast = label(panel, "toast", "激励视频拉取失败...");
    auto& plain = label(panel, "score", "123 kg");

    // Registration both fills the pools and applies language 1. Only fight and toast enter them:
    // star_icon has no ch_ prefix, blank has no sprite, and 123 kg is not a key of the table.
    lm->putLanguagePool(panel);
    EXPECT_EQ(pictureOf(fight), "en_fight");
    EXPECT_EQ(pictureOf(icon), "star_icon");
    EXPECT_EQ(pictureOf(blank), "(none)");
    EXPECT_EQ(pictureOf(hidden), "ch_set") << "inactive while registering: never localised";
    EXPECT_EQ(toast.text, "Incentive video pull failure...");
    EXPECT_EQ(plain.text, "123 kg");
    EXPECT_EQ(lm->languageImgPool.size(), 1u);
    EXPECT_EQ(lm->languageTxtPool.size(), 1u);

    // Activation alone does not bring the image in, because the pools are filled at registration.
    hiddenRoot.setActive(true);
    lm->changeAllPanelSprites(3);
    EXPECT_EQ(pictureOf(hidden), "ch_set") << "still not registered";
    EXPECT_EQ(pictureOf(fight), "ja_fight");
}

TEST_F(LanguageManagerTest, EverySwitchReskinsEveryPanelAndTextsFollow) {
    auto& home = scene().createObject("choosePanel");
    auto& fight = image(home, "fight", "ch_fight");
    auto& logo = image(home, "logo", "ch_logo");
    auto& hud = scene().createObject("gameScenePanel");
    auto& combo = image(hud, "combo", "ch_lianji");
    auto& toast = label(hud, "toast", "看完完整视频才可领取奖励...");
    lm->putLanguagePool(home);
    lm->putLanguagePool(hud);
    // No language has been chosen yet, so registering under the fixture's initial language keeps
    // the Chinese pictures.
    EXPECT_EQ(pictureOf(fight), "ch_fight");

    struct Step {
        int language;
        const char* fight;
        const char* logo;
        const char* combo;
        const char* toast;
    };
    // A switch starts from whatever the one before left on screen: from ja to en, then back to ch.
    // This passes only if the manager finds the row without relying on the ch_ picture still being
    // shown.
    const Step steps[] = {
        {3, "ja_fight", "ja_logo", "ja_lianji", "報酬を受け取るためにビデオ全体を見てください…"},
        {1, "en_fight", "en_logo", "en_lianji", "Watch the entire video to receive the reward..."},
        {0, "ch_fight", "ch_logo", "ch_lianji", "看完完整视频才可领取奖励..."},
        {5, "pt_fight", "pt_logo", "pt_lianji", "Assista ao vídeo completo para receber a recompensa..."},
    };
    for (const Step& s : steps) {
        lm->changeAllPanelSprites(s.language);
        EXPECT_EQ(lm->newLanguageType(), s.language);
        EXPECT_EQ(pictureOf(fight), s.fight);
        EXPECT_EQ(pictureOf(logo), s.logo);
        EXPECT_EQ(pictureOf(combo), s.combo);
        EXPECT_EQ(toast.text, s.toast);
    }
    // The language before the last step: 0 was current when 5 was set.
    EXPECT_EQ(lm->oldLanguageType, 0);

    lm->changeAllPanelSprites(6);  // no language: nothing changes
    // Languages run from 0 to 5, so 6 is refused and the current 5 stays.
    EXPECT_EQ(lm->newLanguageType(), 5);
    EXPECT_EQ(pictureOf(fight), "pt_fight");

    lm->putLanguagePool(home);  // a second registration is ignored
    // These are fight, logo and combo; taking in home's two images again would make five. The
    // panel names likewise stay at two, in the order of registration.
    EXPECT_EQ(lm->languageImgPool.size(), 3u);
    EXPECT_EQ(lm->panelNamePool, (std::vector<std::string>{"choosePanel", "gameScenePanel"}));
}

// A ch_ picture without a row in the table still joins the pool, which is why its error comes back
// at later switches.
TEST_F(LanguageManagerTest, AKeyMissingFromTheTableIsLoggedAtEveryChangeAndKeepsItsPicture) {
    auto& panel = scene().createObject("victoryPanel");
    auto& odd = image(panel, "odd", "ch_notInTable");
    auto& ok = image(panel, "ok", "ch_queding");
    // Capturing starts before the registration, since that already reports the key once; the two
    // switches then bring the count to three.
    engine::LogCapture log;
    lm->putLanguagePool(panel);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "notInTable：转化失败,可能表里未配置或图片资源未导入"), 1u);
    lm->changeAllPanelSprites(2);
    lm->changeAllPanelSprites(4);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "转化失败"), 3u);
    EXPECT_EQ(pictureOf(odd), "ch_notInTable");
    EXPECT_EQ(pictureOf(ok), "ko_queding");
}

TEST_F(LanguageManagerTest, AMissingFileLeavesTheImageBlankAndLaterSwitchesSkipIt) {
    // The path has to equal the table's own entry for the key fight in Korean, language 4.
    missing.insert("texture/morelanguageUI/UI/mainPanel/ko/ko_fight");
    auto& panel = scene().createObject("choosePanel");
    auto& fight = image(panel, "fight", "ch_fight");
    auto& set = image(panel, "set", "ch_set");
    lm->putLanguagePool(panel);
    engine::LogCapture log;
    // The loader returns null for ko_fight and the image takes that null, while its neighbour on
    // the same panel still gets its Korean picture.
    lm->changeAllPanelSprites(4);
    EXPECT_EQ(pictureOf(fight), "(none)");
    EXPECT_EQ(pictureOf(set), "ko_set");
    // en_fight would load, but an image without a sprite is passed over, so the blank stays.
    lm->changeAllPanelSprites(1);
    EXPECT_EQ(pictureOf(fight), "(none)");
    EXPECT_EQ(pictureOf(set), "en_set");
    EXPECT_EQ(log.lines().size(), 0u) << "a missing file is not an error";
}

TEST_F(LanguageManagerTest, TextsAndThePropertyThatReskinsNothing) {
    lm->changeAllPanelSprites(1);
    // changeTxt returns the current language's column of the row with that key, whatever it holds:
    // a sentence for a toast, a resource path for a picture. An unknown key comes back unchanged.
    EXPECT_EQ(lm->changeTxt("激励视频拉取失败..."), "Incentive video pull failure...");
    EXPECT_EQ(lm->changeTxt("not a key"), "not a key");
    EXPECT_EQ(lm->changeTxt("fight"), "texture/morelanguageUI/UI/mainPanel/en/en_fight");

    auto& panel = scene().createObject("settingPanel");
    auto& title = image(panel, "title", "ch_setpan");
    lm->putLanguagePool(panel);
    // Setting the property moves 1 to oldLanguageType and makes 2 current, but images keep what
    // they show. Text looked up afterwards already comes from language 2.
    lm->setNewLanguageType(2);
    EXPECT_EQ(lm->oldLanguageType, 1);
    EXPECT_EQ(lm->newLanguageType(), 2);
    EXPECT_EQ(pictureOf(title), "en_setpan");
    EXPECT_EQ(lm->changeTxt("你好世界"), "Holamundo");
}

TEST_F(LanguageManagerTest, ToastsMayBeTranslatedFromTheAdThreadWhileTheLanguageChanges) {
    // The thread can't know which language is current at the moment of its lookup, so any of the
    // six translations counts as right; a torn or foreign string does not.
    const std::set<std::string> translations{
        "激励视频拉取失败...",   "Incentive video pull failure...",  "Video de incentivo tirando falló...",
        "働画プルダウン失敗...", "인센티브 동영상 가져오기 실패...", "Vídeo de incentivo puxar falha..."};
    std::atomic<bool> done{false};
    // Mismatches are counted atomically and checked after the join, on the test's own thread.
    std::atomic<int> wrong{0};
    std::thread adThread([&] {
        while (!done) {
            if (!translations.count(lm->changeTxt("激励视频拉取失败..."))) ++wrong;
        }
    });
    // i % 6 runs through languages 0 to 5 over and over while the other thread keeps looking up
    // the same key.
    for (int i = 0; i < 2000; ++i) lm->changeAllPanelSprites(i % 6);
    // The flag has to be set before the join, or the thread's loop would never end. The join in
    // turn ensures that the captured locals outlive the thread.
    done = true;
    adThread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(LanguageManagerTest, StartUpMakesTheStoredLanguageCurrent) {
    struct Case {
        int stored;  // -100: nothing stored
        int current;
    };
    // With nothing stored, or a value out of range such as 17, start-up falls back to 1. A stored
    // 0 is a real choice and must not be taken for an absent entry.
    for (const Case c : {Case{-100, 1}, Case{4, 4}, Case{0, 0}, Case{17, 1}}) {
        // Wipes the settings so that a case sees only its own entry, or none at all for -100.
        eng().settings().deleteAll();
        if (c.stored != -100) eng().settings().setInt(StoredSettings::languageType, c.stored);
        auto& start = scene().createObject("LoadView");
        // Adding the component is enough: the language has to be current right after it, with no
        // frame run in between.
        start.addComponent<LoadView>();
        EXPECT_EQ(lm->newLanguageType(), c.current) << "stored " << c.stored;
        // Game state is reset between cases and the manager fetched anew, so the old pointer isn't
        // carried across the reset.
        fenroot::test::resetGameState();
        lm = LanguageManager::Instance();
    }
}

}  // namespace
