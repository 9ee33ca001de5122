/*
 * Composes the game's picture area in memory and paints it to the window or the printer. The fades
 * share one path: the starting method copies the screen into the origin surface, builds the
 * finished image in the target, and StartTransition notes the time. OnIdleStep then blends the two
 * into the screen surface until the time is up, and OnDraw copies that surface out. Title and
 * ending steps differ only in how they build the target. A left press reaches OnTitleClick while
 * the document is in title mode.
 */
#include "core/VoskView.h"

#include <algorithm>
#include <cstdint>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/print.h>

#include "core/EndingSequence.h"
#include "core/IdlePace.h"
#include "core/ProgramInfo.h"
#include "core/VoskDoc.h"
#include "core/script/ScenarioTrace.h"
#include "media/Loaders.h"
#include "platform/DataPath.h"
#include "platform/Profile.h"
#include "platform/TickCount.h"
#include "res/Menus.h"

CVoskView* g_pView = nullptr;

namespace {

constexpr uint32_t kStepFade = 1000;
constexpr uint32_t kBlackFade = 2000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

struct Pt {
    int x;
    int y;
};

// Where the title steps draw: the logo area and the caption area.
constexpr Pt kLogoAt{92, 96};
constexpr Pt kLogoSize{470, 130};
constexpr Pt kCaptionAt{117, 248};
// Larger than a caption (420 x 85 against 400 x 65) and drawn at the same point, so it covers a
// caption completely.
constexpr Pt kBlankSize{420, 85};
constexpr Pt kCaptionSize{400, 65};
// The title sheet is stacked from the top: eight logo frames of 130 rows end at 1040, where the
// captions begin, and eight captions of 65 rows end at 1560, where the blank begins.
constexpr int kBlankY = 1560;
constexpr int kCaptionTop = 1040;

// The ending's picture area and caption area.
constexpr int kEndPictureW = 450;
constexpr int kEndPictureH = 409;
constexpr Pt kEndCaptionAt{44, 410};
constexpr int kEndCaptionW = 396;
// The captions on sheet B follow each other from y 818 without gaps; the last, at 1070 and 28
// high, ends at 1098, where this strip starts. Its height of 56 matches the tallest caption.
constexpr Pt kEndBlank{450, 1098};
constexpr int kEndBlankH = 56;

// One ending step: the picture (sheet 'A' or 'B', or 0 for none) and the
// caption area (a caption of END_GB at x 450, the blank strip, or unchanged).
struct EndingStep {
    char pictureSheet;
    Pt picture;
    enum class Caption { Unchanged, Text, Blank } caption;
    int captionY;
    int captionH;
};

using C = EndingStep::Caption;
// Indexed by step number, so the order of rows matters. Odd steps change the picture and, from
// step 3 on, wipe the caption; even steps only draw text. An added row also needs the bound in
// DrawEndingStep raised.
constexpr EndingStep kEndingSteps[18] = {
    {0, {}, C::Unchanged, 0, 0},       // 0: not drawn
    {'A', {0, 0}, C::Unchanged, 0, 0}, // 1
    {0, {}, C::Text, 818, 28},         // 2
    {'A', {0, 409}, C::Blank, 0, 0},   // 3
    {0, {}, C::Text, 846, 28},         // 4
    {'B', {0, 0}, C::Blank, 0, 0},     // 5
    {0, {}, C::Text, 874, 56},         // 6
    {'B', {0, 409}, C::Blank, 0, 0},   // 7
    {0, {}, C::Text, 930, 28},         // 8
    {'B', {0, 818}, C::Blank, 0, 0},   // 9
    {0, {}, C::Text, 958, 56},         // 10
    {'A', {450, 0}, C::Blank, 0, 0},   // 11
    {0, {}, C::Text, 1014, 28},        // 12
    {'A', {450, 409}, C::Blank, 0, 0}, // 13
    {0, {}, C::Text, 1042, 28},        // 14
    {'B', {450, 0}, C::Blank, 0, 0},   // 15
    {0, {}, C::Text, 1070, 28},        // 16
    {'B', {450, 409}, C::Blank, 0, 0}, // 17
};

// Printing: the page is the screen surface, drawn by the view's paint routine.
class CViewPrintout : public wxPrintout {
public:
    explicit CViewPrintout(CVoskView& view)
        : wxPrintout(wxString::FromUTF8(GetProgram().title)), m_view(view) {}
    bool OnPrintPage(int page) override {
        wxDC* dc = GetDC();
        if (page != 1 || !dc)
            return false;
        m_view.OnDraw(*dc);
        return true;
    }
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *maxPage = *from = *to = 1;
    }

private:
    CVoskView& m_view;
};

} // namespace

