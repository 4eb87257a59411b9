#pragma once
// Sounds the program plays on events (a new message, a call). The file
// name is kept as stored (Shift-JIS, '\' or '/' separators).
#include <functional>
#include <string>
#include <vector>

namespace yoriai::ui {

// Plays a wave file without waiting for it, stopping the sound playing.
// An empty name or a file that does not exist gives the system beep
// instead, unless `beepIfUnplayable` is false (the settings' sound test).
void PlaySoundFile(const std::string& sjisPath, bool beepIfUnplayable = true);

// The file name patterns ("*.wav") of the formats PlaySoundFile plays.
std::vector<std::string> PlayableSoundPatterns();

// When set (tests), nothing is played: the hook receives each name passed
// to PlaySoundFile. nullptr restores playing.
void SetSoundHook(std::function<void(const std::string&)> hook);

}  // namespace yoriai::ui
