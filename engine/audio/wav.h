#pragma once
// Writes a clip as a 16-bit mono PCM WAV file, for listening to a description outside the game
// and for checking levels. Returns false (logged) if the file cannot be written.
#include <filesystem>

#include "engine/audio/audio_clip.h"

namespace engine {

bool writeWav(const AudioClip& clip, const std::filesystem::path& file);

}  // namespace engine
