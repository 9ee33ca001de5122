// One playing piece of music or voice clip on a channel of the sound manager.
//
// Order of use: construct, SetVolumeOffset (voices), SetVolume with the level's
// volume, Play. A sound plays at most once; deleting it stops it and frees its
// channel (waiting for its streaming thread). A sound that could not be loaded
// (no main window yet, no device, a path not ending in ".ogg", a failed load)
// is silent: every operation does nothing and IsPlaying is false.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "media/SoundManager.h"

// The one sound manager of the program.
extern CSoundManager g_soundManager;

// Finds the native handle of the application's main window, or null when
// there is none yet. The default asks the wx application for its top window;
// tests replace it. The previous finder is returned.
using MainWindowFinder = std::function<const void*()>;
MainWindowFinder SetMainWindowFinder(MainWindowFinder finder);
const void* FindMainWindow();

class CSound {
public:
    // path: the data folder, "Sound\" or "Voice\<folder>\", and a name ending
    // in ".ogg" (lower case). stream: load as a stream (always true here).
    CSound(const std::string& path, bool stream);
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;
    virtual ~CSound();

    void Play(bool loop);
    bool IsPlaying() const;
    // Sets volume minus the offset, never below -10000 (hundredths of a dB).
    void SetVolume(int volume);
    void SetVolumeOffset(int offset) { m_nVolumeOffset = offset; }

    uint16_t GetChannel() const { return m_nChannel; }

private:
    uint16_t m_nChannel = kNoSoundChannel;
    bool m_bStream = false;
    int m_nVolumeOffset = 0;
};