// A fade is over only at 257: 1000 of 1000 ms gives exactly 256 and still counts as running, while
// 1004 gives 257. A zero duration is over at once and must not reach the division.
int TransitionAlpha(uint32_t elapsed, uint32_t duration) {
    if (duration == 0)
        return 257;
    const double alpha = static_cast<double>(elapsed) / duration * 256.0;
    // Anything past the end is simply "over"; keep it in int range.
    return static_cast<int>(std::min(alpha, 1.0e6));
}

// For 1000 ms the guess is (257000 + 255) / 256 = 1004, and neither loop moves it: 1003 still
// yields 256, 1004 yields 257. A zero duration gives 0.
uint32_t TransitionEndElapsed(uint32_t duration) {
    // About duration x 257 / 256; the floating-point rule above decides at
    // the edge.
    const uint64_t guess = (static_cast<uint64_t>(duration) * 257 + 255) / 256;
    uint32_t elapsed = static_cast<uint32_t>(std::min<uint64_t>(guess, UINT32_MAX));
    // Both loops ask TransitionAlpha itself, so the result agrees with the test that ends the fade
    // in OnIdleStep. The limits at 0 and UINT32_MAX keep the counter from wrapping.
    while (elapsed > 0 && TransitionAlpha(elapsed - 1, duration) > 256)
        --elapsed;
    while (elapsed < UINT32_MAX && TransitionAlpha(elapsed, duration) <= 256)
        ++elapsed;
    return elapsed;
}

CVoskView::CVoskView() {
    g_pView = this;
    // Made here already, so the view can be drawn on before it has a window.
    CreateSurfaces();
}

CVoskView::~CVoskView() {
    m_pTransition.reset();
    // A view constructed later has put itself here, and its pointer must stay.
    if (g_pView == this)
        g_pView = nullptr;
}

