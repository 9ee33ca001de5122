// The ending: over the ending background, up to nine pictures of the ending
// heroine, each first alone and then with its caption, stopping on the last.
// The object only keeps time and its two picture sheets; the document's idle
// step asks whether the next step is due and the view draws it.
#pragma once

#include <cstdint>
#include <string>

#include "media/Bitmap.h"

class CEndingSequence {
public:
    // Step 18: the sequence is over.
    static constexpr int kFinished = 18;

    // heroine: 0..11, or -1 without an ending heroine (any other value counts
    // as none). Loads "Bmp\END_GA<nn>.BMP" and "Bmp\END_GB<nn>.BMP" (12 for
    // none); the first step is due at once.
    explicit CEndingSequence(int heroine);
    virtual ~CEndingSequence();

    // True when the next step is due; then also sets the following due time:
    // 2 s after a picture alone (even step), 6 s after a caption (odd step),
    // at once once finished.
    bool IsStepDue();
    // Advances and returns the new step: 1..8 without a heroine, 1..16 for
    // her, 1..17 when all of her first 20 album pictures are seen; then 18.
    int NextStep();

    // True when the document has seen all of the heroine's first 20 album
    // slots.
    static bool HasAllFlags(int heroine);

    // The sheet file names for a heroine ("Bmp\END_GA03.BMP").
    static std::string SheetPath(char sheet, int heroine);

    int GetStep() const { return m_nEndStep; }
    // The tick count at which the next step is due.
    uint32_t GetNextTick() const { return m_dwNextTick; }
    int GetHeroine() const { return m_nEndHeroine; }
    bool IsComplete() const { return m_bComplete; }

    CBitmap m_bmpEndA;
    CBitmap m_bmpEndB;

private:
    int m_nEndHeroine = -1;
    int m_nEndStep = 0;
    uint32_t m_dwNextTick = 0;
    bool m_bComplete = false;
};
