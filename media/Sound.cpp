/*
 * Ties each sound object to one channel number of the shared manager, loaded in the constructor
 * and given back in the destructor. When the window, the device or the load fails, the number
 * stays kNoSoundChannel and is still passed on to the manager, whose channel lookup turns such
 * calls into no-ops. The window comes from a replaceable finder, and an empty finder counts as no
 * window.
 */
#include "media/Sound.h"

#include <wx/app.h>
#include <wx/window.h>

#include <algorithm>

CSoundManager g_soundManager;

namespace {

const void* TopWindowHandle() {
    if (wxTheApp == nullptr)
        return nullptr;
    const wxWindow* window = wxTheApp->GetTopWindow();
    return window != nullptr ? static_cast<const void*>(window->GetHandle()) : nullptr;
}

MainWindowFinder& Finder() {
    static MainWindowFinder finder = TopWindowHandle;
    return finder;
}

bool EndsWithOgg(const std::string& path) {
    static const std::string ogg = ".ogg";
    return path.size() >= ogg.size() &&
           path.compare(path.size() - ogg.size(), ogg.size(), ogg) == 0;
}

} // namespace

MainWindowFinder SetMainWindowFinder(MainWindowFinder finder) {
    MainWindowFinder old = std::move(Finder());
    Finder() = std::move(finder);
    return old;
}

const void* FindMainWindow() {
    return Finder() ? Finder()() : nullptr;
}

CSound::CSound(const std::string& path, bool stream) : m_bStream(stream) {
    const void* window = FindMainWindow();
    if (window == nullptr || !g_soundManager.InitDirectSound(window))
        return;
    if (EndsWithOgg(path) && m_bStream)
        m_nChannel = g_soundManager.LoadOggStream(path);
}

CSound::~CSound() {
    g_soundManager.Stop(m_nChannel);
    g_soundManager.Unload(m_nChannel);
    m_nChannel = kNoSoundChannel;
}

void CSound::Play(bool loop) {
    const void* window = FindMainWindow();
    if (window != nullptr && g_soundManager.InitDirectSound(window))
        g_soundManager.Play(m_nChannel, loop);
}

bool CSound::IsPlaying() const {
    return g_soundManager.IsPlaying(m_nChannel);
}

void CSound::SetVolume(int volume) {
    // Subtracted in long long so that a very low volume cannot wrap before the floor applies:
    // -9500 with offset 800 gives -10300 and is sent as -10000.
    g_soundManager.SetVolume(m_nChannel,
                             static_cast<int>(std::max<long long>(
                                 static_cast<long long>(volume) - m_nVolumeOffset, -10000)));
}
