/*
 * Supplies the table that links the game's panels to their members in the document, and decides
 * which table is in force. GamePanelSlots builds the game's own table, while PanelSlots returns a
 * test table when one is set and otherwise asks the running program for its slots. The spans
 * handed out do not own their entries, so the arrays behind them must outlive their use.
 */
#include "core/PanelSlots.h"

#include <array>

#include "core/ProgramInfo.h"
#include "panels/AlbumPanel.h"
#include "panels/AnnouncePanel.h"
#include "panels/AnswerPanel.h"
#include "panels/BellPanel.h"
#include "panels/CommandPanel.h"
#include "panels/DatePanel.h"
#include "panels/GuidePanel.h"
#include "panels/IndexPanel.h"
#include "panels/JournalPanel.h"
#include "panels/LeavePanel.h"
#include "panels/MapPanel.h"
#include "panels/MessagePanel.h"
#include "panels/PhotoPanel.h"
#include "panels/ProfilePanel.h"
#include "panels/TopicPanel.h"

namespace {

// The message panel's idle state: no line started, no name plate present.
void ResetMessagePanel(CVoskDoc& doc) {
    // The document's panel must already exist when this runs.
    doc.m_pMessagePanel->ResetLine();
    doc.m_pMessagePanel->ClearPresent();
}

} // namespace

// Creation order; hidden at a new game with ScriptShow when the third field
// is true, otherwise by a plain hide.
std::span<const PanelSlot> GamePanelSlots() {
    // Static storage keeps the returned span valid after the call; the array is built once, on the
    // first call. An optional last argument resets a panel that carries state of its own.
    static const std::array<PanelSlot, kPanelCount> slots{
        MakePanelSlot<CMessagePanel, &CVoskDoc::m_pMessagePanel>("m_pMessagePanel", 130, true,
                                                                 ResetMessagePanel),
        MakePanelSlot<CPhotoPanel, &CVoskDoc::m_pPhotoPanel>("m_pPhotoPanel", 135, true),
        MakePanelSlot<CProfilePanel, &CVoskDoc::m_pProfilePanel>("m_pProfilePanel", 134, true),
        MakePanelSlot<CTopicPanel, &CVoskDoc::m_pTopicPanel>("m_pTopicPanel", 139, false),
        MakePanelSlot<CMapPanel, &CVoskDoc::m_pMapPanel>("m_pMapPanel", 131, true),
        MakePanelSlot<CJournalPanel, &CVoskDoc::m_pJournalPanel>("m_pJournalPanel", 136, true),
        MakePanelSlot<CIndexPanel, &CVoskDoc::m_pIndexPanel>("m_pIndexPanel", 133, false),
        MakePanelSlot<CGuidePanel, &CVoskDoc::m_pGuidePanel>("m_pGuidePanel", 132, true),
        MakePanelSlot<CCommandPanel, &CVoskDoc::m_pCommandPanel>("m_pCommandPanel", 137, false),
        MakePanelSlot<CAlbumPanel, &CVoskDoc::m_pAlbumPanel>("m_pAlbumPanel", 138, true),
        MakePanelSlot<CBellPanel, &CVoskDoc::m_pBellPanel>(
            "m_pBellPanel", 141, false, [](CVoskDoc& doc) { doc.m_pBellPanel->Reset(); }),
        MakePanelSlot<CAnnouncePanel, &CVoskDoc::m_pAnnouncePanel>("m_pAnnouncePanel", 142, false),
        MakePanelSlot<CAnswerPanel, &CVoskDoc::m_pAnswerPanel>(
            "m_pAnswerPanel", 144, false, [](CVoskDoc& doc) { doc.m_pAnswerPanel->Reset(); }),
        MakePanelSlot<CLeavePanel, &CVoskDoc::m_pLeavePanel>("m_pLeavePanel", 145, false),
        MakePanelSlot<CDatePanel, &CVoskDoc::m_pDatePanel>("m_pDatePanel", 140, false),
    };
    return slots;
}

namespace {

// Empty means that no replacement is set.
std::span<const PanelSlot> g_testSlots;

} // namespace

std::span<const PanelSlot> PanelSlots() {
    if (!g_testSlots.empty())
        return g_testSlots;
    return GetProgram().panelSlots();
}

// Passing an empty span brings the program's own table back. The array is only referenced, so the
// caller keeps it alive until then.
void SetPanelSlotsForTests(std::span<const PanelSlot> slots) {
    g_testSlots = slots;
}
