#pragma once
// Sounds the program plays on events (a new message, a call). The file
// name is kept as stored (Shift-JIS, '\' or '/' separators).
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace yoriai::ui {

// Plays a wave file without waiting for it, stopping the sound playing.
// The file is looked at on a thread of its own, so a stalled share never
// freezes the windows; the sound starts once the look comes back, and of
// several requests meanwhile only the newest plays. An empty name, a file
// that does not exist or one that is not a wave file gives the system
// beep instead, unless `beepIfUnplayable` is false (the settings' sound
// test). The wave player is loaded on the first sound; without it every
// sound is the beep.
void PlaySoundFile(const std::string& sjisPath, bool beepIfUnplayable = true);

// How many sound files are being looked at now (a look at a stalled share
// lasts as long as the stall). Once none is, what the looks came to waits
// on the window thread's event queue.
int SoundFilesBeingLookedAt();

// The file name patterns ("*.wav") of the formats PlaySoundFile plays.
std::vector<std::string> PlayableSoundPatterns();

// When set (tests), nothing is played: the hook receives each name passed
// to PlaySoundFile. nullptr restores playing.
void SetSoundHook(std::function<void(const std::string&)> hook);

// What a sound came to once its file was looked at: the wave file to
// play, or empty for the beep.
using SoundOutput = std::function<void(const QString& waveFile)>;
// When set (tests), the output receives what PlaySoundFile would play, on
// the window thread, in place of playing it. nullptr restores playing.
void SetSoundOutput(SoundOutput output);

}  // namespace yoriai::ui
