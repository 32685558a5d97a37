#pragma once
// ParamReader: reads the numbers and names of a sound description from a JSON object, clamping
// out-of-range values and noting every problem (unknown key, wrong kind, value out of range) so
// the loader can log them against the file. A bad field never fails the whole description: it
// keeps its default.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/synth.h"

namespace engine::synth {

class ParamReader {
  public:
    ParamReader(const nlohmann::json& object, std::string where, std::vector<std::string>& problems)
        : object_(object), where_(std::move(where)), problems_(problems) {
        if (!object_.is_object()) problems_.push_back(where_ + ": expected an object");
    }

    bool has(const char* key) const { return object_.is_object() && object_.contains(key); }

    void number(const char* key, float& out, float min, float max) {
        seen_.insert(key);
        if (!has(key)) return;
        const auto& v = object_.at(key);
        if (!v.is_number()) {
            problems_.push_back(where_ + "." + key + ": expected a number");
            return;
        }
        const float x = v.get<float>();
        if (!(x >= min && x <= max)) {  // also catches NaN
            problems_.push_back(where_ + "." + key + ": " + v.dump() + " is outside " + fmt(min) + ".." +
                                fmt(max));
            out = std::isnan(x) ? out : std::clamp(x, min, max);
            return;
        }
        out = x;
    }

    void integer(const char* key, int& out, int min, int max) {
        float f = static_cast<float>(out);
        number(key, f, static_cast<float>(min), static_cast<float>(max));
        out = static_cast<int>(f);
    }

    void flag(const char* key, bool& out) {
        seen_.insert(key);
        if (!has(key)) return;
        const auto& v = object_.at(key);
        if (!v.is_boolean())
            problems_.push_back(where_ + "." + key + ": expected true or false");
        else
            out = v.get<bool>();
    }

    void wave(const char* key, Wave& out) {
        seen_.insert(key);
        if (!has(key)) return;
        const auto& v = object_.at(key);
        if (!v.is_string() || !parseWave(v.get<std::string>(), out))
            problems_.push_back(where_ + "." + key + ": " + v.dump() +
                                " is no wave (square, sawtooth, sine, triangle, noise)");
    }

    /// A frequency given in Hz or as a note name ("A4").
    void pitch(const char* key, float& out, float min, float max) {
        seen_.insert(key);
        if (!has(key)) return;
        const auto& v = object_.at(key);
        if (v.is_string()) {
            double f = 0;
            if (parseNote(v.get<std::string>(), f))
                out = static_cast<float>(std::clamp(f, double(min), double(max)));
            else
                problems_.push_back(where_ + "." + key + ": " + v.dump() + " is no note name");
            return;
        }
        number(key, out, min, max);
    }

    /// A nested object (or null when absent); marks the key as known.
    const nlohmann::json* child(const char* key) {
        seen_.insert(key);
        if (!has(key)) return nullptr;
        return &object_.at(key);
    }

    void known(const char* key) { seen_.insert(key); }

    /// Notes every key that no reader asked for (a typo would otherwise pass silently).
    void finish() {
        if (!object_.is_object()) return;
        for (const auto& [key, value] : object_.items())
            if (!seen_.count(key)) problems_.push_back(where_ + ": unknown key \"" + key + "\"");
    }

  private:
    static std::string fmt(float v) {
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const nlohmann::json& object_;
    std::string where_;
    std::vector<std::string>& problems_;
    std::set<std::string, std::less<>> seen_;
};

}  // namespace engine::synth
