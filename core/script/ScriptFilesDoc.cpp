// The document's script loads: today's scripts and the day-sign scan.
#include "core/VoskDoc.h"

#include "core/script/ScriptFiles.h"
#include "media/DataFolder.h"

bool CVoskDoc::LoadScript(const std::string& name, CScriptList& list) {
    return script::LoadScriptFile(GetDataPath(), name, list);
}

bool CVoskDoc::LoadDayScripts() {
    // Outside the calendar DateCode gives an empty text, and the script name would lack its date.
    if (m_nDay < 0 || m_nDay >= kDays)
        return false;
    for (int h = 0; h < kHeroines; ++h) {
        // A failure leaves the earlier heroines with today's script and the later ones with what
        // they held.
        if (!LoadScript(script::DayScriptName(h, m_nDay), m_scripts[h]))
            return false;
    }
    return true;
}

bool CVoskDoc::ScanDaySigns() {
    // Returning a reference lets the scan write straight into m_daySigns.
    return script::ScanAllDaySigns(GetDataPath(),
                                   [this](int h, int d) -> CDaySign& { return m_daySigns[h][d]; });
}
