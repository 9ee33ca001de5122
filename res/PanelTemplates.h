// Window facts of every panel and dialog of the game: template id, caption,
// close box, parts sheet, client sizes, where it is placed and what Escape
// does. Each panel class finds its row by its template id.
#pragma once

#include <span>

namespace res {

enum PanelTemplateId : int {
    IDD_MESSAGE = 130,
    IDD_MAP = 131,
    IDD_GUIDE = 132,
    IDD_INDEX = 133,
    IDD_PROFILE = 134,
    IDD_PHOTO = 135,
    IDD_JOURNAL = 136,
    IDD_COMMAND = 137,
    IDD_ALBUM = 138,
    IDD_TOPIC = 139,
    IDD_DATE = 140,
    IDD_BELL = 141,
    IDD_ANNOUNCE = 142,
    IDD_USERNAME = 143,
    IDD_ANSWER = 144,
    IDD_LEAVE = 145,
    IDD_CONFIG = 148,
    IDD_ALERT = 150,
};

// The title bar of a window.
enum class CaptionKind {
    Text,     // a small tool-window caption with the caption text
    Untitled, // a tool-window caption bar without text
    None,     // a popup with a dialog frame and no caption bar
};

// Where a saved-kind panel stands when the profile has no position, from the
// main window's rectangle M and the panel's window size W x H.
enum class DefaultAnchor {
    None,                // not a saved-kind panel
    LeftBottom,          // (M.left, M.bottom)
    RightTop,            // (M.right, M.top)
    LeftOfTop,           // (M.left - W, M.top)
    CentreHalfBelow,     // (M.left + M.width/2 - W/2, M.bottom - H/2)
    LeftOfCentreBottom,  // (M.left + M.width/2 - W - 5, M.bottom - 83)
    RightOfCentreBottom, // (M.left + M.width/2 + 10, M.bottom - 83)
    CentreMiddle,        // (M.left + M.width/2 - W/2, M.top + M.height/2)
};

enum class Placement {
    Saved,   // position from the profile section, written back at once
    Centred, // centred over the main window each time it is filled
    Modal,   // a modal dialog placing itself
};

struct PanelTemplate {
    int id;
    const char* className;
    CaptionKind caption;
    const char* captionText; // "" unless caption is Text
    bool closeBox;
    const char* partsSheet; // below the data folder
    int width;              // collapsed client size
    int height;
    int expandedWidth;  // largest client size (equal to the collapsed one
    int expandedHeight; // when the panel has no Japanese extension)
    Placement placement;
    const char* profileSection; // "" for none
    DefaultAnchor anchor;
    bool keepOnScreen;  // moved back inside the work area after placing
    bool saveOnDestroy; // position written to the section when destroyed
    bool escapeHides;   // Escape and the close box hide the window
    bool viewMenuPanel; // shown and hidden through ScriptShow / MenuShow
    bool translation;   // has a Japanese extension (SetJapaneseOption)
};

// The album viewer's two panels: its index (template 133) and album page
// (template 138), with their own sheets and sizes.
extern const PanelTemplate kAlbumIndexTemplate;
extern const PanelTemplate kAlbumPageTemplate;

// All rows of the game, in template-id order.
std::span<const PanelTemplate> PanelTemplates();

// The row of a template id; nullptr when there is none.
const PanelTemplate* FindPanelTemplate(int id);

} // namespace res
