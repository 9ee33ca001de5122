// The common base of every panel and dialog of the game. A panel owns a back
// buffer into which it composes its whole image from its parts sheet and its
// text; painting only copies the back buffer to the window. Buttons are
// rectangles tested by hand: a press draws the pressed image, the release over
// the same button acts. Panels send nothing to anyone; the script engine reads
// their members on its idle steps.
//
// A derived panel passes its template id (res/PanelTemplates.h) to the
// constructor, calls Create, and overrides the hooks it needs: HitButton,
// DrawButton and OnButtonReleased for the button pattern, the OnOK / OnCancel
// keys, and the Draw* hooks of the translation toggle.
#pragma once

#include <string>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/gdicmn.h>

#include "media/Bitmap.h"
#include "res/PanelTemplates.h"

// Show commands of ScriptShow and MenuShow.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

// Placement arithmetic of the saved-kind panels, independent of any window.
namespace panel_layout {

// Where a panel stands when its profile section holds no position: from the
// main window's rectangle and the panel's window size; (100, 100) without a
// main window. Halves truncate toward zero.
wxPoint DefaultPosition(res::DefaultAnchor anchor, const wxRect* mainWindow,
                        const wxSize& windowSize);

// True when the point lies in the rectangle, right and bottom edges excluded.
bool HitRect(const wxRect& rect, const wxPoint& point);

// Top-left corner of a window of the given size centred over the owner's
// rectangle (over the work area without one), kept inside the work area as far
// as it fits.
wxPoint CentredPosition(const wxRect* owner, const wxSize& windowSize, const wxRect& workArea);

} // namespace panel_layout

class CPanelDlg : public wxDialog {
public:
    ~CPanelDlg() override;

    // Saves the position of a saved-kind panel at once, then destroys the
    // window (deleting the object when wxWidgets next idles).
    bool Destroy() override;

    // Shows or hides the window and remembers the request, so that the window
    // ends in the state last asked for however many requests come between two
    // passes of the event loop. Every show and hide of a panel goes through
    // here (Show, Hide, ShowModal, EndModal do), never through a base class's
    // Show called by name.
    bool Show(bool show = true) override;

    // Creates the hidden window owned by the main window (the application's
    // top window when owner is null), with its back buffer, parts sheet,
    // fonts and placement, and draws the initial image.
    bool Create(wxWindow* owner = nullptr);

    // Copies cx x cy pixels at (sx, sy) of the source (the parts sheet when
    // null) to (x, y) of the back buffer. Does not repaint.
    void BltParts(int x, int y, int cx, int cy, int sx, int sy, const CBitmap* source = nullptr);

    // View-menu panels. ScriptShow decides whether the menu may show the panel
    // and shows or hides it; MenuShow shows it only while that is allowed.
    void ScriptShow(int showCommand);
    void MenuShow(int showCommand);
    bool IsScriptShown() const { return m_bScriptShown; }
    // Sets whether the menu may show the panel, without showing or hiding it.
    void SetScriptShown(bool shown) { m_bScriptShown = shown; }

    // Translation panels: the "Translation" command's new setting. Closes an
    // open extension; draws the toggle glyph when on, the collapsed layout
    // without it when off.
    virtual void SetJapaneseOption(bool on);
    bool IsExpanded() const { return m_bExpanded; }

    // The back buffer's pixels as an image (for checks and printing).
    wxImage GetBackImage();

    const res::PanelTemplate& GetTemplate() const { return *m_pTemplate; }
    // Window size for a client size, with this window's frame and caption.
    wxSize WindowSizeForClient(const wxSize& client) const;

    // The button pattern's state.
    const wxRect& GetPressedRect() const { return m_rcPressed; }
    int GetPressedNumber() const { return m_nPressed; }

    // Mouse handlers of the button pattern (public so that tests and owners
    // can drive a panel with synthetic input).
    virtual void OnLButtonDown(const wxPoint& point);
    virtual void OnLButtonUp(const wxPoint& point);
    // The second press of a double click. Panels have no double-click
    // handling unless they override this with PressAgain.
    virtual void OnLButtonDblClk(const wxPoint& /*point*/) {}
    // Enter (the OK command) and Escape or the close box (the Cancel command).
    virtual void OnOK();
    virtual void OnCancel();

