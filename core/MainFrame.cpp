/*
 * Builds the main window, limits its size to what the fixed-size view and the shown bars need, and
 * carries commands to their handlers. Create makes the menu, the accelerators and, if the program
 * has them, the bars, then restores layout and placement; SetView and SetCommandTargets follow
 * once the view exists. Menu and update events are first translated to command ids, then offered
 * to the view, the document and the frame's own handlers. Size changes and bar toggles end in
 * RecalcLayout, which recomputes the limits before arranging the panes. Placement and bar layout
 * are written once, at close or destruction.
 */
#include "core/MainFrame.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/eventfilter.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

// The AUI headers trip -Wdeprecated-copy in their event classes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-copy"
#include <wx/aui/aui.h>
#pragma GCC diagnostic pop

#include "core/ProgramInfo.h"
#include "core/VoskDoc.h"
#include "media/DataFolder.h"
#include "platform/DataPath.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "res/Icons.h"
#include "res/Menus.h"
#include "res/Strings.h"
#include "res/ToolbarImages.h"

namespace frame_layout {

wxRect RequestedPlacement(const SavedPlacement& saved, const wxRect& workArea) {
    // A zero width or height means that no placement was saved. On a work area of 1920 by 1080 the
    // default corner is then 640, 240.
    if (saved.sizex != 0 && saved.sizey != 0)
        return {saved.csx, saved.csy, saved.sizex, saved.sizey};
    return {workArea.GetWidth() / 2 - 320, workArea.GetHeight() / 2 - 300, kDefaultWidth,
            kDefaultHeight};
}

wxRect LimitSize(const wxRect& rect, const wxSize& minSize, const wxSize& maxSize) {
    wxRect out = rect;
    if (maxSize.GetWidth() > 0)
        out.width = std::min(out.width, maxSize.GetWidth());
    if (maxSize.GetHeight() > 0)
        out.height = std::min(out.height, maxSize.GetHeight());
    // The minimum is applied last, so it wins if the two limits conflict. A maximum of zero or
    // less sets no limit, and the position is left alone.
    out.width = std::max(out.width, minSize.GetWidth());
    out.height = std::max(out.height, minSize.GetHeight());
    return out;
}

namespace {

// One axis of KeepRectOnWorkArea on [start, end) edges.
void KeepAxis(int& start, int& end, int areaStart, int areaEnd) {
    // A window longer than the area takes exactly the area; after this the length fits, so the
    // shifts below cannot push the other edge out.
    if (end - start > areaEnd - areaStart) {
        start = areaStart;
        end = areaEnd;
    }
    if (start > end)
        std::swap(start, end);
    // Shifts the window without changing its length: on an area from 0 to 1000, edges 900 and 1200
    // become 700 and 1000.
    if (end > areaEnd) {
        start -= end - areaEnd;
        end = areaEnd;
    }
    if (start < areaStart) {
        end += areaStart - start;
        start = areaStart;
    }
}

} // namespace

wxRect KeepRectOnWorkArea(const wxRect& rect, const wxRect& workArea) {
    int left = rect.GetLeft();
    // Worked out from the width because wxRect::GetRight gives the last pixel inside, one less
    // than the open end that KeepAxis expects.
    int right = rect.GetLeft() + rect.GetWidth();
    int top = rect.GetTop();
    int bottom = rect.GetTop() + rect.GetHeight();
    KeepAxis(left, right, workArea.GetLeft(), workArea.GetLeft() + workArea.GetWidth());
    KeepAxis(top, bottom, workArea.GetTop(), workArea.GetTop() + workArea.GetHeight());
    return {left, top, right - left, bottom - top};
}

// frameForView is the frame around the view without toolbar and status bar; these add height but
// no width.
wxSize MaximumFrameSize(const wxSize& frameForView, int barsHeight) {
    return {frameForView.GetWidth(), frameForView.GetHeight() + barsHeight};
}

wxSize MinimumFrameSize(int menuBarWidth, int captionButtonWidth) {
    // Room for the menu titles and three caption buttons, used for both sides: titles of 300 and
    // buttons of 18 give 354 by 354.
    const int side = menuBarWidth + 3 * captionButtonWidth;
    return {side, side};
}

} // namespace frame_layout

