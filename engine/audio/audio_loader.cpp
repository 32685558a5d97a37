/*
 * Builds clips from JSON in two stages: the description is parsed and its frame count fixed at
 * once, while synthesis is packed into a callback for the clip to run later. The registered loader
 * hands a file's text to parseAudioClip, which picks the effect or music builder by suffix.
 * Problems found in single fields are logged and do not stop the clip.
 */
#include "engine/audio/audio_loader.h"

#include "engine/assets/resources.h"
#include "engine/audio/music.h"
#include "engine/audio/sfx.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
void report(std::string_view file, const std::string& name, const std::vector<std::string>& problems) {
    for (const auto& p : problems)
        log::warn("sound {}: {} (that field keeps its default)", file.empty() ? std::string_view(name) : file,
                  p);
}

bool endsWith(std::string_view s, std::string_view tail) {
    // The size test comes first: for a string shorter than the tail the subtraction would wrap and
    // substr would throw.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}
}  // namespace

std::shared_ptr<const AudioClip> makeSfxClip(const nlohmann::json& description, std::string name,
                                             std::string_view file) {
    std::vector<std::string> problems;
    SfxParams params = parseSfx(description, problems);
    // Must come before name is moved into the clip, as the message falls back on it when file is
    // empty.
    report(file, name, problems);
    const std::size_t frames = sfxFrameCount(params);
    // The callback holds its own copy of params, since it can run long after this function
    // returns.
    return std::make_shared<const AudioClip>(std::move(name), params.sampleRate, frames,
                                             [params] { return renderSfx(params); });
}

std::shared_ptr<const AudioClip> makeMusicClip(const nlohmann::json& description, std::string name,
                                               std::string_view file) {
    std::vector<std::string> problems;
    // Shared so that copying the callback copies a pointer and not the whole score.
    auto score = std::make_shared<MusicScore>(parseMusic(description, problems));
    report(file, name, problems);
    const std::size_t frames = musicFrameCount(*score);
    const int rate = score->sampleRate;
    return std::make_shared<const AudioClip>(std::move(name), rate, frames,
                                             [score] { return renderMusic(*score); });
}

std::shared_ptr<const AudioClip> parseAudioClip(std::string_view text, std::string_view fileName,
                                                std::string name) {
    const bool music = endsWith(fileName, ".music.json");
    if (!music && !endsWith(fileName, ".sfx.json")) {
        log::error("sound {}: neither a .sfx.json nor a .music.json file", fileName);
        return nullptr;
    }
    // Through the engine's reader, so a pathologically deep file is refused like any other asset.
    std::string error;
    std::optional<Json> description = json::parse(text, &error);
    // Valid JSON such as [1, 2] is refused too: a description must be an object.
    if (!description || !description->is_object()) {
        log::error("sound {}: not a JSON object{}{}; no clip", fileName, error.empty() ? "" : ": ", error);
        return nullptr;
    }
    return music ? makeMusicClip(*description, std::move(name), fileName)
                 : makeSfxClip(*description, std::move(name), fileName);
}

void registerAudioLoader(Resources& resources) {
    resources.registerLoader<AudioClip>(
        {".sfx.json", ".music.json"}, [](const LoadRequest& r) -> std::shared_ptr<const AudioClip> {
            auto text = r.readText();
            if (!text) return nullptr;
            // The display name supplies the suffix that picks the kind, while the path becomes the
            // clip's name.
            return parseAudioClip(*text, r.displayName(), std::string(r.path));
        });
}

}  // namespace engine
