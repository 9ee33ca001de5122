// The day and scene driver's small document operations: plain panel shows
// and hides, the View-menu permission flags and the one-shot timer.
#include <cstdint>

#include "core/IdlePace.h"
#include "core/PanelSlots.h"
#include "core/VoskDoc.h"
#include "panels/PanelDlg.h"
#include "platform/TickCount.h"

namespace {

// Slots of the six View-menu panels whose flags SetPanelFlags sets.
constexpr int kMessageSlot = 0;
constexpr int kPhotoSlot = 1;
constexpr int kProfileSlot = 2;
constexpr int kMapSlot = 4;
constexpr int kJournalSlot = 5;
constexpr int kGuideSlot = 7;

// The one-shot deadline in tick-count milliseconds; 0 when not armed. It is
// program-wide, like the timer it stands for.
uint32_t g_waitDeadline = 0;

} // namespace

void CVoskDoc::ShowPanels(CPanelDlg* a, CPanelDlg* b, CPanelDlg* c, CPanelDlg* d, CPanelDlg* e) {
    for (CPanelDlg* panel : {a, b, c, d, e})
        if (panel)
            panel->Show();
}

void CVoskDoc::HidePanels(CPanelDlg* a, CPanelDlg* b, CPanelDlg* c, CPanelDlg* d, CPanelDlg* e) {
    for (CPanelDlg* panel : {a, b, c, d, e})
        if (panel)
            panel->Hide();
}

void CVoskDoc::SetPanelFlags(int map, int guide, int journal, int photo, int profile, int message,
                             int /*unused*/) {
    const std::pair<int, int> flags[] = {{kMapSlot, map},         {kGuideSlot, guide},
                                         {kJournalSlot, journal}, {kPhotoSlot, photo},
                                         {kProfileSlot, profile}, {kMessageSlot, message}};
    for (const auto& [slot, value] : flags)
        if (CPanelDlg* panel = GetPanel(slot))
            panel->SetScriptShown(value != 0);
}

bool CVoskDoc::WaitElapsed(unsigned int milliseconds) {
    const uint32_t now = platform::GetTickCount();
    if (g_waitDeadline == 0) {
        g_waitDeadline = now + milliseconds;
        if (g_waitDeadline == 0) // 0 means "not armed": step over it
            g_waitDeadline = 1;
    }
    // Past the deadline, measured across a wrap of the counter.
    if (static_cast<int32_t>(now - g_waitDeadline) > 0) {
        g_waitDeadline = 0;
        return true;
    }
    idle::DueAt(g_waitDeadline + 1); // the first tick past the deadline
    return false;
}