namespace {

// Pane names are part of the saved perspective string, and AUI finds the panes by them when it
// loads one. After a rename, a stored layout no longer applies to the pane.
constexpr const char* kToolBarPane = "ToolBar";
// AUI's layer of toolbar docks (outside the panes of layer 0).
constexpr int kToolBarLayer = 10;
constexpr const char* kViewPane = "View";
// Width of a caption button when the desktop does not say.
constexpr int kFallbackCaptionButton = 18;

wxString Utf8(const char* text) {
    return wxString::FromUTF8(text);
}
wxString Utf8(const std::string& text) {
    return wxString::FromUTF8(text.c_str());
}

// Builds the menus from the program's table. Items get their id through ToMenuItemId, so their
// events do not carry the plain command id; TranslateMenuEvent turns it back before the handlers
// see it.
wxMenuBar* BuildMenuBar() {
    auto* bar = new wxMenuBar;
    for (const res::MenuPopup& popup : GetProgram().menu()) {
        auto* menu = new wxMenu;
        for (const res::MenuItem& item : popup.items) {
            switch (item.kind) {
            case res::ItemKind::Separator:
                menu->AppendSeparator();
                break;
            case res::ItemKind::Check:
                menu->AppendCheckItem(res::ToMenuItemId(item.id), Utf8(item.text),
                                      Utf8(res::CommandPrompt(item.id)));
                break;
            case res::ItemKind::Normal:
                menu->Append(res::ToMenuItemId(item.id), Utf8(item.text),
                             Utf8(res::CommandPrompt(item.id)));
                break;
            }
        }
        bar->Append(menu, Utf8(popup.title));
    }
    return bar;
}

// The accelerators that no menu item's label already carries.
wxAcceleratorTable BuildAccelerators() {
    std::vector<wxAcceleratorEntry> entries;
    for (const res::Accelerator& a : res::MainAccelerators()) {
        const res::MenuItem* item = res::FindMenuItem(GetProgram().menu(), a.command);
        // wxWidgets itself makes an accelerator from what follows a tab in a menu label, so such a
        // command is left out here rather than registered twice.
        if (item && std::string(item->text).find('\t') != std::string::npos)
            continue;
        const int flags =
            (a.ctrl ? wxACCEL_CTRL : 0) | (a.shift ? wxACCEL_SHIFT : 0) | (a.alt ? wxACCEL_ALT : 0);
        // These entries carry the plain command id, so their events need no translation.
        entries.emplace_back(flags, a.key, a.command);
    }
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

wxBitmap ToolImage(const wxArtID& art) {
    const wxSize size(res::kToolButtonWidth, res::kToolButtonHeight);
    wxBitmap bitmap = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, size);
    // The art provider may return another size than the one asked for. Resize crops or pads the
    // picture from its top left corner and does not scale it.
    if (bitmap.IsOk() && bitmap.GetSize() != size) {
        wxImage image = bitmap.ConvertToImage();
        image.Resize(size, wxPoint(0, 0));
        bitmap = wxBitmap(image);
    }
    // Art that is missing gives a bitmap of the button size, so that the toolbar still gets a
    // valid image.
    return bitmap.IsOk() ? bitmap : wxBitmap(size.GetWidth(), size.GetHeight());
}

// The width the menu bar's titles take: GTK reports no item rectangles, so
// each title is its text (without the mnemonic marker) plus the padding GTK
// puts around a menu-bar item.
int MenuBarItemsWidth(const wxMenuBar& bar) {
    constexpr int kItemPadding = 16;
    // Titles 40, 40 and 50 wide give 130 plus three paddings of 16, so 178.
    int width = 0;
    for (size_t i = 0; i < bar.GetMenuCount(); ++i)
        width += bar.GetTextExtent(wxStripMenuCodes(bar.GetMenuLabel(i))).GetWidth() + kItemPadding;
    return width;
}

// Holds a flag true for the length of a scope, early returns included. The destructor sets false
// rather than the former value, so a caller must test the flag before making one; RecalcLayout and
// TryBefore do.
struct Flag {
    explicit Flag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Flag() { m_flag = false; }
    bool& m_flag;
};

// A lock key changes its state only when it is pressed: in this program,
// whose key events all pass here whichever of its windows has the focus, or
// in another one, after which a window of this program is activated again.
// The lock-key panes are brought up to date at those moments, so that
// nothing has to poll them while the program waits.
class CLockKeyWatch : public wxEventFilter {
public:
    // The filter list keeps this object's address from here until the destructor removes it, which
    // is why copying is ruled out.
    explicit CLockKeyWatch(std::function<void()> changed) : m_changed(std::move(changed)) {
        wxEvtHandler::AddFilter(this);
    }
    ~CLockKeyWatch() override { wxEvtHandler::RemoveFilter(this); }
    CLockKeyWatch(const CLockKeyWatch&) = delete;
    CLockKeyWatch& operator=(const CLockKeyWatch&) = delete;

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_ACTIVATE)
            m_changed();
        // The watch merely observes: Event_Skip lets the event go on to its normal handlers.
        return Event_Skip;
    }

private:
    std::function<void()> m_changed;
};

} // namespace

