// The main view: the 640 x 480 picture area of the main frame. It composes the
// screen in memory from three surfaces (the screen, and the origin and target
// of a transition) and runs at most one transition at a time, a blend from
// one full-screen image to another over a number of milliseconds, advanced
// once per idle pass and measured with the tick count. The view is busy
// exactly while a transition runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <wx/scrolwin.h>

#include "media/DibSurface.h"

class CBitmap;

inline constexpr int kViewWidth = 640;
inline constexpr int kViewHeight = 480;

// A running transition: its duration and the tick count at which it began.
struct CTransition {
    uint32_t m_dwDuration = 0;
    uint32_t m_dwStart = 0;
    // The tick count of the blend on screen; none before the first one, or
    // when something else has drawn on the screen since.
    std::optional<uint32_t> m_lastBlend;
};

// The blend value of a transition `elapsed` ms into `duration` ms:
// elapsed / duration x 256, truncated toward zero (above 256 once it is over).
int TransitionAlpha(uint32_t elapsed, uint32_t duration);

// The elapsed ms at which a transition of `duration` ms is over: the least
// elapsed time whose TransitionAlpha is above 256.
uint32_t TransitionEndElapsed(uint32_t duration);

class CVoskView : public wxScrolledCanvas {
public:
    // Sets g_pView. The window is made by Create.
    CVoskView();
    ~CVoskView() override;

    // Creates the window as a child of the frame, then the three surfaces.
    bool Create(wxWindow* parent);

    // Screen := the picture's top-left 640 x 480 pixels; repaint. An empty
    // path does nothing.
    void ShowPicture(const std::string& path);
    void ClearToWhite();
    // Starts a transition from the screen to the picture; any running one is
    // replaced. An empty path does nothing.
    void CrossFadeTo(const std::string& path, uint32_t duration);
    void FadeToWhite(uint32_t duration);
    void FadeToBlack();
    // A title step 0..16 drawn over the screen from `picture` (the title
    // picture for step 0, the title sheet otherwise), faded in over 1 s.
    void DrawTitleStep(int step, const CBitmap& picture);
    // An ending step drawn from the document's ending sheets, faded in over 1 s.
    void DrawEndingStep(int step);
    // Screen := blend of origin and target at alpha held to 0..256; repaint.
    void SetBlend(int alpha);
    // One transition step: a new blend once a frame has passed since the last
    // one, and the end, with the target shown, at the first pass once its
    // time is over, however often the passes come.
    bool OnIdleStep(long count);
    // Destination := source over the destination's size; nothing when either
    // has no pixels.
    static void CopySurface(CDibSurface& destination, const CDibSurface& source);

    // True while a transition runs.
    bool IsBusy() const { return m_pTransition != nullptr; }
    // Applies the blend reached so far and drops the transition (new game).
    void StopTransition();

    // The title click: continue the last saved game or start a new one.
    void OnTitleClick();

    const CDibSurface& GetScreen() const { return m_dibScreen; }
    const CDibSurface& GetTarget() const { return m_dibTo; }
    const CDibSurface& GetOrigin() const { return m_dibFrom; }
    const CTransition* GetTransition() const { return m_pTransition.get(); }

    // Paints the screen surface at the top-left of dc.
    void OnDraw(wxDC& dc) override;

protected:
    // A left press on the view, after it took the mouse: the title click on
    // the title screen, nothing otherwise.
    virtual void OnClick();

public:
    CDibSurface m_dibScreen;
    CDibSurface m_dibTo;
    CDibSurface m_dibFrom;

private:
    void CreateSurfaces();
    void StartTransition(uint32_t duration);
    // Draws a picture's top-left 640 x 480 pixels into a surface; black when
    // the picture could not be loaded.
    void DrawPictureInto(CDibSurface& surface, const std::string& path);
    void Repaint();
    void BeginStep();
    // The screen no longer shows the running transition's last blend.
    void ScreenDrawnOver();

    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnPrint(wxCommandEvent& event);

    std::unique_ptr<CTransition> m_pTransition;
    wxBitmap m_paintBitmap; // kept between paints so a frame allocates nothing
};

// The one view, set by its constructor (null before and after).
extern CVoskView* g_pView;
