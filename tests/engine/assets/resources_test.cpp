// The resource store: refused paths, links out of the root, case, the per-kind cache and loaders.
#include <gtest/gtest.h>

#include <filesystem>

#include "asset_fixture.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/engine_components.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/platform/log.h"

namespace {

using namespace engine;

// An asset kind of the tests' own, so that they decide how it is loaded and can count the loader's
// runs.
struct Note {
    std::string text;
};

// Builds a root with one template and one note, and puts secret.txt beside the root. Of the two
// links in notes, leak.txt leads out to that file and alias.txt stays inside, so the tests can
// tell a refused link from an allowed one.
class ResourcesTest : public ::testing::Test {
  protected:
    ResourcesTest() {
        registerEngineLoaders(store, registry);  // templates too, as an engine's store has them
        store.setRoot(dir.path() / "root");
        dir.write("root/Prefabs/Bat.json", R"({"name": "Bat"})");
        dir.write("root/notes/a.txt", "alpha");
        dir.write("secret.txt", "outside");
        std::filesystem::create_symlink(dir.path() / "secret.txt", dir.path() / "root/notes/leak.txt");
        std::filesystem::create_symlink(dir.path() / "root/notes/a.txt", dir.path() / "root/notes/alias.txt");
        store.registerLoader<Note>({".txt"}, [this](const LoadRequest& r) -> std::shared_ptr<const Note> {
            // Counts runs of the loader, not calls of load: a result from the cache or a refused
            // path leaves it unchanged.
            ++loads;
            auto text = r.readText();
            return text ? std::make_shared<Note>(Note{*text}) : nullptr;
        });
    }
    // Members are destroyed in reverse order, so the store goes before the registry it was set up
    // with, and the directory goes last.
    fenroot::test::TempDir dir;
    ComponentRegistry registry;
    Resources store;
    int loads = 0;
};

TEST_F(ResourcesTest, RefusesPathsThatCouldLeaveTheRoot) {
    // The explicit length keeps the NUL in the string: "notes/a" has 7 characters and the NUL is
    // the 8th. Built from the bare literal, the string would end before it and name a good path.
    const std::string withNul("notes/a\0", 8);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {"../secret", "contains \"..\""},
        {"notes/../../secret", "contains \"..\""},
        {"/etc/passwd", "absolute path"},
        {"notes\\a", "contains a backslash"},
        {withNul, "contains a NUL character"},
        {"", "empty path"},
        {"notes/leak", "outside the root through a link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(store.load<Note>(c.path), nullptr);
        EXPECT_EQ(log.count(LogLevel::Warning, c.reason), 1u);
        EXPECT_EQ(log.count(LogLevel::Warning, "nothing loaded"), 1u);
    }
    // The refusal comes before the loader, even for the leak link, whose target exists and could
    // be read.
    EXPECT_EQ(loads, 0);
    // A link that stays inside the root is an ordinary file.
    ASSERT_TRUE(store.load<Note>("notes/alias"));
    EXPECT_EQ(store.load<Note>("notes/alias")->text, "alpha");
}

TEST_F(ResourcesTest, CachesPerKindAndPathIncludingMisses) {
    LogCapture log;
    auto a = store.load<Note>("notes/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(store.load<Note>("notes/a"), a);
    EXPECT_EQ(store.load<Note>("notes/missing"), nullptr);
    EXPECT_EQ(store.load<Note>("notes/missing"), nullptr);
    EXPECT_EQ(store.load<Note>("Notes/a"), nullptr);  // case-sensitive
    // Five loads, one run: the first reads the file and the second gets the same pointer back. The
    // missing name and the wrongly cased one find no file to hand to the loader.
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(log.lines().empty());  // a missing asset is the caller's to report

    // Same path, another kind: a separate entry, read by that kind's loader.
    EXPECT_EQ(store.load<Template>("notes/a"), nullptr);
    ASSERT_TRUE(store.load<Template>("Prefabs/Bat"));
    // Bat exists only as .json, and the loader for Note was registered for .txt.
    EXPECT_EQ(store.load<Note>("Prefabs/Bat"), nullptr);

    // A new root drops the cache.
    dir.write("other/notes/a.txt", "beta");
    store.setRoot(dir.path() / "other");
    EXPECT_EQ(store.load<Note>("notes/a")->text, "beta");
    EXPECT_EQ(a->text, "alpha");  // holders keep what they have
}

TEST_F(ResourcesTest, KindWithoutLoaderYieldsNothingWithAWarning) {
    // A type local to this test, so no loader can have been registered for it elsewhere.
    struct Unknown {};
    LogCapture log;
    EXPECT_EQ(store.load<Unknown>("notes/a"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning, "no loader for"), 1u);
}

// With an empty extension list the store does not look for a file first; the loader gets the
// request for a path that has no file and decides itself. It also takes the place of the fixture's
// loader for Note.
TEST_F(ResourcesTest, LoaderWithoutExtensionsLooksFilesUpItself) {
    store.registerLoader<Note>({}, [](const LoadRequest& r) -> std::shared_ptr<const Note> {
        // A folder catalogue: "notes/x" is served from notes/a.txt.
        const auto slash = r.path.rfind('/');
        // For "notes/x" the last slash is at 5, so the folder is "notes" and the lookup goes to
        // "notes/a" with ".txt".
        auto file = r.store.findFile(std::string(r.path.substr(0, slash)) + "/a", ".txt");
        return file ? std::make_shared<Note>(Note{"catalogue"}) : nullptr;
    });
    ASSERT_TRUE(store.load<Note>("notes/x"));
    EXPECT_EQ(store.load<Note>("notes/x")->text, "catalogue");
}

TEST_F(ResourcesTest, LoaderThatThrowsYieldsNothingAndLeavesTheStoreUsable) {
    store.registerLoader<Note>({".txt"}, [](const LoadRequest& r) -> std::shared_ptr<const Note> {
        if (r.path == "notes/a") throw std::runtime_error("unexpected value");
        return std::make_shared<Note>(Note{"fine"});
    });
    LogCapture log;
    EXPECT_EQ(store.load<Note>("notes/a"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "loading \"notes/a\" failed: unexpected value"), 1u);
    // Without this the second load could be answered from what the store kept of the first.
    // Forgetting the path makes it start afresh, which is when a leftover "in progress" mark would
    // be taken for a template that includes itself.
    store.forget<Note>("notes/a");
    EXPECT_EQ(store.load<Note>("notes/a"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "includes itself"),
              0u);  // the failed load did not stay "in progress"
    // The same loader still serves another path after the two failures.
    ASSERT_TRUE(store.load<Note>("notes/alias"));
}

// Built without the fixture, so that neither a root nor a loader has been set before the checks.
TEST(ResourcesDefaults, RootStartsAtTheSourceAssetsWithNoLoaders) {
    Resources store;
    EXPECT_EQ(store.root(), std::filesystem::path(FENROOT_SOURCE_ASSETS));
    EXPECT_FALSE(store.hasLoader<Template>()) << "the engine registers the loaders, not the store";
}

}  // namespace
