// Every template in the source tree's assets loads without an error and instances, with the
// engine's and the game's components registered as the game registers them. A typo in any model,
// panel or scene file fails here, naming the file and the field.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/template.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "game/core/GameComponents.h"
#include "harness/game_fixture.h"

namespace {

using namespace engine;

// Files of other kinds that share the .json ending.
bool isTemplateFile(const std::string& name) {
    for (const char* other : {".anim.json", ".sfx.json", ".music.json", ".sprite.json"})
        if (name.ends_with(other)) return false;
    return name.ends_with(".json") && name != "catalogue.json";
}

class AssetTree : public fenroot::test::GameFixture {};

constexpr std::string_view startScene = "scenes/Start";

TEST_F(AssetTree, EveryTemplateLoadsAndInstances) {
    registerGameComponents(engine::components());
    const std::filesystem::path root = FENROOT_SOURCE_ASSETS;
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !isTemplateFile(name)) continue;
        std::string path = std::filesystem::relative(entry.path(), root).string();
        path.resize(path.size() - std::string_view(".json").size());
        SCOPED_TRACE(path);
        LogCapture log;
        auto prefab = eng().resources().load<Template>(path);
        ASSERT_TRUE(prefab);
        SceneObject* instance = instantiate(*prefab, nullptr);
        ASSERT_TRUE(instance);
        scene().destroy(*instance);
        for (const LogLine& line : log.lines()) {
            // The start-up object reports its language (a lone digit) at error level on purpose.
            if (path == startScene && line.text.size() == 1 && line.text[0] >= '0' && line.text[0] <= '5')
                continue;
            EXPECT_NE(line.level, LogLevel::Error) << line.text;
        }
        ++checked;
    }
    // The walk must have found the store's templates at all (a moved root would pass vacuously).
    EXPECT_GT(checked, 0);
}

}  // namespace
