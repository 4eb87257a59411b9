#pragma once
// The interface of the wave-playback module (yoriai-sound, built from
// SoundModule.cpp). The program loads it on its first sound, so a start
// does not load the multimedia libraries and the sound server's client.
//
//   void yoriai_play_wave(const char* utf8Path, void (*unplayable)())
//     stops the sound playing and plays the wave file without waiting;
//     `unplayable` (may be null) is called on the window thread when the
//     file turns out not to be playable.
//   void yoriai_stop_wave()
//     stops the sound playing.
// Both run on the window thread.

namespace yoriai::ui {

using PlayWaveFunction = void (*)(const char* utf8Path, void (*unplayable)());
using StopWaveFunction = void (*)();
inline constexpr char kPlayWaveSymbol[] = "yoriai_play_wave";
inline constexpr char kStopWaveSymbol[] = "yoriai_stop_wave";

}  // namespace yoriai::ui