// Puts the shown panels back on top after every modal dialog and message
// box: the toolkit raises the main window as one ends, and without a window
// manager nothing keeps the panels above it.
class CMainFrame::PanelRaiser : public wxModalDialogHook {
public:
    explicit PanelRaiser(CMainFrame& frame) : m_frame(frame) { Register(); }
    ~PanelRaiser() override { Unregister(); }

protected:
    // wxID_NONE lets the dialog open as usual; another value would be taken as its result without
    // showing it.
    int Enter(wxDialog*) override { return wxID_NONE; }
    void Exit(wxDialog*) override { m_frame.RaisePanelsLater(); }

private:
    CMainFrame& m_frame;
};

CMainFrame::CMainFrame() : m_mgr(std::make_unique<wxAuiManager>()) {}

CMainFrame::~CMainFrame() {
    // The watch goes first, as its callback uses the frame and an event arriving during the
    // teardown would still reach it.
    m_lockKeyWatch.reset();
    // Covers a frame destroyed without a close event; after OnClose this call does nothing,
    // because the state is marked as saved.
    OnDestroy();
    // AUI requires UnInit before the managed window is gone, since the manager has hooked itself
    // into the window's event handling.
    m_mgr->UnInit();
}

bool CMainFrame::Create() {
    const CProgramInfo& program = GetProgram();
    if (!wxFrame::Create(nullptr, wxID_ANY, Utf8(program.title), wxDefaultPosition,
                         wxSize(frame_layout::kDefaultWidth, frame_layout::kDefaultHeight),
                         wxDEFAULT_FRAME_STYLE))
        return false;
    SetIcon(wxIcon(res::kMainIconXpm));
    SetMenuBar(BuildMenuBar());
    SetAcceleratorTable(BuildAccelerators());
    m_mgr->SetManagedWindow(this);
    if (program.hasBars) {
        // A false return leaves m_bCreated unset, so OnDestroy will not store a half-built layout.
        // The caller then has to destroy the frame.
        if (!CreateToolBarPane() || !CreateStatusBarPane())
            return false;
        RemoveTranslationWithoutFont();
        LoadOrSaveBarState();
    }
    m_mgr->Update();
    // Comes after the bars, because the largest allowed height includes theirs.
    RestoreWindowPlacement();
    SetTitle(Utf8(program.title));

    // Bound after layout and placement, so that size events sent during those steps do not
    // schedule a RecalcLayout.
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_ACTIVATE, &CMainFrame::OnActivate, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
    Bind(wxEVT_SHOW, &CMainFrame::OnShow, this);
    m_panelRaiser = std::make_unique<PanelRaiser>(*this);
    // The command handlers below are bound to plain command ids; menu events reach them by way of
    // TranslateMenuEvent.
    Bind(wxEVT_MENU, &CMainFrame::OnExit, this, res::ID_APP_EXIT);
    Bind(wxEVT_MENU, &CMainFrame::OnViewToolBar, this, res::ID_VIEW_TOOLBAR);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateViewToolBar, this, res::ID_VIEW_TOOLBAR);
    Bind(wxEVT_MENU, &CMainFrame::OnViewStatusBar, this, res::ID_VIEW_STATUS_BAR);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateViewStatusBar, this, res::ID_VIEW_STATUS_BAR);
    Bind(wxEVT_MENU, &CMainFrame::OnHtmlHelp, this, res::ID_HELP_INDEX);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateHtmlHelp, this, res::ID_HELP_INDEX);
    Bind(wxEVT_MENU, &CMainFrame::OnGlossary, this, res::ID_GLOSSARY);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateGlossary, this, res::ID_GLOSSARY);
    Bind(wxEVT_AUI_PANE_CLOSE, &CMainFrame::OnAuiPaneClose, this);
    if (m_wndStatusBar)
        m_lockKeyWatch = std::make_unique<CLockKeyWatch>([this] { UpdateIndicators(); });
    // From here on OnDestroy may store the placement and the bar layout.
    m_bCreated = true;
    return true;
}