bool CVoskView::Create(wxWindow* parent) {
    if (!wxScrolledCanvas::Create(parent, wxID_ANY, wxDefaultPosition,
                                  wxSize(kViewWidth, kViewHeight),
                                  wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CreateSurfaces();
    SetScrollRate(1, 1);
    SetVirtualSize(kViewWidth, kViewHeight);
    Bind(wxEVT_ERASE_BACKGROUND, &CVoskView::OnEraseBackground, this);
    Bind(wxEVT_LEFT_DOWN, &CVoskView::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CVoskView::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CVoskView::OnCaptureLost, this);
    Bind(wxEVT_MENU, &CVoskView::OnPrint, this, res::ID_FILE_PRINT);
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, res::ID_FILE_PRINT);
    return true;
}

// Runs from both the constructor and Create; a surface that exists is left alone, so its pixels
// survive the second call.
void CVoskView::CreateSurfaces() {
    const DibInfo info = MakeDib24Info(kViewWidth, kViewHeight);
    for (CDibSurface* surface : {&m_dibScreen, &m_dibTo, &m_dibFrom})
        if (!surface->IsCreated())
            surface->Create(kViewWidth, kViewHeight, info);
}

void CVoskView::Repaint() {
    if (GetHandle())
        Refresh(false);
}

void CVoskView::DrawPictureInto(CDibSurface& surface, const std::string& path) {
    CBitmap picture;
    // The window handle picks the loader: one takes the view as an argument, the other works
    // before Create.
    const bool loaded =
        GetHandle() ? LoadPictureFile(this, path, &picture) : LoadBitmapEntry(path, &picture);
    if (loaded && picture.HasBitmap())
        surface.DrawBitmap(picture, 0, 0, kViewWidth, kViewHeight, 0, 0);
    else
        surface.Fill(kBlack);
}

// Draws straight on the screen surface and leaves a running transition in place, so that
// transition's next blend replaces this picture.
void CVoskView::ShowPicture(const std::string& path) {
    if (path.empty())
        return;
    if (CScenarioTrace* trace = scenario::Trace())
        trace->PictureShown(path);
    if (m_dibScreen.IsCreated())
        DrawPictureInto(m_dibScreen, path);
    ScreenDrawnOver();
    Repaint();
}

void CVoskView::ClearToWhite() {
    if (m_dibScreen.IsCreated())
        m_dibScreen.Fill(kWhite);
    ScreenDrawnOver();
    Repaint();
}

void CVoskView::ScreenDrawnOver() {
    // The next step blends again at once, whatever the frame pace.
    if (m_pTransition)
        m_pTransition->m_lastBlend.reset();
}

void CVoskView::StartTransition(uint32_t duration) {
    m_pTransition = std::make_unique<CTransition>();
    m_pTransition->m_dwDuration = duration;
    m_pTransition->m_dwStart = platform::GetTickCount();
}

void CVoskView::CrossFadeTo(const std::string& path, uint32_t duration) {
    if (path.empty())
        return;
    if (CScenarioTrace* trace = scenario::Trace())
        trace->PictureShown(path);
    if (m_dibTo.IsCreated()) {
        // Loading comes before StartTransition so that a slow file does not use up part of the
        // fade. The origin is the screen as it stands, so a fade that interrupts another continues
        // from the half-blended image.
        DrawPictureInto(m_dibTo, path);
        StartTransition(duration);
        CopySurface(m_dibFrom, m_dibScreen);
    }
    Repaint();
}

void CVoskView::FadeToWhite(uint32_t duration) {
    m_dibTo.Fill(kWhite);
    CopySurface(m_dibFrom, m_dibScreen);
    StartTransition(duration);
}

void CVoskView::FadeToBlack() {
    m_dibTo.Fill(kBlack);
    CopySurface(m_dibFrom, m_dibScreen);
    StartTransition(kBlackFade);
}

// The order matters: the target is copied from the origin after the origin has taken the screen. A
// step then draws only its own piece; pixels outside it are equal in both surfaces and stay still
// during the blend.
void CVoskView::BeginStep() {
    CopySurface(m_dibFrom, m_dibScreen);
    CopySurface(m_dibTo, m_dibFrom);
}

void CVoskView::DrawTitleStep(int step, const CBitmap& picture) {
    BeginStep();
    if (step == 0) {
        m_dibTo.DrawBitmap(picture, kLogoAt.x, kLogoAt.y, kLogoSize.x, kLogoSize.y, kLogoAt.x,
                           kLogoAt.y);
        m_dibTo.DrawBitmap(picture, kCaptionAt.x, kCaptionAt.y, kBlankSize.x, kBlankSize.y,
                           kCaptionAt.x, kCaptionAt.y);
    } else if (step >= 1 && step <= 15 && step % 2 == 1) {
        // Step 1 takes frame 0 at y 0, step 3 frame 1 at y 130, step 15 frame 7 at y 910.
        const int frame = step / 2;
        m_dibTo.DrawBitmap(picture, 0, kLogoSize.y * frame, kLogoSize.x, kLogoSize.y, kLogoAt.x,
                           kLogoAt.y);
        m_dibTo.DrawBitmap(picture, 0, kBlankY, kBlankSize.x, kBlankSize.y, kCaptionAt.x,
                           kCaptionAt.y);
    } else if (step >= 2 && step <= 16) {
        // Step 2 takes caption 1 at y 1040, step 16 caption 8 at y 1495.
        const int caption = step / 2;
        m_dibTo.DrawBitmap(picture, 0, kCaptionTop + kCaptionSize.y * (caption - 1), kCaptionSize.x,
                           kCaptionSize.y, kCaptionAt.x, kCaptionAt.y);
    }
    // A step outside 0..16 draws nothing but still starts a fade, from the screen to itself, so
    // the view is busy meanwhile.
    StartTransition(kStepFade);
}

void CVoskView::DrawEndingStep(int step) {
    // Without the ending's sheets no surface is touched and no transition starts.
    if (!g_pDoc || !g_pDoc->m_pEnding)
        return;
    const CEndingSequence& ending = *g_pDoc->m_pEnding;
    BeginStep();
    if (step >= 1 && step <= 17) {
        const EndingStep& s = kEndingSteps[step];
        if (s.pictureSheet) {
            const CBitmap& sheet = s.pictureSheet == 'A' ? ending.m_bmpEndA : ending.m_bmpEndB;
            m_dibTo.DrawBitmap(sheet, s.picture.x, s.picture.y, kEndPictureW, kEndPictureH, 0, 0);
        }
        if (s.caption == C::Text)
            m_dibTo.DrawBitmap(ending.m_bmpEndB, kEndPictureW, s.captionY, kEndCaptionW, s.captionH,
                               kEndCaptionAt.x, kEndCaptionAt.y);
        else if (s.caption == C::Blank)
            m_dibTo.DrawBitmap(ending.m_bmpEndB, kEndBlank.x, kEndBlank.y, kEndCaptionW, kEndBlankH,
                               kEndCaptionAt.x, kEndCaptionAt.y);
    }
    StartTransition(kStepFade);
}

void CVoskView::SetBlend(int alpha) {
    // The closing pass arrives with 257 or more, which becomes 256, the target in full.
    alpha = std::clamp(alpha, 0, 256);
    m_dibScreen.Blend(m_dibTo, m_dibFrom, alpha);
    Repaint();
}

bool CVoskView::OnIdleStep(long /*count*/) {
    if (!m_pTransition)
        return true;
    CTransition& t = *m_pTransition;
    const uint32_t now = platform::GetTickCount();
    const int alpha = TransitionAlpha(platform::TicksSince(t.m_dwStart, now), t.m_dwDuration);
    if (alpha > 256) {
        SetBlend(alpha);
        // This frees the object t refers to, so t must not be used afterwards.
        m_pTransition.reset();
        return true;
    }
    // A blend a frame, whatever else makes the passes come more often (a
    // blend drawn faster is never seen), and a pass at the very tick the
    // transition is over, so that it ends at its duration.
    if (!t.m_lastBlend || platform::TicksSince(*t.m_lastBlend, now) >= idle::kFrameMs) {
        SetBlend(alpha);
        t.m_lastBlend = now;
    }
    // The blend time is set by now: an empty one makes the branch above run and fill it.
    idle::Moving(*t.m_lastBlend);
    // A 1000 ms fade begun at tick 5000 is due at 6004. The unsigned sum wraps around just as the
    // tick count does.
    idle::DueAt(t.m_dwStart + TransitionEndElapsed(t.m_dwDuration));
    return true;
}

void CVoskView::StopTransition() {
    if (!m_pTransition)
        return;
    const uint32_t elapsed =
        platform::TicksSince(m_pTransition->m_dwStart, platform::GetTickCount());
    // Stopped 250 ms into a 1000 ms fade, alpha is 64, and the screen keeps that quarter blend.
    SetBlend(TransitionAlpha(elapsed, m_pTransition->m_dwDuration));
    m_pTransition.reset();
}

void CVoskView::CopySurface(CDibSurface& destination, const CDibSurface& source) {
    if (!destination.IsCreated() || !source.IsCreated())
        return;
    destination.CopyFrom(source);
}

void CVoskView::OnDraw(wxDC& dc) {
    if (!m_dibScreen.IsCreated())
        return;
    if (m_dibScreen.CopyToWxBitmap(wxRect(0, 0, kViewWidth, kViewHeight), m_paintBitmap))
        dc.DrawBitmap(m_paintBitmap, 0, 0, false);
}

void CVoskView::OnEraseBackground(wxEraseEvent&) {
    // Nothing is erased: the paint covers the picture area.
}

void CVoskView::OnTitleClick() {
    const std::string last = platform::GetProfileString("file", "last", "");
    // "last" is looked for without regard to case; the file found is the one
    // loaded.
    if (!last.empty() && platform::FileExistsNoCase(last)) {
        if (g_pDoc)
            g_pDoc->LoadGame(platform::ToFileSystemPath(last));
        return;
    }
    // The remembered file is gone; clearing the entry sends later clicks straight to a new game.
    if (!last.empty())
        platform::WriteProfileString("file", "last", "");
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!main)
        return;
    // Sent as a menu command so that the top window handles it like the menu item; ProcessEvent
    // runs the handler before it returns.
    wxCommandEvent command(wxEVT_MENU, res::ID_FILE_NEW);
    command.SetEventObject(main);
    main->GetEventHandler()->ProcessEvent(command);
}

void CVoskView::OnLeftDown(wxMouseEvent& event) {
    if (!HasCapture())
        CaptureMouse();
    OnClick();
    event.Skip();
}

void CVoskView::OnClick() {
    if (g_pDoc && g_pDoc->m_nMode == kModeTitle)
        OnTitleClick();
}

void CVoskView::OnLeftUp(wxMouseEvent& event) {
    // The capture may have been lost since the press, and wxWidgets asserts on releasing a mouse
    // that is not held.
    if (HasCapture())
        ReleaseMouse();
    event.Skip();
}

// Must stay bound although empty: wxWidgets asserts when a window that captured the mouse does not
// handle this event.
void CVoskView::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is gone already; nothing to release.
}

void CVoskView::OnPrint(wxCommandEvent&) {
    wxPrinter printer;
    CViewPrintout printout(*this);
    printer.Print(this, &printout, true);
}
