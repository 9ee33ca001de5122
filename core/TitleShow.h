// The title slideshow: over the title picture, in turn, eight frames of the
// logo animation and eight captions, then the plain title again, forever.
// The object only keeps time and its two pictures; the document's idle step
// asks whether the next step is due and the view draws it.
#pragma once

#include <cstdint>

#include "media/Bitmap.h"

class CTitleShow {
public:
    // Loads the sheet and the title picture; the first step is due 10 s later.
    CTitleShow();
    virtual ~CTitleShow();

    // True when the next step is due; then also sets the following due time
    // from the step now on screen.
    bool IsDue();
    // Advances and returns the new step: 0..16, 0 after 16.
    int NextStep();

    // How long step `step` is left on screen before the next: 2 s after the
    // plain title and the captions of steps 2..14 (a logo frame follows), 6 s
    // after a logo frame, 8 s after the last caption.
    static uint32_t DelayAfter(int step);

    int GetStep() const { return m_nTitleStep; }
    uint32_t GetNextTick() const { return m_dwNextTick; }

    CBitmap m_bmpSheet; // "Bmp\PRO_ALLD.BMP": logo frames, captions, blank strip
    CBitmap m_bmpTitle; // "Bmp\TITLE.BMP"

private:
    int m_nTitleStep = 0;
    uint32_t m_dwNextTick = 0;
};

// True when `now` has reached `due` on the wrapping tick count (the two lie
// less than 2^31 ms apart).
inline bool TickReached(uint32_t now, uint32_t due) {
    return static_cast<int32_t>(now - due) >= 0;
}