bool CMainFrame::CreateToolBarPane() {
    m_wndToolBar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
    struct Button {
        int id;
        wxBitmap image;
    };
    // An id of 0 stands for a separator.
    const Button buttons[] = {
        {res::ID_FILE_NEW, ToolImage(wxART_NEW)},
        {res::ID_FILE_OPEN, ToolImage(wxART_FILE_OPEN)},
        {res::ID_FILE_SAVE, ToolImage(wxART_FILE_SAVE)},
        {0, {}},
        {res::ID_MUSIC_REPLAY, wxBitmap(res::kMusicButtonXpm)},
        {res::ID_SOUND_REPLAY, wxBitmap(res::kSoundButtonXpm)},
        {0, {}},
        {res::ID_APP_ABOUT, ToolImage(wxART_INFORMATION)},
    };
    m_wndToolBar->SetToolBitmapSize(wxSize(res::kToolButtonWidth, res::kToolButtonHeight));
    for (const Button& button : buttons) {
        if (button.id == 0) {
            m_wndToolBar->AddSeparator();
            continue;
        }
        m_wndToolBar->AddTool(button.id, wxString(), button.image, Utf8(res::CommandTip(button.id)),
                              wxITEM_NORMAL);
        m_wndToolBar->SetToolLongHelp(button.id, Utf8(res::CommandPrompt(button.id)));
    }
    if (!m_wndToolBar->Realize())
        return false;
    // Kept for later: GetBarsHeight counts with this size, and LoadOrSaveBarState puts it over the
    // size in a stored layout.
    m_toolBarSize = m_wndToolBar->GetBestSize();
    // Fly-by help: the prompt of the button under the mouse in the status bar.
    m_wndToolBar->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        // The toolbar's own mouse handling, such as highlighting the button under the pointer,
        // still needs this event.
        event.Skip();
        const wxAuiToolBarItem* tool = m_wndToolBar->FindToolByPosition(event.GetX(), event.GetY());
        const wxString prompt = tool ? tool->GetLongHelp() : wxString();
        // Motion events come in quick succession, so the text is set just when it differs, which
        // spares needless redrawing.
        if (m_wndStatusBar && m_wndStatusBar->GetStatusText(0) != prompt)
            m_wndStatusBar->SetStatusText(prompt, 0);
    });
    m_wndToolBar->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        if (m_wndStatusBar)
            m_wndStatusBar->SetStatusText(wxString(), 0);
    });
    m_mgr->AddPane(m_wndToolBar, wxAuiPaneInfo()
                                     .Name(kToolBarPane)
                                     .ToolbarPane()
                                     .Layer(kToolBarLayer)
                                     .Top()
                                     .Gripper()
                                     .TopDockable(true)
                                     .BottomDockable(true)
                                     .LeftDockable(false)
                                     .RightDockable(false));
    return true;
}

bool CMainFrame::CreateStatusBarPane() {
    m_wndStatusBar = wxFrame::CreateStatusBar(1 + res::kIndicatorCount, wxSTB_DEFAULT_STYLE);
    if (!m_wndStatusBar)
        return false;
    // The order fixes the pane numbers: Kana is pane 1, Caps 2, Num 3 and Scroll 4, the numbers
    // UpdateIndicators writes to.
    const char* const indicators[] = {res::kIndicatorKana, res::kIndicatorCaps, res::kIndicatorNum,
                                      res::kIndicatorScroll};
    // A negative width makes pane 0, the one for help texts, take the room the others leave. The
    // fixed widths are filled in by the loop, each from its text plus 12 pixels.
    int widths[1 + res::kIndicatorCount] = {-1};
    for (int i = 0; i < res::kIndicatorCount; ++i)
        widths[i + 1] = m_wndStatusBar->GetTextExtent(Utf8(indicators[i])).GetWidth() + 12;
    m_wndStatusBar->SetStatusWidths(1 + res::kIndicatorCount, widths);
    // Menu prompts go to pane 0 as well and leave the indicators alone.
    SetStatusBarPane(0);
    UpdateIndicators();
    return true;
}

void CMainFrame::UpdateIndicators() {
    if (!m_wndStatusBar)
        return;
    // The Kana lock has no counterpart on this desktop: its pane stays blank.
    const struct {
        int pane;
        wxKeyCode key;
        const char* text;
    } locks[] = {{2, WXK_CAPITAL, res::kIndicatorCaps},
                 {3, WXK_NUMLOCK, res::kIndicatorNum},
                 {4, WXK_SCROLL, res::kIndicatorScroll}};
    for (const auto& lock : locks) {
        // For lock keys wxGetKeyState tells whether the lock is on, not whether the key is held
        // down. The comparison below avoids a redraw when nothing changed, as this runs on key
        // presses and releases alike.
        const wxString text = wxGetKeyState(lock.key) ? Utf8(lock.text) : wxString();
        if (m_wndStatusBar->GetStatusText(lock.pane) != text)
            m_wndStatusBar->SetStatusText(text, lock.pane);
    }
}

// Without a Japanese font the translation command is taken out of the menu and its setting is
// turned off, both in the running document and in the profile.
void CMainFrame::RemoveTranslationWithoutFont() {
    if (IsJapaneseFont())
        return;
    if (wxMenuBar* bar = GetMenuBar()) {
        wxMenu* menu = nullptr;
        // FindItem also reports the menu that holds the item, possibly a submenu; that menu must
        // do the destroying.
        if (wxMenuItem* item = bar->FindItem(res::ToMenuItemId(res::ID_TRANSLATION), &menu);
            item && menu)
            menu->Destroy(item);
    }
    // The document may already have read its settings before the frame was created, so changing
    // the profile alone would leave the old value in use.
    if (g_pDoc)
        g_pDoc->m_settings.m_bJap = false;
    platform::WriteProfileInt("pref", "jap", 0);
}

