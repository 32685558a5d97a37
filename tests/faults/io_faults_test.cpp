// I/O faults injected into the system calls themselves (libfiu; the program runs under `fiu-run -x`):
// a failing write, a full disk, a short write followed by a full disk, a failing fsync and a failing
// rename, each while the settings, the player record and the analytics log are written. Each time
// the file that was there is left as it was (byte for byte), one warning says so, and once the fault
// is gone the next write goes through.
#include <gtest/gtest.h>

#include <fiu-control.h>
#include <fiu.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../engine/assets/asset_fixture.h"
#include "engine/native/desktop_native.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/platform/GameRuntimeData.h"
#include "game/platform/ResourceManager.h"
#include "harness/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

void* errnoOf(long e) {
    return reinterpret_cast<void*>(e);
}

// The short write: the first write hands over only part of its bytes, every later one finds the
// disk full. libfiu shortens a write by random() % count bytes, so a draw that the count divides
// would let the whole write through; the callback seeds random() so that its next draw is a prime,
// which no count of two bytes or more (and below it) divides: the first write always comes up short.
int writesSoFar = 0;
bool isPrime(long n) {
    if (n < 2) return false;
    for (long d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}
unsigned seedDrawingAPrime() {
    static const unsigned seed = [] {
        for (unsigned s = 1;; ++s) {
            srandom(s);
            if (isPrime(random())) return s;
        }
    }();
    return seed;
}
int firstWriteShort(const char*, int*, void**, unsigned int*) {
    if (writesSoFar != 0) return 0;
    srandom(seedDrawingAPrime());
    return 1;
}
int laterWritesFail(const char*, int*, void** failinfo, unsigned int*) {
    *failinfo = errnoOf(ENOSPC);
    return writesSoFar++ > 0 ? 1 : 0;
}

struct Fault {
    const char* what;
    bool touchesAppends;  // an append makes no fsync and no rename
    std::function<void()> enable;
};

const Fault kFaults[] = {
    {"write fails", true, [] { fiu_enable("posix/io/rw/write", 1, errnoOf(EIO), 0); }},
    {"disk full", true, [] { fiu_enable("posix/io/rw/write", 1, errnoOf(ENOSPC), 0); }},
    {"short write, then disk full", true,
     [] {
         writesSoFar = 0;
         fiu_enable_external("posix/io/rw/write/reduce", 1, nullptr, 0, firstWriteShort);
         fiu_enable_external("posix/io/rw/write", 1, errnoOf(ENOSPC), 0, laterWritesFail);
     }},
    {"fsync fails", false, [] { fiu_enable("posix/io/sync/fsync", 1, errnoOf(EIO), 0); }},
    {"rename fails", false, [] { fiu_enable("posix/io/dir/rename", 1, errnoOf(EIO), 0); }},
};

void disableAll() {
    for (const char* name :
         {"posix/io/rw/write", "posix/io/rw/write/reduce", "posix/io/sync/fsync", "posix/io/dir/rename"})
        fiu_disable(name);
}

// What one kind of file does: write its first version, write again (under the fault), and say
// whether a write worked.
struct Writer {
    const char* what;
    const char* file;
    const char* warning;
    bool appends;
    std::function<bool(const fs::path& dir, int version)> write;
};

class IoFaults : public fenroot::test::GameFixture {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(fiu_init(0), 0); }
    void SetUp() override {
        const char* preload = std::getenv("LD_PRELOAD");
        if (!preload || !std::strstr(preload, "fiu_posix_preload"))
            GTEST_FAIL()
                << "run under `fiu-run -x` (ctest does): without it no fault reaches the system calls";
    }
    void TearDown() override { disableAll(); }

    // `attempts` writes are made under the fault: a store that keeps its values for the next flush
    // warns once for the whole run of failures.
    void check(Writer& w, int attempts = 2) {
        for (const Fault& f : kFaults) {
            if (w.appends && !f.touchesAppends) continue;
            SCOPED_TRACE(std::string(w.what) + ", " + f.what);
            fenroot::test::TempDir dir;
            ASSERT_TRUE(w.write(dir.path(), 1));
            const std::string before = dir.read(w.file);
            ASSERT_FALSE(before.empty());
            engine::LogCapture log;
            f.enable();
            bool anyWent = false;
            for (int i = 0; i < attempts; ++i) anyWent |= w.write(dir.path(), 2 + i);
            disableAll();
            EXPECT_FALSE(anyWent);
            EXPECT_EQ(dir.read(w.file), before) << "the file that was there is left as it was";
            EXPECT_EQ(log.count(LogLevel::Warning, w.warning), 1u) << "one warning";
            EXPECT_FALSE(fs::exists(dir.path() / (std::string(w.file) + ".tmp"))) << "no temporary file left";
            EXPECT_TRUE(w.write(dir.path(), 4)) << "with the fault gone, the next write goes through";
            EXPECT_NE(dir.read(w.file), before);
        }
    }
};

TEST_F(IoFaults, SettingsKeepTheirOldFile) {
    engine::Settings settings;
    fs::path opened;
    Writer w{"settings", "settings.json", "settings: could not save", false,
             [&](const fs::path& dir, int version) {
                 if (opened != dir) {
                     settings.setDataDir(dir);
                     opened = dir;
                 }
                 settings.setInt("isMusic", version);
                 return settings.flush();
             }};
    check(w);
}

TEST_F(IoFaults, ThePlayerRecordKeepsItsOldFile) {
    GameRuntimeData data;
    data.initGameInfo();
    Writer w{"save", "JsonModel.json", "); the old file is kept", false,
             [&](const fs::path& dir, int version) {
                 data.gameInfo->setMoney(std::to_string(100 * version));
                 return ResourceManager::saveJsonGameInfo(data, dir / "JsonModel.json");
             }};
    check(w, 1);  // each save is its own attempt, each failure its own warning
}

TEST_F(IoFaults, TheAnalyticsLogKeepsWholeLinesOnly) {
    std::shared_ptr<engine::DesktopNative> native;
    fs::path opened;
    Writer w{"analytics", engine::DesktopNative::kAnalyticsFile, "analytics: cannot append", true,
             [&](const fs::path& dir, int version) {
                 if (opened != dir) {
                     engine::DesktopNativeConfig config;
                     config.dataDir = dir;
                     native = std::make_shared<engine::DesktopNative>(config);
                     opened = dir;
                 }
                 const fs::path file = dir / engine::DesktopNative::kAnalyticsFile;
                 const auto before = fs::exists(file) ? fs::file_size(file) : 0;
                 const std::string text = "Fenroot-事件-" + std::to_string(version);
                 const std::string_view args[] = {text};
                 native->handle({"TalkingHandle", "OnEvent", args}, nullptr);
                 return fs::file_size(file) > before;
             }};
    check(w);
}

}  // namespace
