#pragma once
// The runtime's sound device. Clips decode through the mixer, so it is opened on first use: with
// the platform's driver when sound output is wanted (the window), else with SDL's "dummy" driver.
// Playback state lives on the sources, never in the device, so a run without any device behaves
// the same as one with it.
// The mixer is one per process: it belongs to the runtime that opened it (one opened while no
// runtime exists goes to the next runtime made) and closes when that runtime ends. To another
// runtime alive meanwhile it stays closed, and sound is silent there.

#include <string>

typedef struct _Mix_Music Mix_Music;

namespace engine::audio {

// Whether sources are heard. Off by default (headless runs, tests); the window turns it on.
void SetOutputWanted(bool on);
bool OutputWanted();

// Opens the mixer when it is not open yet. False when not even the dummy driver opens, or when
// another runtime holds it.
bool EnsureOpen();
bool IsOpen();
// True when sources are mirrored to a real (or dummy) device channel.
bool Audible();
// Whether sources are or could be heard: output is wanted and the mixer is open on a device, or
// closed while a device may exist. When not, clips need the mixer only to be decoded. A wanted
// output that no device can give is warned of once.
bool MayBeHeard();
// The driver in use ("pulseaudio", "dummy", ...) or "" when closed.
std::string DriverName();
// Closes the mixer (the runtime's end does it too).
void Close();

// Changes each time the mixer opens or closes, and is never reused; channels of an older
// generation are gone.
int Generation();

// The one music stream the mixer plays: started for an owner (a source), which alone may change
// or stop it. Another owner starting music takes it over.
void PlayMusic(const void* owner, Mix_Music* music, bool loop, float volume);
bool OwnsMusic(const void* owner);
void StopMusic(const void* owner);
void PauseMusic(const void* owner, bool paused);
void SetMusicVolume(const void* owner, float volume);
// A stream about to be freed: halted if it plays.
void ForgetMusic(Mix_Music* music);

// A mixer channel for one source; channels are handed out once and reused after Release.
int AcquireChannel();
void ReleaseChannel(int channel);

}  // namespace engine::audio