void CMainFrame::SetView(wxWindow* view) {
    m_pView = view;
    if (view) {
        // The centre pane takes the room the docked bars leave. Without a view the layout below
        // still runs.
        m_mgr->AddPane(view, wxAuiPaneInfo().Name(kViewPane).CenterPane().PaneBorder(false));
        m_mgr->Update();
    }
    RecalcLayout();
}

void CMainFrame::SetCommandTargets(wxEvtHandler* view, wxEvtHandler* document) {
    // Plain pointers, not owned: both targets must live as long as commands can arrive. TryBefore
    // passes over a null one.
    m_pViewTarget = view;
    m_pDocTarget = document;
}

// Turns an event of a menu item into one with the plain command id and sends it through the frame
// again. Returns true if the event was taken over, even when no handler answered the new one.
bool CMainFrame::TranslateMenuEvent(wxEvent& event) {
    // The translated event names the frame as its source, so on its second way through TryBefore
    // it stops here and is not translated again.
    if (!dynamic_cast<wxMenu*>(event.GetEventObject()))
        return false;
    const int command = res::FromMenuItemId(event.GetId());
    if (!res::FindMenuItem(GetProgram().menu(), command))
        return false;
    if (event.GetEventType() == wxEVT_MENU) {
        wxCommandEvent translated(wxEVT_MENU, command);
        translated.SetEventObject(this);
        // For a check item the integer tells whether it is now checked.
        translated.SetInt(static_cast<wxCommandEvent&>(event).GetInt());
        ProcessWindowEvent(translated);
        return true;
    }
    auto& update = static_cast<wxUpdateUIEvent&>(event);
    wxUpdateUIEvent translated(command);
    translated.SetEventObject(this);
    ProcessWindowEvent(translated);
    // Copies back just what a handler set, so an item whose text or check mark nobody touched
    // keeps it.
    if (translated.GetSetEnabled())
        update.Enable(translated.GetEnabled());
    if (translated.GetSetChecked())
        update.Check(translated.GetChecked());
    if (translated.GetSetText())
        update.SetText(translated.GetText());
    return true;
}

// Runs the command that belongs to a key and returns true if the key was used up. A key without a
// command returns false and is left to the caller.
bool CMainFrame::RouteAccelerator(const wxKeyEvent& key) {
    const int command = res::FindAcceleratorCommand(key.ControlDown(), key.ShiftDown(),
                                                    key.AltDown(), key.GetKeyCode());
    if (command == 0)
        return false;
    // Asks the update handlers first, as a menu would before it offers the item. If they disable
    // the command, the key counts as used but nothing runs.
    wxUpdateUIEvent update(command);
    update.SetEventObject(this);
    ProcessWindowEvent(update);
    if (update.GetSetEnabled() && !update.GetEnabled())
        return true;
    wxCommandEvent run(wxEVT_MENU, command);
    run.SetEventObject(this);
    ProcessWindowEvent(run);
    return true;
}

// Routes menu and update events before the frame's own handlers see them: view first, then
// document, ending with the one that handles it. With no taker, the event goes on to the frame.
bool CMainFrame::TryBefore(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if ((type == wxEVT_MENU || type == wxEVT_UPDATE_UI) && TranslateMenuEvent(event))
        return true;
    // While a target is working, a further menu or update event that reaches the frame is not
    // offered to the targets again; the flag keeps the routing from entering itself.
    if (!m_bRouting && (type == wxEVT_MENU || type == wxEVT_UPDATE_UI)) {
        Flag routing(m_bRouting);
        for (wxEvtHandler* target : {m_pViewTarget, m_pDocTarget})
            if (target && target->ProcessEventLocally(event))
                return true;
    }
    return wxFrame::TryBefore(event);
}

bool CMainFrame::TryAfter(wxEvent& event) {
    // Comes after the regular handlers, so what follows concerns events nobody took. For update
    // events of commands the document owns, the disabled state set here travels back to the menu
    // item through TranslateMenuEvent.
    if (wxFrame::TryAfter(event))
        return true;
    if (event.GetEventType() != wxEVT_UPDATE_UI)
        return false;
    const res::MenuItem* item = res::FindMainMenuItem(event.GetId());
    if (!item || item->owner != res::CommandOwner::Document)
        return false;
    // A document command with no update handler yet has nothing to run.
    static_cast<wxUpdateUIEvent&>(event).Enable(false);
    return true;
}

// ----- bars

