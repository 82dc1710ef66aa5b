#pragma once
// Every sound the game plays, with how loud it should sit.
#include <functional>
#include <string>
#include <vector>

#include "Dsp.h"

namespace snd {

enum class Kind { Effect, Loop, Music };

struct SoundDef {
    std::string name;
    Kind kind;
    // Target level in dBFS: the loudest 50 ms window for effects, the whole-file RMS for loops and music.
    double levelDb;
    std::function<Buffer()> render;
};

std::vector<SoundDef> effectDefs();
std::vector<SoundDef> loopDefs();
std::vector<SoundDef> musicDefs();

}  // namespace snd
