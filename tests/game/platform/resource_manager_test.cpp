// The resource cache's rules, and the player record's save file: its exact one-line form, the
// round trip of non-ASCII text, and damaged files that must not cost the record.
#include "game/platform/ResourceManager.h"

#include <gtest/gtest.h>

#include "../../engine/assets/asset_fixture.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/core/GameApp.h"
#include "game/platform/GameRuntimeData.h"
#include "harness/game_fixture.h"

namespace {

using com::Tarnwick::game::GameApp;
using fenroot::test::TempDir;

// Two types with the same contents and the same .note extension, so nothing but the requested type
// tells them apart.
struct Note {
    std::string text;
};
struct OtherKind {
    std::string text;
};

// Fixture with a resource directory of its own, in which a loader counts how often a Note is
// really read.
class ResourceCacheTest : public fenroot::test::GameFixture {
  protected:
    ResourceCacheTest() {
        eng().resources().setRoot(root.path());
        auto loader = [this](const engine::LoadRequest& r) {
            // Only Note loads are counted; the OtherKind loader leaves the number alone.
            ++loads;
            return std::make_shared<const Note>(Note{r.readText().value_or("")});
        };
        eng().resources().registerLoader<Note>({".note"}, loader);
        eng().resources().registerLoader<OtherKind>({".note"}, [](const engine::LoadRequest& r) {
            return std::make_shared<const OtherKind>(OtherKind{r.readText().value_or("")});
        });
    }
    TempDir root;
    int loads = 0;
};

TEST_F(ResourceCacheTest, AMissTurnsIntoAnAnswerForTheWholeRun) {
    ResourceManager rm;
    // The manager remembers a null just as it does a found asset, so this first miss settles the
    // answer for the life of rm.
    EXPECT_EQ(rm.loadResource<Note>("ui/hint"), nullptr);
    root.write("ui/hint.note", "appeared later");
    eng().resources().clear();  // the store would now find it; the manager must not ask again
    EXPECT_EQ(rm.loadResource<Note>("ui/hint"), nullptr);
    // The loader never ran: the first request found no file, and the second was answered from the
    // manager's cache.
    EXPECT_EQ(loads, 0);

    ResourceManager fresh;  // another manager keeps its own cache
    ASSERT_NE(fresh.loadResource<Note>("ui/hint"), nullptr);
    EXPECT_EQ(fresh.loadResource<Note>("ui/hint")->text, "appeared later");
}

TEST_F(ResourceCacheTest, AFoundAssetLoadsOnceAndAnotherKindUnderItsPathYieldsNothing) {
    root.write("ui/title.note", "first");
    ResourceManager rm;
    auto first = rm.loadResource<Note>("ui/title");
    ASSERT_NE(first, nullptr);
    // Changed on disk and then dropped from the store, so a second load would bring other text in
    // another object.
    root.write("ui/title.note", "second");
    eng().resources().clear();
    // Compares the pointers, so a fresh copy with equal text would fail too.
    EXPECT_EQ(rm.loadResource<Note>("ui/title"), first);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(rm.loadResource<OtherKind>("ui/title"), nullptr) << "the path is cached as a Note";
    // The request for the wrong type added no entry of its own.
    EXPECT_EQ(rm.localResConfig.size(), 1u);
}

// Fixture with its own data directory and a record that GameApp::gameData points to, which is how
// rm gets at it.
class SaveFileTest : public fenroot::test::GameFixture {
  protected:
    SaveFileTest() {
        EXPECT_TRUE(eng().settings().setDataDir(dir.path()));
        GameApp::gameData = &data;
    }
    // The pointer is cleared while data still exists: a destructor's body runs before the members
    // are destroyed.
    ~SaveFileTest() override { GameApp::gameData = nullptr; }
    TempDir dir;
    GameRuntimeData data;
    ResourceManager rm;
};

TEST_F(SaveFileTest, ANewRecordIsOneLineOfNullsInMemberOrder) {
    // No file exists yet, so init puts an empty record in place. Its unset members are later
    // written as null and not left out.
    rm.init();
    ASSERT_TRUE(data.gameInfo.has_value());
    EXPECT_EQ(rm.showPath(), (dir.path() / "JsonModel.json").string());
    rm.saveJsonGameInfo();
    EXPECT_EQ(dir.read("JsonModel.json"), "{\"playerId\":null,\"playerName\":null,\"money\":null}\n");
}

TEST_F(SaveFileTest, RecordsRoundTripWithTheirTextAsItIs) {
    struct Case {
        const char* name;
        const char* expectedLine;  // null: only the round trip is checked
    };
    const Case cases[] = {
        {"小怪兽", "{\"playerId\":\"7\",\"playerName\":\"小怪兽\",\"money\":\"120\"}\n"},
        {"José 모험가 😀", "{\"playerId\":\"7\",\"playerName\":\"José 모험가 😀\",\"money\":\"120\"}\n"},
        // Text that looks like an escape, quotes and control characters stay what they were.
        {"a\\u0041 \"q\" \t\x01", nullptr},
    };
    for (const Case& c : cases) {
        GameInfo info;
        info.setPlayerId("7");
        info.setPlayerName(std::string(c.name));
        info.setMoney("120");
        data.gameInfo = info;
        rm.saveJsonGameInfo();
        const std::string file = dir.read("JsonModel.json");
        if (c.expectedLine) {
            EXPECT_EQ(file, c.expectedLine);
        }
        // The first line break has to be the last character of the file, so none may come from the
        // content, not even for a name with control characters.
        EXPECT_EQ(file.find('\n'), file.size() - 1) << "one line";

        // Emptied first, so that the equality below can only come from what the file holds.
        data.gameInfo.reset();
        rm.getJsonGameInfo();
        ASSERT_TRUE(data.gameInfo.has_value());
        EXPECT_EQ(*data.gameInfo, info) << c.name;
    }
}

TEST_F(SaveFileTest, NoFileCreatesTheEmptyRecordAndKeepsAnExistingOne) {
    rm.getJsonGameInfo();
    ASSERT_TRUE(data.gameInfo.has_value());
    EXPECT_EQ(*data.gameInfo, GameInfo{});
    // Changed in memory and not saved: the next load again finds no file and must leave the
    // existing record alone.
    data.gameInfo->setPlayerName("kept");
    rm.getJsonGameInfo();
    EXPECT_EQ(data.gameInfo->playerName(), "kept");
}

TEST_F(SaveFileTest, ADamagedFileLeavesTheRecordLogsAndIsKeptAside) {
    // 5000 nested arrays in 10000 characters: deep nesting has to end as a damaged file and not
    // exhaust the parser. The string must outlive the array below, which holds its c_str pointer.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const char* cases[] = {
        "{\"playerId\":\"1\",",                   // torn
        "[\"playerId\"]",                         // not an object
        "{\"playerId\":1,\"playerName\":\"x\"}",  // a number where text belongs
        "{\"playerName\":{\"first\":\"x\"}}",     // an object where text belongs
        "\xff\xfe garbage",
        deep.c_str(),
    };
    // Each damaged file is kept under a name of its own: a later one never replaces an earlier copy.
    int n = 0;
    for (const char* text : cases) {
        data.gameInfo.reset();
        dir.write("JsonModel.json", text);
        // A new capture for each round, so the count of one warning covers this file alone.
        engine::LogCapture log;
        rm.getJsonGameInfo();
        ASSERT_TRUE(data.gameInfo.has_value()) << text;
        EXPECT_EQ(*data.gameInfo, GameInfo{});
        EXPECT_EQ(log.count(engine::LogLevel::Warning, "damaged"), 1u);
        // The first copy carries no number and the next one starts at 2, so six files give
        // .damaged and then .damaged-2 to .damaged-6.
        const std::string aside =
            ++n == 1 ? "JsonModel.json.damaged" : "JsonModel.json.damaged-" + std::to_string(n);
        EXPECT_TRUE(log.contains(aside)) << "the log names the copy";
        // The original name is free again, so the next load doesn't meet the same damaged file.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "JsonModel.json"));
    }
    // A second pass once all the loads are done, since only then would an overwritten earlier copy
    // show.
    n = 0;
    for (const char* text : cases) {
        const std::string aside =
            ++n == 1 ? "JsonModel.json.damaged" : "JsonModel.json.damaged-" + std::to_string(n);
        EXPECT_EQ(dir.read(aside), text) << "every damaged file is kept, " << aside;
    }
}

TEST_F(SaveFileTest, MembersMayBeMissingOrNullAndUnknownOnesAreIgnored) {
    // level holds a number and does no harm because the member is unknown, whereas a number in
    // playerId counts as damage. A null member and a missing one both come back as nullopt.
    dir.write("JsonModel.json", "{\"money\":\"5\",\"level\":3,\"playerId\":null}");
    rm.getJsonGameInfo();
    ASSERT_TRUE(data.gameInfo.has_value());
    EXPECT_EQ(data.gameInfo->money(), "5");
    EXPECT_EQ(data.gameInfo->playerId(), std::nullopt);
    EXPECT_EQ(data.gameInfo->playerName(), std::nullopt);
}

}  // namespace
