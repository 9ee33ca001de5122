#include "panels/GuidePanel.h"

namespace guide_text {
bool Parse(const std::string&, GuideObjectText&) {
    return false;
}
std::vector<int> WrapLines(const std::string&, int, int) {
    return {};
}
std::string ObjectTextPath(const std::string&, const std::string&) {
    return {};
}
std::string PicturePath(const std::string&, const std::string&) {
    return {};
}
} // namespace guide_text

CGuidePanel::CGuidePanel() : CPanelDlg(res::IDD_GUIDE) {
    m_aItalic.fill({-1, -1});
}
void CGuidePanel::ShowObject(const std::string&) {}
void CGuidePanel::LoadObjectText(const std::string&) {}
void CGuidePanel::DrawTexts() {}
void CGuidePanel::DrawJapanese() {}
void CGuidePanel::SetJapaneseOption(bool) {}
void CGuidePanel::OnLButtonDown(const wxPoint&) {}
void CGuidePanel::OnLButtonUp(const wxPoint&) {}
void CGuidePanel::CreateFonts() {}
void CGuidePanel::DrawToggleGlyph() {}
void CGuidePanel::ToggleGuideExtension() {}