int CMainFrame::GetBarsHeight() const {
    // Adds up the bars that take height from the view. A floating or hidden toolbar counts
    // nothing: a status bar of 24 and a docked toolbar of 30 with a border of 1 give 56, the
    // status bar alone 24.
    int height = 0;
    if (m_wndStatusBar && m_wndStatusBar->IsShown())
        height += m_wndStatusBar->GetSize().GetHeight();
    if (m_wndToolBar) {
        const wxAuiPaneInfo& pane = m_mgr->GetPane(m_wndToolBar);
        if (pane.IsOk() && pane.IsShown() && pane.IsDocked()) {
            int border = 0;
            if (pane.HasBorder() && m_mgr->GetArtProvider())
                border = m_mgr->GetArtProvider()->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
            height += m_toolBarSize.GetHeight() + 2 * border;
        }
    }
    return height;
}

wxSize CMainFrame::AroundClient() const {
    // wx counts the status bar outside the client area.
    wxSize around = GetSize() - GetClientSize();
    // GetBarsHeight counts the status bar already; left in here, it would enter the maximum size
    // twice.
    if (m_wndStatusBar && m_wndStatusBar->IsShown())
        around.y -= m_wndStatusBar->GetSize().GetHeight();
    return around;
}

// Computes the size range from the current decorations and bars, so it has to run again whenever a
// bar is shown, hidden or docked elsewhere. If the view were 640 by 480, the surroundings 8 by 50
// and the bars 56 high, the maximum would be 648 by 586.
void CMainFrame::UpdateSizeLimits() {
    const wxSize around = AroundClient();
    m_rcFrame =
        wxRect(0, 0, frame_layout::kViewWidth + around.x, frame_layout::kViewHeight + around.y);
    const wxSize maxSize = frame_layout::MaximumFrameSize(m_rcFrame.GetSize(), GetBarsHeight());
    wxSize minSize(0, 0);
    if (wxMenuBar* bar = GetMenuBar()) {
        // The caption height stands in for the width of a caption button; zero or less means the
        // desktop gives no answer.
        int button = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, this);
        if (button <= 0)
            button = kFallbackCaptionButton;
        minSize = frame_layout::MinimumFrameSize(MenuBarItemsWidth(*bar), button);
        // A wide menu could ask for more than the maximum, so the minimum is cut down to keep the
        // two hints consistent.
        minSize.DecTo(maxSize);
    }
    SetSizeHints(minSize, maxSize);
}

void CMainFrame::RecalcLayout() {
    if (m_bInLayout)
        return;
    // SetSize below raises size events; with the flag set, OnSize ignores them and a nested call
    // returns at once.
    Flag inLayout(m_bInLayout);
    UpdateSizeLimits();
    // A repeated placement has already limited the size, so just the panes remain to be arranged.
    if (PlaceAgainForFrame()) {
        m_mgr->Update();
        return;
    }
    const wxSize maxSize = GetMaxSize();
    const wxRect rect = GetRect();
    // Acts on a window that is too high or maximized. The bars' height is added before limiting,
    // so a height of 600 with bars of 56 and a maximum of 586 becomes 656 and then 586.
    if (rect.height > maxSize.GetHeight() || IsMaximized()) {
        const wxRect limited = frame_layout::LimitSize(
            wxRect(rect.x, rect.y, rect.width, rect.height + GetBarsHeight()), GetMinSize(),
            maxSize);
        SetSize(limited);
    }
    m_mgr->Update();
}

void CMainFrame::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (m_bLayoutPending || m_bInLayout)
        return;
    // Many size events in a row lead to a single layout, run after the current event is done. The
    // mark is cleared before RecalcLayout, so that a later resize can schedule the next one.
    m_bLayoutPending = true;
    CallAfter([this] {
        m_bLayoutPending = false;
        RecalcLayout();
    });
}

