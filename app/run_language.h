#pragma once
// A language for one run (--lang): stored for the run, so every screen reads it, and taken back at
// the end unless the player chose another meanwhile.
#include "engine/platform/settings.h"

namespace fenroot::app {

class RunLanguage {
  public:
    static constexpr const char* kKey = "languageType";  // the game's stored language

    /// `lang` < 0: the stored language stays.
    RunLanguage(engine::Settings& settings, int lang)
        : settings_(settings),
          lang_(lang),
          hadLanguage_(settings.hasKey(kKey)),
          stored_(settings.getInt(kKey, 1)) {
        if (lang_ >= 0) settings_.setInt(kKey, lang_);
    }
    ~RunLanguage() {
        if (lang_ < 0 || settings_.getInt(kKey, 1) != lang_) return;
        if (hadLanguage_)
            settings_.setInt(kKey, stored_);
        else
            settings_.deleteKey(kKey);
        settings_.flush();
    }
    RunLanguage(const RunLanguage&) = delete;
    RunLanguage& operator=(const RunLanguage&) = delete;

  private:
    engine::Settings& settings_;
    int lang_;
    bool hadLanguage_;
    int stored_;
};

}  // namespace fenroot::app
