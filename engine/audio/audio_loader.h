#pragma once
// Turns sound descriptions into clips: PATH.sfx.json (an effect, see sfx.h) and PATH.music.json
// (a score, see music.h). The description is read and checked at load, which fixes the clip's
// length; its samples are rendered on first use (see AudioClip). Problems in a description are
// logged once, naming the file and the field; a file that is missing or not JSON yields no clip.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"

namespace engine {

/// A clip from an effect description, named `name` (the asset path).
std::shared_ptr<const AudioClip> makeSfxClip(const nlohmann::json& description, std::string name,
                                             std::string_view file = "");
/// A clip from a score, named `name`.
std::shared_ptr<const AudioClip> makeMusicClip(const nlohmann::json& description, std::string name,
                                               std::string_view file = "");

/// A clip called `name` from the text of `fileName` (a .sfx.json or .music.json, chosen by its
/// name). Null, with a log line, if the text is not a JSON object or the name is of neither kind.
std::shared_ptr<const AudioClip> parseAudioClip(std::string_view text, std::string_view fileName,
                                                std::string name);

class Resources;
/// Teaches the resource store to load AudioClip from PATH.sfx.json or PATH.music.json.
void registerAudioLoader(Resources& resources);

}  // namespace engine
