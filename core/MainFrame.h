// The game's main window: a frame whose client area holds the 640 x 480 main
// view below the menu, with a dockable toolbar and a status bar. It limits its
// size so that the view is never shown larger than 640 x 480, remembers its
// placement in the profile section "Main", stays on the work area, keeps the
// bar layout under "Bar\Control" and opens the help pages with the shell.
//
// Commands and update-UI events are offered to the view, then the document,
// then the frame, then the application (SetCommandTargets). Handlers bind the
// command numbers of res/Menus.h (57600, 32771, ...); events of menu items,
// which carry smaller ids, are re-sent under those numbers first. A document
// command that no handler before the frame enables stays disabled.
//
// The bar layout is the AUI perspective string "Perspective" and the status
// bar's visibility "StatusBar" (1 or 0) in the profile section "Bar\Control".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/gdicmn.h>

class wxAuiManager;
class wxAuiManagerEvent;
class wxAuiToolBar;
class wxEventFilter;
class wxStatusBar;

// Placement arithmetic, independent of any window.
namespace frame_layout {

// Client area the frame is built around.
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
// Size asked for when no placement is saved.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// The saved values of "Main": left, top, width and height (0 = none saved).
struct SavedPlacement {
    int csx = 100;
    int csy = 100;
    int sizex = 0;
    int sizey = 0;
};

// The rectangle asked for at start: the saved one when width and height are
// both non-zero, otherwise 800 x 600 at (workArea.width/2 - 320,
// workArea.height/2 - 300) measured from the screen's origin.
wxRect RequestedPlacement(const SavedPlacement& saved, const wxRect& workArea);

// A rectangle whose size is held between the minimum and maximum sizes (a
// maximum side of 0 or less sets no limit); the top-left corner stays.
wxRect LimitSize(const wxRect& rect, const wxSize& minSize, const wxSize& maxSize);

// Moves a rectangle onto the work area: wider or taller than the area, it takes
// the area's edges; then it is shifted left or up so that its right and bottom
// edges lie inside, then right or down so that its left and top edges do.
wxRect KeepRectOnWorkArea(const wxRect& rect, const wxRect& workArea);

// Largest frame size: the frame rectangle for a 640 x 480 client plus the
// height of the visible docked bars.
wxSize MaximumFrameSize(const wxSize& frameForView, int barsHeight);

// Smallest frame size: both sides equal the menu bar's width plus three caption
// buttons.
wxSize MinimumFrameSize(int menuBarWidth, int captionButtonWidth);

} // namespace frame_layout

class CMainFrame : public wxFrame {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window with the running program's title and menu, its
    // toolbar and status bar with the saved bar layout when the program has
    // bars, and the placement. Returns false when a bar cannot be made.
    bool Create();

    // Puts the main view into the client area (the centre pane).
    void SetView(wxWindow* view);
    // The handlers offered commands before the frame itself (either may be
    // null): the view first, then the document.
    void SetCommandTargets(wxEvtHandler* view, wxEvtHandler* document);

    // A key typed into another window of the program (a panel) goes through
    // the frame's accelerators first, as a key typed into the frame does: if
    // it is one of them, its command runs unless its update handler disables
    // it, and the result is true.
    bool RouteAccelerator(const wxKeyEvent& key);

    // The height that the visible, docked bars take.
    int GetBarsHeight() const;
    // Applies the size limits after a change of the bars and pulls the window
    // down to the largest size when it is taller or maximised.
    void RecalcLayout();
    // Places the window from "Main" (or the default) and keeps it on the work
    // area.
    void RestoreWindowPlacement();
    void KeepOnWorkArea();

    // Saves the placement (unless minimised) and the bar layout; runs once,
    // when the window closes or at the latest when it is destroyed.
    void OnDestroy();

    // The frame rectangle (origin 0, 0) that holds a 640 x 480 client area.
    const wxRect& GetFrameRect() const { return m_rcFrame; }
    wxAuiToolBar* GetMainToolBar() const { return m_wndToolBar; }
    wxStatusBar* GetStatusBarWindow() const { return m_wndStatusBar; }
    // Whether the lock-key panes of the status bar are kept up to date.
    bool IsWatchingLockKeys() const { return m_lockKeyWatch != nullptr; }
    wxAuiManager& GetAuiManager() { return *m_mgr; }

    // Shows the message of a help page the shell could not open; tests
    // replace the message box (an empty function restores it).
    using HelpMessageFn = std::function<void(const std::string& message)>;
    static void SetHelpMessageBox(HelpMessageFn fn);

    // Profile names of the bar layout.
    static constexpr const char* kBarSection = "Bar\\Control";

protected:
    bool TryBefore(wxEvent& event) override;
    bool TryAfter(wxEvent& event) override;

protected:
    // The toolbar pane and the status bar; false when they cannot be made,
    // which makes Create fail.
    virtual bool CreateToolBarPane();
    virtual bool CreateStatusBarPane();

private:
    // Re-sends an event of a menu item under its command number; true when
    // the event was one.
    bool TranslateMenuEvent(wxEvent& event);
    void RemoveTranslationWithoutFont();
    void LoadOrSaveBarState();
    void SaveBarState();
    int StatusBarShown() const;
    void UpdateSizeLimits();
    // Everything around the client area except the status bar: the window
    // manager's frame as wxGTK knows it and the menu bar.
    wxSize AroundClient() const;
    // Places the window again when the window manager's frame turned out
    // other than wxGTK guessed when it was placed; true when it did.
    bool PlaceAgainForFrame();
    void UpdateIndicators();

    void OnClose(wxCloseEvent& event);
    // Tells the document when the window becomes active.
    void OnActivate(wxActivateEvent& event);
    void OnShow(wxShowEvent& event);
    // Raises the document's shown panels once the current event is done.
    void RaisePanelsLater();
    void OnSize(wxSizeEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnViewToolBar(wxCommandEvent& event);
    void OnUpdateViewToolBar(wxUpdateUIEvent& event);
    void OnViewStatusBar(wxCommandEvent& event);
    void OnUpdateViewStatusBar(wxUpdateUIEvent& event);
    void OnHtmlHelp(wxCommandEvent& event);
    void OnUpdateHtmlHelp(wxUpdateUIEvent& event);
    void OnGlossary(wxCommandEvent& event);
    void OnUpdateGlossary(wxUpdateUIEvent& event);
    void OnAuiPaneClose(wxAuiManagerEvent& event);

    class PanelRaiser;
    std::unique_ptr<wxAuiManager> m_mgr;
    std::unique_ptr<PanelRaiser> m_panelRaiser;
    wxRect m_rcFrame;
    wxRect m_rcRequested;  // the placement asked for, before the size limits
    wxSize m_placedAround; // AroundClient when placed; zero before
    wxStatusBar* m_wndStatusBar = nullptr;
    wxAuiToolBar* m_wndToolBar = nullptr;
    wxSize m_toolBarSize; // what the buttons need, measured once
    wxWindow* m_pView = nullptr;
    wxEvtHandler* m_pViewTarget = nullptr;
    wxEvtHandler* m_pDocTarget = nullptr;
    bool m_bRouting = false;
    bool m_bCreated = false; // Create went through to its end
    bool m_bStateSaved = false;
    bool m_bInLayout = false;
    bool m_bLayoutPending = false;
    std::unique_ptr<wxEventFilter> m_lockKeyWatch;
};