void CMainFrame::LoadOrSaveBarState() {
    switch (platform::FindProfileSection("Bar")) {
    case platform::RegReadStatus::Absent:
        // With nothing stored yet, the default layout is written, so that the section is found at
        // the next start.
        SaveBarState();
        return;
    case platform::RegReadStatus::Failed:
        // Runs on the default layout; the stored one stays unless the player changes it.
        platform::HoldUnreadProfileString(kBarSection, "Perspective",
                                          std::string(m_mgr->SavePerspective().utf8_str()));
        platform::HoldUnreadProfileInt(kBarSection, "StatusBar", StatusBarShown());
        return;
    case platform::RegReadStatus::Found:
        break;
    }
    // Taken before loading, so that a stored layout that turns out unusable can be undone. Both
    // loads pass false and leave the update to Create.
    const wxString defaults = m_mgr->SavePerspective();
    const std::string saved = platform::GetProfileString(kBarSection, "Perspective", "");
    if (!saved.empty() && m_mgr->LoadPerspective(wxString::FromUTF8(saved.c_str()), false)) {
        // A layout that no longer fits (a toolbar docked at the side, a
        // layer or row out of reach) is replaced by the default one.
        const wxAuiPaneInfo& pane = m_mgr->GetPane(m_wndToolBar);
        // A floating toolbar is accepted wherever it is. A docked one must be at the top or
        // bottom, in the toolbar layer and in rows 0 to 3.
        const bool sane =
            pane.IsOk() &&
            (pane.IsFloating() ||
             ((pane.dock_direction == wxAUI_DOCK_TOP || pane.dock_direction == wxAUI_DOCK_BOTTOM) &&
              pane.dock_layer == kToolBarLayer && pane.dock_row >= 0 && pane.dock_row < 4));
        if (!sane)
            m_mgr->LoadPerspective(defaults, false);
    }
    // The buttons decide the toolbar's size, not an older saved one.
    wxAuiPaneInfo& pane = m_mgr->GetPane(m_wndToolBar);
    if (pane.IsOk())
        pane.BestSize(m_toolBarSize).MinSize(m_toolBarSize);
    m_wndStatusBar->Show(platform::GetProfileInt(kBarSection, "StatusBar", 1) != 0);
    // Showing or hiding the status bar does not arrange the frame by itself; a size event makes it
    // do so.
    SendSizeEvent();
}

void CMainFrame::SaveBarState() {
    platform::WriteProfileString(kBarSection, "Perspective",
                                 std::string(m_mgr->SavePerspective().utf8_str()));
    platform::WriteProfileInt(kBarSection, "StatusBar", StatusBarShown());
}

int CMainFrame::StatusBarShown() const {
    return m_wndStatusBar && m_wndStatusBar->IsShown() ? 1 : 0;
}

void CMainFrame::OnViewToolBar(wxCommandEvent&) {
    wxAuiPaneInfo& pane = m_mgr->GetPane(m_wndToolBar);
    // A program without bars has no such pane, and the command then does nothing.
    if (!pane.IsOk())
        return;
    pane.Show(!pane.IsShown());
    m_mgr->Update();
    // The allowed height depends on whether the toolbar is shown, so the limits must follow the
    // change.
    RecalcLayout();
}

void CMainFrame::OnUpdateViewToolBar(wxUpdateUIEvent& event) {
    const wxAuiPaneInfo& pane = m_mgr->GetPane(m_wndToolBar);
    event.Check(pane.IsOk() && pane.IsShown());
}

void CMainFrame::OnViewStatusBar(wxCommandEvent&) {
    if (!m_wndStatusBar)
        return;
    m_wndStatusBar->Show(!m_wndStatusBar->IsShown());
    SendSizeEvent();
    RecalcLayout();
}

void CMainFrame::OnUpdateViewStatusBar(wxUpdateUIEvent& event) {
    event.Check(m_wndStatusBar && m_wndStatusBar->IsShown());
}

void CMainFrame::OnAuiPaneClose(wxAuiManagerEvent& event) {
    event.Skip();
    // AUI sends this event before it hides the pane, so the bars' height is right only after the
    // event is done.
    CallAfter([this] { RecalcLayout(); });
}

// ----- placement

void CMainFrame::RestoreWindowPlacement() {
    frame_layout::SavedPlacement saved;
    // The defaults have size zero, which RequestedPlacement takes as nothing saved, so the corner
    // 100, 100 is then not used.
    saved.csx = platform::GetProfileInt("Main", "csx", 100);
    saved.csy = platform::GetProfileInt("Main", "csy", 100);
    saved.sizex = platform::GetProfileInt("Main", "sizex", 0);
    saved.sizey = platform::GetProfileInt("Main", "sizey", 0);
    // Must come before LimitSize, which reads the minimum and maximum set here.
    UpdateSizeLimits();
    const wxRect workArea = platform::GetSystemInfo().WorkArea();
    m_rcRequested = frame_layout::RequestedPlacement(saved, workArea);
    SetSize(frame_layout::LimitSize(m_rcRequested, GetMinSize(), GetMaxSize()));
    KeepOnWorkArea();
    // Where the stored placement could not be read, the place taken from the defaults is
    // what an exit without a move or resize leaves as it was.
    const wxRect placed = GetRect();
    for (const auto& [entry, value] :
         {std::pair{"csx", placed.x}, std::pair{"csy", placed.y}, std::pair{"sizex", placed.width},
          std::pair{"sizey", placed.height}}) {
        if (platform::IsProfileEntryUnread("Main", entry))
            platform::HoldUnreadProfileInt("Main", entry, value);
    }
    // Remembers the surroundings this placement was based on; PlaceAgainForFrame compares them
    // with the real ones later.
    m_placedAround = AroundClient();
}

