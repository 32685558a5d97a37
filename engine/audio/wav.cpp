/*
 * Builds the WAV header field by field and then appends the samples. Numbers go out through put16
 * and put32, which split them by shifting, so the bytes are little-endian whatever the host's
 * order. A failed open leaves the stream in its failed state and the writes after it do nothing,
 * so no test is needed before the end.
 */
#include "engine/audio/wav.h"

#include <cstdint>
#include <fstream>

#include "engine/platform/log.h"

namespace engine {

namespace {
void put32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    out.write(b, 4);
}
void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    out.write(b, 2);
}
}  // namespace

bool writeWav(const AudioClip& clip, const std::filesystem::path& file) {
    const auto& pcm = clip.pcm16();
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    // This size leaves out the 8 bytes up to its own end: 100 samples make 200 data bytes and 236
    // here.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(clip.sampleRate()));
    put32(out, static_cast<std::uint32_t>(clip.sampleRate()) * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (std::int16_t s : pcm) put16(out, static_cast<std::uint16_t>(s));
    if (!out) {
        log::warn("{}: the WAV file could not be written", file.string());
        return false;
    }
    return true;
}

}  // namespace engine
