#include "panels/JournalPanel.h"

#include "core/VoskDoc.h"

namespace journal {
bool IsRecordDay(int, int, int, const std::function<bool(int, int)>&) {
    return false;
}
std::string DateLabel(int) {
    return {};
}
} // namespace journal

CJournalPanel::CJournalPanel() : CPanelDlg(res::IDD_JOURNAL) {}
void CJournalPanel::SetPage(int, int) {}
void CJournalPanel::DrawPage() {}
void CJournalPanel::DrawJapanese() {}
void CJournalPanel::ToggleExpanded() {}
void CJournalPanel::SetJapaneseOption(bool) {}
void CJournalPanel::OnLButtonUp(const wxPoint& point) {
    CPanelDlg::OnLButtonUp(point);
}
void CJournalPanel::CreateFonts() {}
int CJournalPanel::HitButton(const wxPoint&, wxRect&) {
    return 0;
}
void CJournalPanel::DrawButton(int, bool) {}
void CJournalPanel::OnButtonReleased(int) {}
void CJournalPanel::DrawToggleGlyph() {}
