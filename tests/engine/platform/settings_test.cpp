// Stored settings: defaults and types, surviving a restart, damaged files kept aside, leftover
// temporary files, failing writes that keep the old file, and a flush killed at random points.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "../assets/asset_fixture.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

namespace {

using namespace engine;
using fenroot::test::TempDir;

std::size_t filesIn(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(Settings, DefaultsTypesAndRestart) {
    TempDir dir;
    {
        Settings s;
        ASSERT_TRUE(s.setDataDir(dir.path()));
        EXPECT_EQ(s.getInt("isMusic", 1), 1);
        EXPECT_EQ(s.getString("maxWeight", "12"), "12");
        EXPECT_FALSE(s.hasKey("isMusic"));

        s.setInt("isMusic", ~s.getInt("isMusic", 1));  // a switch turned off stores -2
        s.setString("name", "玩家 ü");
        s.setString("maxWeight", "300");
        s.setInt("gone", 5);
        s.deleteKey("gone");
        // The other type reads as the default.
        EXPECT_EQ(s.getInt("name", 7), 7);
        EXPECT_EQ(s.getString("isMusic", "d"), "d");
        ASSERT_TRUE(s.flush());
    }
    Settings again;
    ASSERT_TRUE(again.setDataDir(dir.path()));
    EXPECT_EQ(again.getInt("isMusic", 1), -2);
    again.setInt("isMusic", ~again.getInt("isMusic", 1));
    EXPECT_EQ(again.getInt("isMusic", 1), 1);
    EXPECT_EQ(again.getString("name"), "玩家 ü");
    EXPECT_EQ(again.getString("maxWeight"), "300");
    EXPECT_FALSE(again.hasKey("gone"));
}

TEST(Settings, AValueForThisRunIsReadButNeverWritten) {
    TempDir dir;
    {
        Settings s;
        ASSERT_TRUE(s.setDataDir(dir.path()));
        s.setInt("languageType", 2);
        s.setInt("isMusic", 1);
        ASSERT_TRUE(s.flush());
        s.setIntForThisRun("languageType", 3);
        EXPECT_EQ(s.getInt("languageType", 1), 3);
        EXPECT_TRUE(s.hasKey("languageType"));
        s.setInt("isMusic", -2);  // another write and its flush leave the run's value out
        ASSERT_TRUE(s.flush());
        Settings meanwhile;
        ASSERT_TRUE(meanwhile.setDataDir(dir.path()));
        EXPECT_EQ(meanwhile.getInt("languageType", 1), 2);
        EXPECT_EQ(meanwhile.getInt("isMusic", 1), -2);
    }
    {
        Settings s;
        ASSERT_TRUE(s.setDataDir(dir.path()));
        EXPECT_EQ(s.getInt("languageType", 1), 2) << "the run's value died with its run";
        s.setIntForThisRun("languageType", 3);
        s.setInt("languageType", 5);  // chosen during the run: stored as any write
        EXPECT_EQ(s.getInt("languageType", 1), 5);
        s.setIntForThisRun("isSound", 4);
        s.deleteKey("isSound");
        EXPECT_FALSE(s.hasKey("isSound"));
    }
    Settings after;
    ASSERT_TRUE(after.setDataDir(dir.path()));
    EXPECT_EQ(after.getInt("languageType", 1), 5);
}

TEST(Settings, OddStoredValuesReadAsDefaultsAndAreKept) {
    TempDir dir;
    dir.write("settings.json", R"({"big": 4294967296, "low": -2147483649, "f": 1.5, "list": [1], "b": true,
                                  "max": 2147483647, "min": -2147483648, "s": "7"})");
    Settings s;
    ASSERT_TRUE(s.setDataDir(dir.path()));
    const struct {
        const char* key;
        int expected;
    } cases[] = {{"big", 9},          {"low", 9},          {"f", 9}, {"list", 9}, {"b", 9}, {"s", 9},
                 {"max", 2147483647}, {"min", -2147483648}};
    for (const auto& c : cases) EXPECT_EQ(s.getInt(c.key, 9), c.expected) << c.key;
    s.setInt("new", 1);
    ASSERT_TRUE(s.flush());
    const auto written = json::parse(dir.read("settings.json"));
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["f"], 1.5);
    EXPECT_EQ((*written)["list"], Json::array({1}));
    EXPECT_EQ((*written)["new"], 1);
}

// Damaged files of every kind are in the settings corpus test (one warning, defaults, kept aside).
TEST(Settings, ASecondDamagedFileDoesNotReplaceTheFirstKeptAside) {
    // A second damaged file does not replace the first one kept aside; an unreadable one (here a
    // folder in the file's place) is treated the same way.
    TempDir dir;
    dir.write("settings.json.damaged", "first");
    std::filesystem::create_directory(dir.path() / "settings.json");
    Settings s;
    ASSERT_TRUE(s.setDataDir(dir.path()));
    EXPECT_EQ(dir.read("settings.json.damaged"), "first");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "settings.json.damaged-2"));
    s.setInt("k", 1);
    EXPECT_TRUE(s.flush());
}

