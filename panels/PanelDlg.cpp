/*
 * Gives a panel its window, an off-screen picture, its place on screen and its mouse and key
 * handling, all steered by one template row. Derived panels draw into the back buffer through
 * m_dcBack, and painting copies that buffer to the window, so a change shows after RepaintNow.
 * Creation runs in a fixed order: buffer, fonts, sheets, size, place, first picture, members, then
 * event handlers. A press is kept in m_rcPressed and m_nPressed until the release or the loss of
 * the capture ends it. The client size wanted and the last placement are remembered too, because
 * the window frame may turn out different once the panel is on screen.
 */
#include "panels/PanelDlg.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "core/MainFrame.h"
#include "core/script/ScenarioTrace.h"
#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "media/TextFont.h"
#include "media/TextUtil.h"
#include "platform/Profile.h"
#include "platform/System.h"

namespace panel_layout {

// Gives a top-left corner in screen coordinates that may lie off screen, since nothing is clamped
// here. For a 640 x 480 main window at (100, 50) and a 200 x 100 panel, CentreHalfBelow gives x =
// 100 + 320 - 100 = 320 and y = 530 - 50 = 480, so half the panel hangs below the main window.
wxPoint DefaultPosition(res::DefaultAnchor anchor, const wxRect* mainWindow,
                        const wxSize& windowSize) {
    using A = res::DefaultAnchor;
    if (!mainWindow)
        return {100, 100};
    const wxRect& m = *mainWindow;
    const int left = m.GetLeft();
    const int top = m.GetTop();
    // Computed by hand because wxRect::GetRight and GetBottom name the last pixel inside; these
    // edges are one past it, so panels touch the main window without overlapping it.
    const int right = m.GetLeft() + m.GetWidth();
    const int bottom = m.GetTop() + m.GetHeight();
    const int w = windowSize.GetWidth();
    const int h = windowSize.GetHeight();
    switch (anchor) {
    case A::LeftBottom:
        return {left, bottom};
    case A::RightTop:
        return {right, top};
    case A::LeftOfTop:
        return {left - w, top};
    case A::CentreHalfBelow:
        return {left + m.GetWidth() / 2 - w / 2, bottom - h / 2};
    case A::LeftOfCentreBottom:
        return {left + m.GetWidth() / 2 - w - 5, bottom - 83};
    case A::RightOfCentreBottom:
        return {left + m.GetWidth() / 2 + 10, bottom - 83};
    case A::CentreMiddle:
        return {left + m.GetWidth() / 2 - w / 2, top + m.GetHeight() / 2};
    case A::None:
        break;
    }
    return {100, 100};
}

// Left and top edges count as inside, right and bottom do not: a rectangle at x = 10 with width 20
// takes 10..29. An empty rectangle is never hit.
bool HitRect(const wxRect& rect, const wxPoint& point) {
    return point.x >= rect.GetLeft() && point.x < rect.GetLeft() + rect.GetWidth() &&
           point.y >= rect.GetTop() && point.y < rect.GetTop() + rect.GetHeight();
}

namespace {

// One axis of the centring: centred over [origin, origin + length), then moved
// inside [areaStart, areaStart + areaLength) as far as it fits.
int CentreAxis(int origin, int length, int size, int areaStart, int areaLength) {
    // A window larger than its owner starts before it: origin 0, length 100 and size 300 give
    // -100, which an area starting at 0 then moves to 0.
    int pos = origin + (length - size) / 2;
    if (pos + size > areaStart + areaLength)
        pos = areaStart + areaLength - size;
    // Must come after the far-edge test: a window larger than the area then keeps its start
    // visible and overflows at the far end.
    if (pos < areaStart)
        pos = areaStart;
    return pos;
}

} // namespace

// Without an owner the window is centred in the work area itself. With one, the work area still
// limits the result.
wxPoint CentredPosition(const wxRect* owner, const wxSize& windowSize, const wxRect& workArea) {
    const wxRect& over = owner ? *owner : workArea;
    return {CentreAxis(over.GetLeft(), over.GetWidth(), windowSize.GetWidth(), workArea.GetLeft(),
                       workArea.GetWidth()),
            CentreAxis(over.GetTop(), over.GetHeight(), windowSize.GetHeight(), workArea.GetTop(),
                       workArea.GetHeight())};
}

} // namespace panel_layout

