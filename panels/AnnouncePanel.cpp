/*
 * Composes the card from a named picture and pieces of the panel's parts sheet, then reports
 * through a flag that OK was released. Show has to run for each new card, since it erases the old
 * label, draws the new content and clears the flag and any press. The button overrides handle one
 * button, whose number is nonzero because 0 means no hit.
 */
#include "panels/AnnouncePanel.h"

#include "core/VoskDoc.h"
#include "core/script/ScenarioTrace.h"
#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "panels/CalendarDay.h"

namespace {

constexpr int kPictureWidth = 256;
constexpr int kPictureHeight = 64;

// The label strip of the card, erased before each new label.
constexpr int kStripX = 12;
constexpr int kStripY = 79;
constexpr int kStripWidth = 256;
constexpr int kStripHeight = 22;

constexpr int kDateWidth = 140;
constexpr int kLabelWidth = 116;
constexpr int kLabelHeight = 22;
constexpr int kDaysPerColumn = 14;

const wxRect kOkRect{100, 106, 79, 21}; // hit area, one pixel short of the image
constexpr int kOkWidth = 80;
constexpr int kOkHeight = 22;
constexpr int kOkSheetY = 531;

constexpr int kOkButton = 1;

} // namespace

CAnnouncePanel::CAnnouncePanel() : CPanelDlg(res::IDD_ANNOUNCE) {}

std::string CAnnouncePanel::PicturePath(const std::string& name) {
    std::string path = "Bmp\\" + name;
    const std::size_t dot = path.rfind('.');
    // Only the length after the last dot counts: "A.BMP" stays as it is, while "A" and "A.JPEG"
    // both get ".bmp" added.
    if (dot == std::string::npos || path.size() - dot - 1 != 3)
        path += ".bmp";
    return path;
}

void CAnnouncePanel::Show(const std::string& name, int kind) {
    if (CScenarioTrace* trace = scenario::Trace())
        trace->CardShown(name, kind);
    {
        CBitmap picture;
        LoadBitmapFile(this, GetDataPath() + PicturePath(name), &picture);
        BltParts(12, 9, kPictureWidth, kPictureHeight, 0, 0, &picture);
    }
    // Source and destination corners match, so this restores the strip's blank background; labels
    // of different kinds start at different x and would otherwise leave remains.
    BltParts(kStripX, kStripY, kStripWidth, kStripHeight, kStripX, kStripY);
    DrawLabels(kind);
    DrawButton(kOkButton, false);
    m_bDone = false;
    m_rcPressed = wxRect();
    m_nPressed = 0;
    CentreOverOwner();
    RepaintNow();
}

void CAnnouncePanel::DrawLabels(int kind) {
    if (kind >= 0 && kind <= 3) {
        BltParts(152, kStripY, kLabelWidth, kLabelHeight, 0, 443 + kLabelHeight * kind);
        // Drawn after the label because the two overlap at x 152 to 159.
        DrawTodayDate();
    } else if (kind >= 4 && kind <= 7) {
        BltParts(82, kStripY, kLabelWidth, kLabelHeight, kLabelWidth,
                 443 + kLabelHeight * (kind - 4));
    } else {
        DrawTodayDate();
    }
}

void CAnnouncePanel::DrawTodayDate() {
    const int d = calendar_day::Today();
    // The dates fill the sheet column by column: day index 17 gives column 1, row 3, so the source
    // is (140, 201).
    BltParts(20, kStripY, kDateWidth, kLabelHeight, kDateWidth * (d / kDaysPerColumn),
             135 + kLabelHeight * (d % kDaysPerColumn));
}

int CAnnouncePanel::HitButton(const wxPoint& point, wxRect& rect) {
    if (!panel_layout::HitRect(kOkRect, point))
        return 0;
    rect = kOkRect;
    return kOkButton;
}

void CAnnouncePanel::DrawButton(int /*number*/, bool pressed) {
    BltParts(kOkRect.x, kOkRect.y, kOkWidth, kOkHeight, pressed ? kOkWidth : 0, kOkSheetY);
}

void CAnnouncePanel::OnButtonReleased(int /*number*/) {
    m_bDone = true;
}