    wxMemoryDC m_dcBack;  // back buffer; m_bmpBack stays selected into it
    wxMemoryDC m_dcParts; // source of copies
    wxBitmap m_bmpBack;
    CBitmap m_bmpParts;

protected:
    explicit CPanelDlg(int templateId);
    // A panel with a window row of its own (the album viewer's panels).
    explicit CPanelDlg(const res::PanelTemplate& row);

    // Drops the late show notice of a window hidden again before its map
    // arrived (see Show), hiding it once more instead.
    bool TryBefore(wxEvent& event) override;

    // Creates the window with exactly this parent (null: no owner) and runs
    // the creation steps.
    bool CreatePanelWindow(wxWindow* parent);
    // Creates the window without an owner, centred in the work area.
    bool CreateUnowned();

    // Hooks of creation, called in this order after the window exists.
    virtual void CreateFonts() {}
    virtual void LoadSheets();
    virtual void DrawInitialImage();
    virtual void InitMembers() {}

    // Button pattern hooks: the number of the usable button at the point (0
    // for none) and its hit rectangle; drawing a button's pressed or normal
    // image; the action of a release over the pressed button.
    virtual int HitButton(const wxPoint& /*point*/, wxRect& /*rect*/) { return 0; }
    virtual void DrawButton(int /*number*/, bool /*pressed*/) {}
    virtual void OnButtonReleased(int /*number*/) {}

    // Translation toggle hooks.
    virtual void DrawToggleGlyph() {}
    virtual void DrawCollapsedLayout() { DrawInitialImage(); }
    virtual void DrawExpandedLayout() {}
    // Opens or closes the Japanese extension (the toggle glyph's click).
    void ToggleExpanded();

    // Client size only, without moving. Kept when the window manager's frame
    // turns out other than the toolkit guessed (the window is placed again).
    void SetClientSizeOnly(int width, int height);
    // Places a saved-kind panel from its profile section.
    void PlaceSaved();
    // Centres the panel over the main window (over the work area when that is
    // hidden or minimised); then keeps it on screen when the table says so.
    void CentreOverOwner();
    // Moves the window inside the work area without resizing it.
    void KeepOnScreen();
    // Writes the window's top-left corner to the panel's profile section.
    void SavePosition();

    // A text font of the game: face, character set and pixel height of the
    // text font, fixed pitch, optionally italic; heightDelta adjusts the
    // height (the user-name dialog's large and small fonts).
    static wxFont MakeTextFont(int heightDelta = 0, bool italic = false, int weight = 400);
    static wxFont MakeTextFontOfHeight(int height, bool italic = false, int weight = 400);

    // The second press of a double click handled as a press.
    void PressAgain(const wxPoint& point);

    void RepaintNow();
    // Ends the dialog with a result: EndModal when it runs modally, otherwise
    // the result is kept and the window hidden.
    void EndWith(int result);
    // A key other than Enter and Escape; true when the panel used it.
    virtual bool OnOtherKey(int /*keyCode*/) { return false; }

    wxRect m_rcPressed;
    int m_nPressed = 0;
    bool m_bScriptShown = false;
    bool m_bExpanded = false;

private:
    void BindEvents();
    void OnPaint(wxPaintEvent& event);
    void OnCreateWindow();
    void OnDestroyWindow();
    void HandleCharHook(wxKeyEvent& event);
    // A key typed into a modeless panel goes through the main window's
    // accelerators first; true when it was one of them.
    bool RouteAccelerator(const wxKeyEvent& event);
    void HandleActivate(wxActivateEvent& event);
    // Gives the keyboard focus to the panel's own window when it has no
    // control that takes it, so that its keys reach it.
    void TakeKeyboardFocus();
    void HandleClose(wxCloseEvent& event);
    void HandleCaptureLost(wxMouseCaptureLostEvent& event);
    // Checks the client size of a window on screen and sets it again when the
    // frame took part of it; places the window again when the frame's size
    // is other than the one its placement assumed.
    void ScheduleClientFit();
    void FitClient();
    // The last placement, repeated after a fit.
    enum class Placed { No, At, Centred };

    const res::PanelTemplate* m_pTemplate;
    bool m_bPositionSaved = false;
    bool m_bShowRequested = false; // the last Show request: shown or hidden
    wxSize m_clientWanted;
    bool m_bFitPending = false;
    Placed m_placed = Placed::No;
    wxPoint m_placedAt;
    wxSize m_placedFrame; // window size minus client size when placed
};