namespace {

// Used only when a panel is built with an id that the table lacks.
const res::PanelTemplate kUnknownTemplate{0,
                                          "",
                                          res::CaptionKind::None,
                                          "",
                                          false,
                                          "",
                                          1,
                                          1,
                                          1,
                                          1,
                                          res::Placement::Modal,
                                          "",
                                          res::DefaultAnchor::None,
                                          false,
                                          false,
                                          false,
                                          false,
                                          false};

// Text and Untitled panels share the same frame and differ only in the title CreatePanelWindow
// sets. A close box needs the system menu style as well, so the two go together.
long StyleFor(const res::PanelTemplate& row) {
    switch (row.caption) {
    case res::CaptionKind::Text:
    case res::CaptionKind::Untitled:
        return wxCAPTION | wxFRAME_TOOL_WINDOW | (row.closeBox ? wxSYSTEM_MENU | wxCLOSE_BOX : 0);
    case res::CaptionKind::None:
        break;
    }
    return wxBORDER_RAISED;
}

} // namespace

CPanelDlg::CPanelDlg(int templateId) {
    m_pTemplate = res::FindPanelTemplate(templateId);
    wxASSERT_MSG(m_pTemplate, "panel template missing from the table");
    // Keeps m_pTemplate non-null for the panel's whole life; the other methods dereference it
    // without a test.
    if (!m_pTemplate)
        m_pTemplate = &kUnknownTemplate;
    // OnPaint covers the whole client area from the back buffer, so a separate background erase
    // would only flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

// Keeps the address of the row, not a copy: the row must outlive the panel.
CPanelDlg::CPanelDlg(const res::PanelTemplate& row) : m_pTemplate(&row) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

CPanelDlg::~CPanelDlg() {
    // Covers a panel deleted without Destroy. After a Destroy that saved the position,
    // m_bPositionSaved makes this call do nothing.
    OnDestroyWindow();
    if (m_dcBack.IsOk())
        m_dcBack.SelectObject(wxNullBitmap);
}

bool CPanelDlg::Destroy() {
    // wxWidgets deletes a top-level window later, at idle time, so the position is saved now,
    // while it is still the one the player left.
    OnDestroyWindow();
    return wxDialog::Destroy();
}

bool CPanelDlg::Show(bool show) {
    // Set before the base call, because TryBefore compares show events with this request.
    m_bShowRequested = show;
    if (CScenarioTrace* trace = scenario::Trace(); trace && show)
        trace->PanelShown(*this);
    return wxDialog::Show(show);
}

bool CPanelDlg::TryBefore(wxEvent& event) {
    // wxGTK maps a top-level window at Show and unmaps it at Hide, but marks
    // it shown again whenever a map notice arrives, so a window shown and
    // hidden before events ran would count as shown (and a later Show would
    // do nothing) although GTK keeps it unmapped. That notice comes as a show
    // event; when the last request was to hide, it is answered with the hide.
    if (event.GetEventType() == wxEVT_SHOW && event.GetEventObject() == this &&
        static_cast<const wxShowEvent&>(event).IsShown() && !m_bShowRequested) {
        // Calls the base directly: the request is already "hidden". Returning true then ends the
        // event, so the show handler from BindEvents does not schedule a fit for it.
        wxDialog::Show(false);
        return true;
    }
    return wxDialog::TryBefore(event);
}

bool CPanelDlg::Create(wxWindow* owner) {
    if (!owner && wxTheApp)
        owner = wxTheApp->GetTopWindow();
    if (owner == this)
        owner = nullptr;
    // False means that no native window was made; OnCreateWindow has not run then and no event is
    // bound.
    return CreatePanelWindow(owner);
}

bool CPanelDlg::CreatePanelWindow(wxWindow* parent) {
    const res::PanelTemplate& row = *m_pTemplate;
    const wxString title =
        row.caption == res::CaptionKind::Text ? wxString::FromUTF8(row.captionText) : wxString();
    if (!wxDialog::Create(parent, wxID_ANY, title, wxDefaultPosition, wxSize(row.width, row.height),
                          StyleFor(row)))
        return false;
    OnCreateWindow();
    // Bound last, so size events sent while the panel is being set up do not reach its handlers.
    BindEvents();
    return true;
}

bool CPanelDlg::CreateUnowned() {
    if (!CreatePanelWindow(nullptr))
        return false;
    // Runs after OnCreateWindow and therefore overrides a place that PlaceSaved has just set. With
    // no parent, the panel is centred in the work area.
    CentreOverOwner();
    return true;
}

void CPanelDlg::OnCreateWindow() {
    const res::PanelTemplate& row = *m_pTemplate;
    // Large enough for both the collapsed and the expanded layout, so toggling changes only the
    // window size and never the buffer.
    if (!m_bmpBack.IsOk())
        m_bmpBack.Create(std::max(row.width, row.expandedWidth),
                         std::max(row.height, row.expandedHeight), 24);
    m_dcBack.SelectObject(m_bmpBack);
    m_dcBack.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    CreateFonts();
    LoadSheets();
    // Has to precede PlaceSaved, whose default position depends on the window size.
    SetClientSizeOnly(row.width, row.height);
    if (row.profileSection[0] != '\0')
        PlaceSaved();
    DrawInitialImage();
    m_rcPressed = wxRect();
    m_nPressed = 0;
    m_bExpanded = false;
    // Last, so that an override can already draw: CMapPanel::InitMembers copies from the city
    // picture loaded in LoadSheets and repaints.
    InitMembers();
}

void CPanelDlg::OnDestroyWindow() {
    // Without a native window there is no position to read, and storing one would overwrite the
    // saved place with a meaningless value.
    if (m_bPositionSaved || !m_pTemplate->saveOnDestroy || !GetHandle())
        return;
    SavePosition();
    m_bPositionSaved = true;
}

void CPanelDlg::BindEvents() {
    Bind(wxEVT_PAINT, &CPanelDlg::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnLButtonDown(e.GetPosition()); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnLButtonDblClk(e.GetPosition()); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { OnLButtonUp(e.GetPosition()); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPanelDlg::HandleCaptureLost, this);
    Bind(wxEVT_CHAR_HOOK, &CPanelDlg::HandleCharHook, this);
    Bind(wxEVT_ACTIVATE, &CPanelDlg::HandleActivate, this);
    Bind(wxEVT_CLOSE_WINDOW, &CPanelDlg::HandleClose, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        // Skipped so that the dialog's own size handling still runs.
        e.Skip();
        ScheduleClientFit();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        if (e.IsShown())
            ScheduleClientFit();
    });
}

void CPanelDlg::LoadSheets() {
    const char* sheet = m_pTemplate->partsSheet;
    if (sheet[0] != '\0')
        LoadBitmapFile(this, GetDataPath() + sheet, &m_bmpParts);
}

void CPanelDlg::DrawInitialImage() {
    BltParts(0, 0, m_pTemplate->width, m_pTemplate->height, 0, 0);
}

// Copies part of a sheet into the back buffer; a null source means the panel's parts sheet. A
// sheet that holds no bitmap draws nothing. CMapPanel's cell "Ｃ ３", for instance, copies 192 x 120
// pixels from (2 * 96, 3 * 60) = (192, 180) to (12, 10).
void CPanelDlg::BltParts(int x, int y, int cx, int cy, int sx, int sy, const CBitmap* source) {
    const CBitmap& from = source ? *source : m_bmpParts;
    if (!from.HasBitmap() || !m_bmpBack.IsOk() || cx <= 0 || cy <= 0)
        return;
    const wxBitmap& bitmap = from.GetWxBitmap();
    if (!bitmap.IsOk())
        return;
    m_dcParts.SelectObjectAsSource(bitmap);
    m_dcBack.Blit(x, y, cx, cy, &m_dcParts, sx, sy, wxCOPY);
    // Lets go of the sheet, so the shared source context does not hold it between calls.
    m_dcParts.SelectObject(wxNullBitmap);
}

void CPanelDlg::OnPaint(wxPaintEvent&) {
    // Created even when there is nothing to copy: a paint handler has to make a wxPaintDC to mark
    // the area as painted.
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    if (m_dcBack.IsOk())
        dc.Blit(0, 0, client.GetWidth(), client.GetHeight(), &m_dcBack, 0, 0, wxCOPY);
}

void CPanelDlg::RepaintNow() {
    Refresh(false);
    // Paints at once instead of at the next turn of the event loop, so the change is visible even
    // while the caller keeps running.
    if (IsShown())
        Update();
}

wxImage CPanelDlg::GetBackImage() {
    if (!m_bmpBack.IsOk())
        return {};
    // The bitmap is taken out of its context while it is read, as wxWidgets requires, and must be
    // put back, or later drawing would miss the buffer.
    m_dcBack.SelectObject(wxNullBitmap);
    wxImage image = m_bmpBack.ConvertToImage();
    m_dcBack.SelectObject(m_bmpBack);
    return image;
}

wxSize CPanelDlg::WindowSizeForClient(const wxSize& client) const {
    return ClientToWindowSize(client);
}

void CPanelDlg::SetClientSizeOnly(int width, int height) {
    // Set as a window size: wxGTK shrinks a top-level window whose client
    // size was set before it was first shown to 1 x 1 when it is mapped. The
    // window size holds a frame that wxGTK guesses until the window manager
    // reports it, so the client size is checked again once it is on screen.
    m_clientWanted = wxSize(width, height);
    SetSize(ClientToWindowSize(m_clientWanted));
}

void CPanelDlg::ScheduleClientFit() {
    // One pending check serves any number of size and show events. A wanted size of (0, 0) means
    // none has been set yet.
    if (m_bFitPending || !IsShown() || m_clientWanted == wxSize())
        return;
    m_bFitPending = true;
    // Deferred, because resizing inside the size handler would nest further size events. The flag
    // is cleared before FitClient runs, so a resize made there can schedule another check.
    CallAfter([this] {
        m_bFitPending = false;
        FitClient();
    });
}

void CPanelDlg::FitClient() {
    // Tested again, since the panel may have been hidden between scheduling and this call.
    if (!IsShown())
        return;
    if (GetClientSize() != m_clientWanted)
        SetSize(ClientToWindowSize(m_clientWanted));
    // The frame is the window size minus the client size. If it is still what it was at placement,
    // the position holds; otherwise the place was worked out with a wrong window size and is set
    // again.
    if (GetSize() - GetClientSize() == m_placedFrame)
        return;
    switch (m_placed) {
    case Placed::Centred:
        CentreOverOwner();
        break;
    case Placed::At:
        Move(m_placedAt);
        if (m_pTemplate->keepOnScreen)
            KeepOnScreen();
        break;
    case Placed::No:
        break;
    }
}

// ----- the button pattern

void CPanelDlg::OnLButtonDown(const wxPoint& point) {
    // Only a window on screen can hold the capture (tests press hidden ones).
    if (!HasCapture() && IsShownOnScreen())
        CaptureMouse();
    wxRect rect;
    const int number = HitButton(point, rect);
    // Number 0 means no button. The capture taken above stays until the release even then.
    if (number == 0)
        return;
    DrawButton(number, true);
    m_rcPressed = rect;
    m_nPressed = number;
    RepaintNow();
}

// The second press of a double click arrives as its own event after the first release. If the
// capture is still held, a press is in progress and this one is ignored.
void CPanelDlg::PressAgain(const wxPoint& point) {
    if (!HasCapture())
        OnLButtonDown(point);
}

void CPanelDlg::OnLButtonUp(const wxPoint& point) {
    // Released before the action, so a window opened by OnButtonReleased does not find the mouse
    // still captured.
    if (HasCapture())
        ReleaseMouse();
    // An empty rectangle is the sign that no button is down, for instance after a press beside the
    // buttons or a lost capture.
    if (m_rcPressed.IsEmpty())
        return;
    // Copied first, because the action may change m_nPressed while the button still has to be
    // redrawn under its own number.
    const int number = m_nPressed;
    if (panel_layout::HitRect(m_rcPressed, point))
        OnButtonReleased(number);
    // Drawn after the action and also when the release fell outside the button, where it cancels
    // the press.
    DrawButton(number, false);
    m_rcPressed = wxRect();
    m_nPressed = 0;
    RepaintNow();
}

void CPanelDlg::HandleCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture went elsewhere (another window was activated): the press is
    // forgotten without acting.
    if (m_rcPressed.IsEmpty())
        return;
    DrawButton(m_nPressed, false);
    m_rcPressed = wxRect();
    m_nPressed = 0;
    RepaintNow();
}

