#pragma once
// Turns sound descriptions into clips: PATH.sfx.json (an effect, see sfx.h) and PATH.music.json
// (a score, see music.h). The description is read and checked at load, which fixes the clip's
// length; its samples are rendered on first use (see AudioClip). Problems in a description are
// logged once, naming the file and the field; a file that is missing or not JSON yields no clip.
#include <filesystem>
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

/// Reads `file` (a .sfx.json or .music.json, chosen by its name) into a clip called `name`.
/// Null, with a log line, if it is missing, unreadable, not JSON or of neither kind.
std::shared_ptr<const AudioClip> loadAudioClipFile(const std::filesystem::path& file, std::string name);

/// The asset `path` (no extension) under `root`: PATH.sfx.json, else PATH.music.json. Null if
/// neither exists (quietly: a missing asset is the caller's to report) or the one found is broken.
std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& root, std::string_view path);

}  // namespace engine