bool CMainFrame::PlaceAgainForFrame() {
    // wxGTK learns the frame's size only once the window is on screen; a
    // placement made before used its guess, which gave the view too much or
    // too little room and may have been ignored for its position.
    if (!IsShown() || m_placedAround == wxSize() || AroundClient() == m_placedAround)
        return false;
    // Updated before resizing, so that the next layout with the same surroundings does not place
    // the window again.
    m_placedAround = AroundClient();
    SetSize(frame_layout::LimitSize(m_rcRequested, GetMinSize(), GetMaxSize()));
    KeepOnWorkArea();
    return true;
}

void CMainFrame::KeepOnWorkArea() {
    const wxRect workArea = platform::GetSystemInfo().WorkArea();
    const wxRect kept = frame_layout::KeepRectOnWorkArea(GetRect(), workArea);
    // Fitting into a small work area may have shrunk the window below its minimum, so the limits
    // are applied once more and take precedence over the area.
    SetSize(frame_layout::LimitSize(kept, GetMinSize(), GetMaxSize()));
    Refresh();
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    // The state is stored while the window still has its geometry; Skip then lets the default
    // handling destroy it.
    OnDestroy();
    event.Skip();
}

void CMainFrame::OnDestroy() {
    // A frame whose creation failed half-way has no placement or bar layout
    // worth keeping.
    if (!m_bCreated || m_bStateSaved || !GetHandle())
        return;
    // Both OnClose and the destructor come here; the mark makes the first call the one that
    // counts.
    m_bStateSaved = true;
    if (GetCapture() == this)
        ReleaseMouse();
    // The rectangle of a minimized window is no useful placement, so the entries stored earlier
    // remain.
    if (!IsIconized()) {
        const wxRect rect = GetRect();
        platform::WriteProfileInt("Main", "csx", rect.x);
        platform::WriteProfileInt("Main", "csy", rect.y);
        platform::WriteProfileInt("Main", "sizex", rect.width);
        platform::WriteProfileInt("Main", "sizey", rect.height);
    }
    if (m_wndToolBar)
        SaveBarState();
}

void CMainFrame::OnActivate(wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive() && g_pDoc)
        g_pDoc->OnMainWindowActivated();
}

void CMainFrame::OnShow(wxShowEvent& event) {
    // Also the notice that the window is on screen: the panels shown before
    // it are put back above it.
    event.Skip();
    if (event.IsShown())
        RaisePanelsLater();
}

void CMainFrame::RaisePanelsLater() {
    // The function captures nothing and looks at g_pDoc when it runs, since the document may be
    // gone by then.
    CallAfter([] {
        if (g_pDoc)
            g_pDoc->RaiseShownPanels();
    });
}

void CMainFrame::OnExit(wxCommandEvent&) {
    // Takes the same way as closing the window by its caption button, so the close handlers run
    // here too.
    Close();
}

// ----- help pages

namespace {

constexpr const char* kHelpPage = "HTML\\INDEX.HTML";
constexpr const char* kGlossaryPage = "HTML\\GLOSSARY.HTML";

CMainFrame::HelpMessageFn& HelpMessageHook() {
    // Created on first use and empty until SetHelpMessageBox fills it; while empty, OnHtmlHelp
    // shows a real message box.
    static CMainFrame::HelpMessageFn hook;
    return hook;
}

} // namespace

void CMainFrame::SetHelpMessageBox(HelpMessageFn fn) {
    HelpMessageHook() = std::move(fn);
}

void CMainFrame::OnHtmlHelp(wxCommandEvent&) {
    const int result = platform::OpenWithShell(GetDataPath() + kHelpPage);
    // Follows the ShellExecute convention: a result above 32 is success, and 32 or less is an
    // error code, from which the message is made.
    if (result > 32)
        return;
    const std::string message = res::ShellErrorMessage(result);
    if (HelpMessageHook())
        HelpMessageHook()(message);
    else
        platform::ShowMessageBox(Utf8(message), Utf8(GetProgram().title), wxOK | wxICON_EXCLAMATION,
                                 this);
}

void CMainFrame::OnUpdateHtmlHelp(wxUpdateUIEvent& event) {
    // Looked up at each update event, so the command follows the page's presence while the program
    // runs.
    event.Enable(platform::FileExistsNoCase(GetDataPath() + kHelpPage));
}

void CMainFrame::OnGlossary(wxCommandEvent&) {
    // A glossary that cannot be opened is not worth a message.
    platform::OpenWithShell(GetDataPath() + kGlossaryPage);
}

void CMainFrame::OnUpdateGlossary(wxUpdateUIEvent& event) {
    event.Enable(platform::FileExistsNoCase(GetDataPath() + kGlossaryPage));
}