// ----- keys and the close box

namespace {

// The program's main window, owner or not: the album viewer's panels have
// none and still go through its accelerators.
CMainFrame* AcceleratorWindowOf(const wxWindow* panel) {
    wxWindow* main = panel->GetParent();
    if (!main && wxTheApp)
        main = wxTheApp->GetTopWindow();
    // Null when the window found is not the main frame; keys then stay with the panel.
    return dynamic_cast<CMainFrame*>(main);
}

} // namespace

void CPanelDlg::HandleActivate(wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive())
        TakeKeyboardFocus();
}

void CPanelDlg::TakeKeyboardFocus() {
    // GTK hands a window's keys to its focused widget; a panel draws all it
    // shows itself, so without a control of its own it takes the focus.
    for (const wxWindow* child : GetChildren())
        if (child->AcceptsFocus())
            return;
    SetCanFocus(true);
    SetFocus();
}

bool CPanelDlg::RouteAccelerator(const wxKeyEvent& event) {
    // A modal panel keeps its keys, so no main window command can start underneath it.
    if (IsModal())
        return false;
    CMainFrame* frame = AcceleratorWindowOf(this);
    return frame && frame->RouteAccelerator(event);
}

void CPanelDlg::HandleCharHook(wxKeyEvent& event) {
    // Asked first: a key that the main window accepts as an accelerator never reaches OnOK,
    // OnCancel or OnOtherKey.
    if (RouteAccelerator(event))
        return;
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        OnOK();
        return;
    case WXK_ESCAPE:
        OnCancel();
        return;
    default:
        // Without Skip the key ends here; with it, the usual key events follow.
        if (!OnOtherKey(event.GetKeyCode()))
            event.Skip();
    }
}

