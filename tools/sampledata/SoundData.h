// The sample sounds: synthesised effects, ambience loops and short music tracks for every sound the
// game loads, written as PCM wave files with the game's own wave writer. Same bytes on every run.
//
//   file ids 7031..7040   battle effects and ambience loops (22,050 Hz, 16-bit mono)
//   file id 9563          intro music; 9564..9567 battle and world map tracks; 9568 defeat and
//                         9569 victory after a battle (11,025 Hz, 16-bit mono, four bars that loop)
//   "sound\cmn\music\brak@2.wav", "sound\cmn\music\bbeast2.wav"   the battle's and the world map's
//                         tracks named by path
#pragma once

#include <string>

constexpr int SAMPLE_EFFECT_RATE = 22050;
constexpr int SAMPLE_MUSIC_RATE = 11025;

// Writes every sound under its game path, relative to the current folder (the game folder).
bool WriteSoundSampleData(std::string& error);
