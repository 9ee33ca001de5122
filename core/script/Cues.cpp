// The document's music and voice cues: its current music and voice, played by
// the rules of CueRules.h with the player's settings.
#include "core/VoskDoc.h"
#include "core/script/CueRules.h"
#include "core/script/ScenarioTrace.h"
#include "media/Sound.h"

void CVoskDoc::PlayMusic(const std::string& name, bool loop) {
    if (CScenarioTrace* trace = scenario::Trace())
        trace->MusicRequested(name);
    cues::PlayMusic(m_pBgm, m_strMusic, name, loop, m_settings.m_bBgm, m_settings.m_nBgmVol);
}

void CVoskDoc::PlayVoice(const std::string& number, bool loop) {
    cues::PlayVoice(m_pVoice, number, loop, m_settings.m_nType != 0, m_settings.m_bVoice,
                    m_settings.m_nVoiceVol);
}