// Sets the return code on both paths, so a modeless panel's result can be read after it hides.
// Hiding keeps the window for the next Show.
void CPanelDlg::EndWith(int result) {
    SetReturnCode(result);
    if (IsModal())
        EndModal(result);
    else
        Hide();
}

void CPanelDlg::HandleClose(wxCloseEvent& event) {
    // A close that cannot be refused has to destroy the window. Any other is vetoed and treated
    // like Escape.
    if (!event.CanVeto()) {
        Destroy();
        return;
    }
    event.Veto();
    OnCancel();
}

// Does nothing by default, yet Enter is still consumed, as HandleCharHook returns without skipping
// it.
void CPanelDlg::OnOK() {}

void CPanelDlg::OnCancel() {
    if (!m_pTemplate->escapeHides)
        return;
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

// ----- View-menu panels

void CPanelDlg::ScriptShow(int showCommand) {
    // Records what the script last asked for; MenuShow reads it but never changes it.
    m_bScriptShown = showCommand != SW_HIDE;
    Show(showCommand != SW_HIDE);
}

// The menu can hide a panel freely but show it only if the last ScriptShow showed it. After
// ScriptShow(SW_HIDE), a menu request to show ends in a hide.
void CPanelDlg::MenuShow(int showCommand) {
    if (showCommand != SW_HIDE && !m_bScriptShown)
        showCommand = SW_HIDE;
    Show(showCommand != SW_HIDE);
}

// ----- translation panels

void CPanelDlg::SetJapaneseOption(bool on) {
    const wxSize collapsed(m_pTemplate->width, m_pTemplate->height);
    // The size is compared as well as the flag, so a window left at another size is brought back
    // too.
    const bool wasExpanded = m_bExpanded || GetClientSize() != collapsed;
    m_bExpanded = false;
    // Switching off redraws the collapsed layout, which also removes the glyph. Switching on while
    // already collapsed keeps the picture and only adds the glyph.
    if (!on || wasExpanded) {
        SetClientSizeOnly(collapsed.GetWidth(), collapsed.GetHeight());
        DrawCollapsedLayout();
    }
    if (on)
        DrawToggleGlyph();
    RepaintNow();
}

// Resizes first, then draws the layout. The glyph is added only when collapsing, so an expanded
// layout that needs one has to draw it itself.
void CPanelDlg::ToggleExpanded() {
    m_bExpanded = !m_bExpanded;
    if (m_bExpanded) {
        SetClientSizeOnly(m_pTemplate->expandedWidth, m_pTemplate->expandedHeight);
        DrawExpandedLayout();
    } else {
        SetClientSizeOnly(m_pTemplate->width, m_pTemplate->height);
        DrawCollapsedLayout();
        DrawToggleGlyph();
    }
    RepaintNow();
}

// ----- placement

namespace {

// The main window: the panel's owner when it has one with a native window.
// A panel created without an owner (the album viewer's, made before its
// frame becomes the main window) has none.
const wxWindow* MainWindowOf(const wxWindow* panel) {
    // A parent without a native window has no usable rectangle and counts as none.
    const wxWindow* main = panel->GetParent();
    if (!main || !main->GetHandle())
        return nullptr;
    return main;
}

} // namespace

// Takes each coordinate from the store, or from the default if it has no entry, and writes both
// back so that the entries exist from the first run on.
void CPanelDlg::PlaceSaved() {
    const res::PanelTemplate& row = *m_pTemplate;
    const wxWindow* main = MainWindowOf(this);
    const wxRect mainRect = main ? main->GetRect() : wxRect();
    const wxPoint def =
        panel_layout::DefaultPosition(row.anchor, main ? &mainRect : nullptr, GetSize());
    const int x = platform::GetProfileInt(row.profileSection, "csx", def.x);
    const int y = platform::GetProfileInt(row.profileSection, "csy", def.y);
    platform::WriteProfileInt(row.profileSection, "csx", x);
    platform::WriteProfileInt(row.profileSection, "csy", y);
    m_placed = Placed::At;
    // The point as stored, before KeepOnScreen; FitClient returns to it when the frame turns out
    // different.
    m_placedAt = wxPoint(x, y);
    m_placedFrame = GetSize() - GetClientSize();
    Move(x, y);
    if (row.keepOnScreen)
        KeepOnScreen();
    // Placed from defaults because the store could not be read: this place is what an exit
    // without a move leaves as it was.
    const wxPoint placed = GetPosition();
    if (platform::IsProfileEntryUnread(row.profileSection, "csx"))
        platform::HoldUnreadProfileInt(row.profileSection, "csx", placed.x);
    if (platform::IsProfileEntryUnread(row.profileSection, "csy"))
        platform::HoldUnreadProfileInt(row.profileSection, "csy", placed.y);
}

void CPanelDlg::CentreOverOwner() {
    const wxWindow* main = MainWindowOf(this);
    const auto* frame = dynamic_cast<const wxTopLevelWindow*>(main);
    // The rectangle of a hidden or minimized main window says nothing useful, so the panel is
    // centred in the work area instead.
    const bool usable = main && main->IsShown() && !(frame && frame->IsIconized());
    const wxRect mainRect = usable ? main->GetRect() : wxRect();
    const wxRect workArea = platform::GetSystemInfo().WorkArea();
    m_placed = Placed::Centred;
    // Recorded on each centring, so FitClient does not centre again until the frame changes once
    // more.
    m_placedFrame = GetSize() - GetClientSize();
    Move(panel_layout::CentredPosition(usable ? &mainRect : nullptr, GetSize(), workArea));
    if (m_pTemplate->keepOnScreen)
        KeepOnScreen();
}

void CPanelDlg::KeepOnScreen() {
    KeepWindowOnScreen(this);
}

void CPanelDlg::SavePosition() {
    const char* section = m_pTemplate->profileSection;
    // Without a section, the panel has no entry of its own to write to.
    if (section[0] == '\0')
        return;
    const wxPoint pos = GetPosition();
    platform::WriteProfileInt(section, "csx", pos.x);
    platform::WriteProfileInt(section, "csy", pos.y);
}

// ----- fonts

wxFont CPanelDlg::MakeTextFontOfHeight(int height, bool italic, int weight) {
    TextFontStyle style;
    style.weight = weight;
    style.italic = italic;
    return CreateTextFont(GetTextFontFace(), GetTextCharSet(), height, style);
}

wxFont CPanelDlg::MakeTextFont(int heightDelta, bool italic, int weight) {
    // The delta is relative to the program's text height: with a height of 14, a delta of -2 asks
    // for 12.
    return MakeTextFontOfHeight(GetTextFontHeight() + heightDelta, italic, weight);
}