TEST(Settings, LeftoverTemporaryFileIsRemovedAtOpen) {
    TempDir dir;
    dir.write("settings.json", R"({"isSound": -2})");
    dir.write("settings.json.tmp", R"({"isSound": 1, "torn)");
    Settings s;
    ASSERT_TRUE(s.setDataDir(dir.path()));
    EXPECT_EQ(s.getInt("isSound", 1), -2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.tmp"));
}

// Fails one step of the atomic write the way a full or broken disk would.
struct FailingOps : files::FileOps {
    enum Step { Write, Fsync, Rename } step;
    explicit FailingOps(Step s) : step(s) {}
    ssize_t write(int fd, const void* data, std::size_t size) const override {
        if (step != Write) return FileOps::write(fd, data, size);
        if (size > 1) return FileOps::write(fd, data, size / 2);  // part goes through, then the disk is full
        errno = ENOSPC;
        return -1;
    }
    int fsync(int fd) const override {
        if (step != Fsync) return FileOps::fsync(fd);
        errno = EIO;
        return -1;
    }
    int rename(const char* from, const char* to) const override {
        if (step != Rename) return FileOps::rename(from, to);
        errno = EACCES;
        return -1;
    }
};

TEST(Settings, FailingWriteKeepsTheOldFileAndWarnsOnce) {
    const struct {
        FailingOps::Step step;
        const char* reason;
    } cases[] = {{FailingOps::Write, "No space left on device"},
                 {FailingOps::Fsync, "Input/output error"},
                 {FailingOps::Rename, "Permission denied"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        TempDir dir;
        const std::string old = "{\"isShock\":1}\n";
        dir.write("settings.json", old);
        FailingOps ops(c.step);  // outlives the store, whose destructor flushes
        Settings s;
        ASSERT_TRUE(s.setDataDir(dir.path()));
        s.setFileOps(&ops);
        LogCapture log;
        s.setInt("isShock", -2);
        EXPECT_FALSE(s.flush());
        s.setInt("isMusic", -2);
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(dir.read("settings.json"), old);
        EXPECT_EQ(filesIn(dir.path()), 1u);  // no temporary file left behind
        EXPECT_EQ(log.count(LogLevel::Warning, c.reason), 1u);
        EXPECT_EQ(s.getInt("isShock", 1), -2);  // still held in memory

        s.setFileOps(nullptr);
        EXPECT_TRUE(s.flush());
        Settings reread;
        reread.setDataDir(dir.path());
        EXPECT_EQ(reread.getInt("isShock", 1), -2);
        EXPECT_EQ(reread.getInt("isMusic", 1), -2);
        s.setFileOps(&ops);
        s.setInt("isShock", 1);
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(log.count(LogLevel::Warning, c.reason), 2u);  // a new run of failures warns again
    }
}

// A child process flushes over and over and is killed at a random moment; whatever is on disk must
// be a whole version: the one before or one the child wrote.
TEST(Settings, FlushKilledAtRandomPointsLeavesOldOrNewFile) {
    TempDir dir;
    {
        Settings first;
        first.setDataDir(dir.path());
        first.setInt("round", -1);
        first.setString("blob", "");
        ASSERT_TRUE(first.flush());
    }
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    for (int attempt = 0; attempt < 40; ++attempt) {
        SCOPED_TRACE("seed 20261223, attempt " + std::to_string(attempt));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Settings s;
            s.setDataDir(dir.path());
            for (int round = 0;; ++round) {
                // Large enough that a kill often lands in the middle of a write.
                s.setString("blob", std::string(64 * 1024 + round % 7, static_cast<char>('a' + round % 26)));
                s.setInt("round", round);
                s.flush();
            }
        }
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const auto doc = json::parse(dir.read("settings.json"));
        ASSERT_TRUE(doc) << "torn settings file";
        const int round = (*doc)["round"].get<int>();
        const std::string blob = (*doc)["blob"].get<std::string>();
        if (round < 0) {
            EXPECT_EQ(blob, "");
        } else {
            EXPECT_EQ(blob, std::string(64 * 1024 + round % 7, static_cast<char>('a' + round % 26)));
        }
        LogCapture log;
        Settings reopen;
        reopen.setDataDir(dir.path());
        EXPECT_EQ(log.count(LogLevel::Warning, "damaged"), 0u);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.tmp"));
    }
}

// Saving on the store's own thread: the file gets the newest values, a failed write keeps the old
// file, warns once and is written again by the next flush, and the destructor waits for the last.
TEST(Settings, BackgroundSavesWriteTheNewestAndTryAFailedOneAgain) {
    TempDir dir;
    dir.write("settings.json", "{\"isShock\":1}\n");
    FailingOps ops(FailingOps::Fsync);  // outlives the store
    LogCapture log;
    auto stored = [&](const char* key) {
        Settings reread;
        reread.setDataDir(dir.path());
        return reread.getInt(key, 0);
    };
    {
        Settings s;
        ASSERT_TRUE(s.setDataDir(dir.path()));
        s.saveInBackground(true);
        for (int w = 1; w <= 50; ++w) {
            s.setInt("maxWeight", w);
            EXPECT_TRUE(s.flush());
        }
        s.waitForSaves();
        EXPECT_EQ(stored("maxWeight"), 50);

        s.setFileOps(&ops);
        s.setInt("isShock", -2);
        EXPECT_TRUE(s.flush());  // handed over: the disk answers later
        s.waitForSaves();
        EXPECT_EQ(stored("isShock"), 1);
        EXPECT_EQ(log.count(LogLevel::Warning, "Input/output error"), 1u);
        EXPECT_TRUE(s.flush());  // nothing changed, but the failed write goes again
        s.waitForSaves();
        EXPECT_EQ(log.count(LogLevel::Warning, "Input/output error"), 1u);  // one warning per run of failures
        s.setFileOps(nullptr);
        EXPECT_TRUE(s.flush());
        s.waitForSaves();
        EXPECT_EQ(stored("isShock"), -2);
        EXPECT_EQ(s.getInt("isShock", 1), -2);

        s.setInt("isMusic", -2);
        s.flush();
        s.setInt("isVibrate", -2);  // not flushed: the destructor does it
    }
    EXPECT_EQ(stored("isMusic"), -2);
    EXPECT_EQ(stored("isVibrate"), -2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.tmp"));
}

TEST(Settings, WithoutDataFolderKeepsValuesInMemoryAndSaysSoOnce) {
    LogCapture log;
    Settings s;
    s.setInt("languageType", 3);
    EXPECT_TRUE(s.flush());
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.getInt("languageType", 1), 3);
    EXPECT_EQ(log.count(LogLevel::Info, "in memory only"), 1u);
    EXPECT_FALSE(s.dataFile("JsonModel.json"));
}

TEST(Settings, DataFileNamesAreChecked) {
    TempDir dir;
    Settings s;
    s.setDataDir(dir.path());
    EXPECT_EQ(s.dataFile("JsonModel.json"), dir.path() / "JsonModel.json");
    for (const char* bad : {"../x", "/etc/passwd", "a\\b", ""}) EXPECT_FALSE(s.dataFile(bad)) << bad;
}

}  // namespace

