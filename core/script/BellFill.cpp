// The document's bell-scene filling: the lines of the bell block go to the
// bell panel's Japanese or English list by their first byte.
#include "core/VoskDoc.h"

#include "core/script/ScriptWords.h"
#include "panels/BellPanel.h"
#include "platform/CodePage.h"

void CVoskDoc::FillBellPanel() {
    if (!m_pBellPanel || m_nHeroine < 0 || m_nHeroine >= kHeroines)
        return;
    CScriptList& script = m_scripts[m_nHeroine];
    // Every line up to the block's end line; a block that runs to the end of
    // the script without one gives all its lines.
    while (script.CurrentPos()) {
        const std::string line = script.NextLine();
        if (platform::MbContains(line, script::kEndLine))
            return;
        if (!line.empty() && static_cast<unsigned char>(line[0]) >= 0x80)
            m_pBellPanel->AddJapaneseLine(line);
        else
            m_pBellPanel->AddEnglishLine(line);
    }
}
