#include "core/PanelSlots.h"

#include <array>

#include "panels/AnnouncePanel.h"
#include "panels/BellPanel.h"
#include "panels/DatePanel.h"
#include "panels/LeavePanel.h"

namespace {

// Creation order; hidden at a new game with ScriptShow when the third field
// is true, otherwise by a plain hide.
const std::array<PanelSlot, kPanelCount>& BuiltInSlots() {
    static const std::array<PanelSlot, kPanelCount> slots{
        EmptyPanelSlot("m_pMessagePanel", 130, true),
        EmptyPanelSlot("m_pPhotoPanel", 135, true),
        EmptyPanelSlot("m_pProfilePanel", 134, true),
        EmptyPanelSlot("m_pTopicPanel", 139, false),
        EmptyPanelSlot("m_pMapPanel", 131, true),
        EmptyPanelSlot("m_pJournalPanel", 136, true),
        EmptyPanelSlot("m_pIndexPanel", 133, false),
        EmptyPanelSlot("m_pGuidePanel", 132, true),
        EmptyPanelSlot("m_pCommandPanel", 137, false),
        EmptyPanelSlot("m_pAlbumPanel", 138, true),
        MakePanelSlot<CBellPanel, &CVoskDoc::m_pBellPanel>(
            "m_pBellPanel", 141, false, [](CVoskDoc& doc) { doc.m_pBellPanel->Reset(); }),
        MakePanelSlot<CAnnouncePanel, &CVoskDoc::m_pAnnouncePanel>("m_pAnnouncePanel", 142, false),
        EmptyPanelSlot("m_pAnswerPanel", 144, false),
        MakePanelSlot<CLeavePanel, &CVoskDoc::m_pLeavePanel>("m_pLeavePanel", 145, false),
        MakePanelSlot<CDatePanel, &CVoskDoc::m_pDatePanel>("m_pDatePanel", 140, false),
    };
    return slots;
}

std::span<const PanelSlot> g_testSlots;

} // namespace

std::span<const PanelSlot> PanelSlots() {
    if (!g_testSlots.empty())
        return g_testSlots;
    return BuiltInSlots();
}

void SetPanelSlotsForTests(std::span<const PanelSlot> slots) {
    g_testSlots = slots;
}
