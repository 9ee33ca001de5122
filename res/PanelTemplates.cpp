/*
 * Describes each panel and dialog as one constant row, so that sizes, placement and closing
 * behaviour are data instead of code in the panel classes. The game's rows sit in one table that
 * callers walk as a span or search by template id. The album viewer's two rows stand outside that
 * table because they reuse ids the game already has. Rows are filled by position, with five flags
 * in a row at the end, so a swapped pair still compiles and changes behaviour silently. Where the
 * largest size differs from the collapsed one, only the height grows: the Chat panel goes from 425
 * x 141 to 425 x 215.
 */
#include "res/PanelTemplates.h"

#include <array>

namespace res {
namespace {

using C = CaptionKind;
using P = Placement;
using A = DefaultAnchor;

// id, class, caption, caption text, close box, parts sheet, client size
// (collapsed, then largest), placement, profile section, default anchor,
// kept on screen, saved on destruction, Escape hides, View-menu panel,
// Japanese extension.
constexpr std::array kTemplates{
    PanelTemplate{IDD_MESSAGE, "CMessagePanel", C::Text, "Chat", true, "Bmp\\PART_MSG.BMP", 425,
                  141, 425, 215, P::Saved, "Message", A::LeftBottom, true, true, true, true, true},
    PanelTemplate{IDD_MAP, "CMapPanel", C::Text, "Brisvane City Map", true, "Bmp\\PART_MAP.BMP",
                  216, 140, 216, 140, P::Saved, "Map", A::RightTop, false, true, true, true, false},
    PanelTemplate{IDD_GUIDE, "CGuidePanel", C::Text, "Brisvane City Guide", true,
                  "Bmp\\PART_OBJ.BMP", 304, 242, 304, 313, P::Saved, "Guide", A::LeftOfTop, true,
                  true, true, true, true},
    PanelTemplate{IDD_INDEX, "CIndexPanel", C::Text, "Contents", false, "Bmp\\PART_SLC.BMP", 353,
                  130, 353, 130, P::Saved, "Index", A::CentreHalfBelow, true, true, false, false,
                  false},
    PanelTemplate{IDD_PROFILE, "CProfilePanel", C::Text, "Profile", true, "Bmp\\PART_PRF.BMP", 348,
                  167, 348, 244, P::Saved, "Profile", A::LeftOfCentreBottom, true, true, true, true,
                  true},
    PanelTemplate{IDD_PHOTO, "CPhotoPanel", C::Text, "Photo", true, "Bmp\\PART_PCT.BMP", 218, 359,
                  218, 359, P::Saved, "Photo", A::RightTop, true, true, true, true, false},
    PanelTemplate{IDD_JOURNAL, "CJournalPanel", C::Text, "Activity Diary", true,
                  "Bmp\\PART_DIA.BMP", 348, 167, 348, 259, P::Saved, "Journal",
                  A::RightOfCentreBottom, true, true, true, true, true},
    PanelTemplate{IDD_COMMAND, "CCommandPanel", C::Text, "Command", false, "Bmp\\PART_COM.BMP", 340,
                  44, 340, 44, P::Saved, "Command", A::CentreMiddle, false, true, false, false,
                  false},
    PanelTemplate{IDD_ALBUM, "CAlbumPanel", C::Text, "Photo Album", false, "Bmp\\PART_ALB.BMP", 324,
                  419, 324, 419, P::Saved, "Album", A::LeftOfTop, true, true, true, true, false},
    // The Topic panel reads and writes its section only when it is created;
    // every Open centres it.
    PanelTemplate{IDD_TOPIC, "CTopicPanel", C::Untitled, "", false, "Bmp\\PART_TOP.BMP", 304, 239,
                  304, 330, P::Centred, "Topic", A::LeftBottom, true, false, false, false, true},
    PanelTemplate{IDD_DATE, "CDatePanel", C::Untitled, "", false, "Bmp\\PART_DTE.BMP", 285, 147,
                  285, 147, P::Centred, "", A::None, false, false, false, false, false},
    PanelTemplate{IDD_BELL, "CBellPanel", C::Untitled, "", false, "Bmp\\PART_PBL.BMP", 285, 159,
                  285, 184, P::Centred, "", A::None, false, false, false, false, true},
    PanelTemplate{IDD_ANNOUNCE, "CAnnouncePanel", C::Untitled, "", false, "Bmp\\PART_ANC.BMP", 280,
                  135, 280, 135, P::Centred, "", A::None, false, false, false, false, false},
    PanelTemplate{IDD_USERNAME, "CUserNameDlg", C::None, "", false, "Bmp\\PART_PRS.BMP", 410, 360,
                  410, 360, P::Modal, "", A::None, false, false, false, false, false},
    PanelTemplate{IDD_ANSWER, "CAnswerPanel", C::Untitled, "", false, "Bmp\\PART_ANS.BMP", 350, 113,
                  350, 197, P::Centred, "", A::None, true, false, false, false, true},
    PanelTemplate{IDD_LEAVE, "CLeavePanel", C::Untitled, "", false, "Bmp\\PART_TIU.BMP", 280, 145,
                  280, 145, P::Centred, "", A::None, false, false, false, false, false},
    // The configuration dialog's client is 324 x 322 with a Japanese font and
    // 324 x 250 without one; it chooses when it is created.
    PanelTemplate{IDD_CONFIG, "CConfigDlg", C::Text, "Configuration", true, "Bmp\\PART_CONF.BMP",
                  324, 250, 324, 322, P::Modal, "", A::None, true, false, true, false, false},
    PanelTemplate{IDD_ALERT, "CAlertDlg", C::None, "", false, "Bmp\\AREAT.BMP", 322, 75, 322, 75,
                  P::Modal, "", A::None, false, false, false, false, false},
};

} // namespace

// Shares IDD_INDEX with the game's Contents panel but draws from another sheet.
// FindPanelTemplate(IDD_INDEX) returns the game's row, so the album viewer has to name this
// constant directly. The extern declaration in the header gives it external linkage; a plain const
// at namespace scope would be private to this translation unit.
const PanelTemplate kAlbumIndexTemplate{
    IDD_INDEX, "CIndexPanel", C::Text, "Contents", false,   "Bmp\\PART_LSL.BMP", 353,
    130,       353,           130,     P::Saved,   "Index", A::CentreHalfBelow,  true,
    true,      false,         false,   false};
// Has the id and the section name of the game's album panel, but is 469 pixels high instead of
// 419. The extra 50 pixels match one more row of thumbnails, as the slots stand 50 pixels apart
// vertically.
const PanelTemplate kAlbumPageTemplate{
    IDD_ALBUM,    "CAlbumPanel", C::Text, "Photo Album", false,    "Bmp\\PART_LAL.BMP",
    324,          469,           324,     469,           P::Saved, "Album",
    A::LeftOfTop, true,          true,    true,          true,     false};

// The span views static data, so it stays valid for the whole run. The album viewer's two rows are
// not in it.
std::span<const PanelTemplate> PanelTemplates() {
    return kTemplates;
}

// Searches the game's rows from the top and does not depend on their order. The ids have gaps, so
// 146, 147 and 149 give nullptr and a caller with a computed id must check the result.
const PanelTemplate* FindPanelTemplate(int id) {
    // Bound by reference because the address of the row is returned; a copy would leave the caller
    // with a dangling pointer.
    for (const PanelTemplate& row : kTemplates)
        if (row.id == id)
            return &row;
    return nullptr;
}

} // namespace res