// New keys go into places the store made ahead (a few of them, with room for short texts); past
// them, and for long keys and texts, as before. The file and the keys written are the same either
// way, an empty text written to a new key included.
TEST(Settings, NewKeysWrittenInPlacesMadeAheadLeaveTheSameFile) {
    TempDir dir;
    const std::string longKey(40, 'k');
    const std::string longText(70, 't');
    {
        Settings s;
        ASSERT_TRUE(s.setDataDir(dir.path()));
        s.setInt("first", 1);
        ASSERT_TRUE(s.flush());
        s.setString("lateEmpty", "");  // the only change: it still makes the next flush write
        ASSERT_TRUE(s.flush());
        {
            Settings peek;  // what the file holds now
            ASSERT_TRUE(peek.setDataDir(dir.path()));
            EXPECT_TRUE(peek.hasKey("lateEmpty"));
        }
        for (int i = 0; i < 12; ++i) {
            const std::string key = "key" + std::to_string(i);
            if (i % 3 == 0)
                s.setInt(key, i);
            else
                s.setString(key, i == 1 ? "" : "text" + std::to_string(i));
        }
        s.setString(longKey, longText);
        s.setString("key2", "again, longer than the room the text was made with");
        s.setString("key2", "short");
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(s.writtenKeys().size(), 15u);
        EXPECT_TRUE(s.writtenKeys().contains(longKey));
        EXPECT_EQ(s.getString("key1", "default"), "") << "an empty text is a value";
    }
    Settings again;
    ASSERT_TRUE(again.setDataDir(dir.path()));
    EXPECT_EQ(again.getString("key1", "default"), "");
    EXPECT_EQ(again.getString("key2"), "short");
    EXPECT_EQ(again.getInt("key9", -1), 9);
    EXPECT_EQ(again.getString("key11"), "text11");
    EXPECT_EQ(again.getString(longKey), longText);
    EXPECT_EQ(
        again.valuesText(),
        "{\"first\":1,\"key0\":0,\"key1\":\"\",\"key10\":\"text10\",\"key11\":\"text11\",\"key2\":\"short\","
        "\"key3\":3,\"key4\":\"text4\",\"key5\":\"text5\",\"key6\":6,\"key7\":\"text7\",\"key8\":"
        "\"text8\",\"key9\":9,\"" +
            longKey + "\":\"" + longText + "\",\"lateEmpty\":\"\"}");
}
