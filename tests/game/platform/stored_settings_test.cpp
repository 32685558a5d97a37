// The catalogue of stored settings: defaults on a fresh installation, switches by bitwise
// complement, values surviving a restart, and odd stored languages and best weights read safely.
#include "game/platform/StoredSettings.h"

#include <gtest/gtest.h>

#include "../../engine/assets/asset_fixture.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "harness/game_fixture.h"

namespace {

using fenroot::test::TempDir;
namespace keys = StoredSettings;

class StoredSettingsTest : public fenroot::test::GameFixture {
  protected:
    StoredSettingsTest() { EXPECT_TRUE(eng().settings().setDataDir(dir.path())); }
    /// What a restarted game would read: a second store over the same folder.
    int storedInt(std::string_view key, int fallback) {
        engine::Settings restarted;
        restarted.setDataDir(dir.path());
        return restarted.getInt(key, fallback);
    }
    TempDir dir;
};

TEST_F(StoredSettingsTest, AFreshInstallationReadsTheCatalogueDefaults) {
    for (const keys::StoredSetting& s : keys::catalogue) {
        if (s.kind == keys::Kind::Integer) {
            EXPECT_EQ(keys::getInt(s.key), s.key == keys::firstMatchHint ? 0 : 1) << s.key;
        }
    }
    EXPECT_TRUE(keys::isOn(keys::getInt(keys::isMusic)));
    EXPECT_EQ(keys::getLanguageType(), 1) << "English";
    EXPECT_EQ(keys::readMaxWeight(350), 350) << "no best yet: the current weight";
}

TEST_F(StoredSettingsTest, SwitchesToggleByComplementAndPersistAtOnce) {
    for (std::string_view key : {keys::isMusic, keys::isSound, keys::isShock}) {
        EXPECT_EQ(keys::toggle(key), -2) << key;
        EXPECT_EQ(storedInt(key, 99), -2) << "flushed with the write";
        EXPECT_FALSE(keys::isOn(keys::getInt(key)));
        EXPECT_EQ(keys::toggle(key), 1);
        EXPECT_EQ(storedInt(key, 99), 1);
    }
    EXPECT_FALSE(keys::isOn(0));
    EXPECT_FALSE(keys::isOn(2));
    EXPECT_TRUE(keys::isOn(1));
}

TEST_F(StoredSettingsTest, StartupReadsTheLanguageAndFlushes) {
    eng().settings().setInt(keys::languageType, 3);  // not flushed yet
    engine::LogCapture log;
    EXPECT_EQ(keys::readStartupLanguage(), 3);
    EXPECT_EQ(storedInt(keys::languageType, 99), 3);
    // Said in words and at info level: a clean start reports no error.
    EXPECT_EQ(log.count(engine::LogLevel::Info, "language: 3 (Japanese)"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Error, ""), 0u);
}

TEST_F(StoredSettingsTest, OddStoredIntegersReadAsSafeValues) {
    struct Case {
        std::string_view key;
        int stored;
        int (*read)();
        int expected;
        bool warns;
    };
    const Case cases[] = {
        {keys::languageType, 5, keys::getLanguageType, 5, false},
        {keys::languageType, 0, keys::getLanguageType, 0, false},
        {keys::languageType, 6, keys::getLanguageType, 1, true},
        {keys::languageType, -1, keys::getLanguageType, 1, true},
    };
    // (Odd weight factors are read by the eat itself: see the battle's contact flow.)
    for (const Case& c : cases) {
        eng().settings().setInt(c.key, c.stored);
        engine::LogCapture log;
        EXPECT_EQ(c.read(), c.expected) << c.key << " " << c.stored;
        EXPECT_EQ(log.count(engine::LogLevel::Warning, c.key) > 0, c.warns) << c.key << " " << c.stored;
    }
    eng().settings().setString(keys::languageType, "2");
    EXPECT_EQ(keys::getLanguageType(), 1) << "a text where an integer belongs reads as the default";
}

TEST_F(StoredSettingsTest, TheBestWeightIsReadFromWholeNumbersOnly) {
    struct Case {
        const char* stored;
        int expected;  // with a current weight of 40
    };
    const Case cases[] = {{"1234", 1234}, {"0", 0},   {"2147483647", 2147483647}, {"", 40},    {"12kg", 40},
                          {" 12", 40},    {"-5", 40}, {"2147483648", 40},         {"1e3", 40}, {"abc", 40}};
    for (const Case& c : cases) {
        eng().settings().setString(keys::maxWeight, c.stored);
        EXPECT_EQ(keys::readMaxWeight(40), c.expected) << '"' << c.stored << '"';
    }
    keys::writeMaxWeight(812);
    engine::Settings restarted;
    restarted.setDataDir(dir.path());
    EXPECT_EQ(restarted.getString(keys::maxWeight), "812");
}

}  // namespace
