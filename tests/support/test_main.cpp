// Test entry: stores read the checkout's assets; quiet log (captures still see every line;
// FENROOT_TEST_LOG=1 shows it), then GoogleTest.
// Every test runs with its own temporary folder: TMPDIR and TEST_TMPDIR point into a fresh folder
// under the system's one while the test runs, and the folder goes when it ends, so whatever a test
// writes there (screenshots, settings, asset roots) never piles up. FENROOT_TEST_KEEP=1 keeps the
// folders, to look at what a test wrote.
#include <gtest/gtest.h>

#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): mkdtemp, setenv
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/platform/log.h"

namespace {

class TestTempFolders : public ::testing::EmptyTestEventListener {
  public:
    TestTempFolders() {
        for (const char* name : {"TMPDIR", "TEST_TMPDIR"}) {
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, std::string(value));
            else
                saved_.emplace_back(name, std::nullopt);
        }
        std::error_code ec;
        system_ = std::filesystem::temp_directory_path(ec);
        if (ec) system_ = "/tmp";
    }

    void OnTestStart(const ::testing::TestInfo&) override {
        std::string pattern = (system_ / "fenroot-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;  // the test then writes to the system folder
        current_ = pattern;
        setenv("TMPDIR", pattern.c_str(), 1);
        setenv("TEST_TMPDIR", pattern.c_str(), 1);
    }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
        if (current_.empty()) return;
        if (std::getenv("FENROOT_TEST_KEEP")) {
            std::printf("[ kept     ] %s.%s wrote under %s\n", info.test_suite_name(), info.name(),
                        current_.c_str());
        } else {
            std::error_code ec;
            std::filesystem::remove_all(current_, ec);
        }
        current_.clear();
    }

  private:
    std::filesystem::path system_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
    std::string current_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Resources::setDefaultRoot(FENROOT_SOURCE_ASSETS);  // the tests read the checkout's assets
    if (!std::getenv("FENROOT_TEST_LOG")) engine::log::setLevel(engine::LogLevel::Off);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestTempFolders);
    return RUN_ALL_TESTS();
}
