/*
 * Times the ending's steps and picks its picture sheets. Construction loads both sheets and fixes
 * the heroine and completeness; the caller then polls IsStepDue and advances with NextStep until
 * it returns kFinished.
 */
#include "core/EndingSequence.h"

#include <string>

#include "core/TitleShow.h"
#include "core/VoskDoc.h"
#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "platform/TickCount.h"

namespace {
constexpr int kNoHeroineSheet = 12;
constexpr int kCompleteSlots = 20;
constexpr int kLastNoHeroineStep = 8;
constexpr int kLastCaptionStep = 16;
constexpr int kLastStep = 17;

bool IsHeroine(int heroine) {
    return heroine >= 0 && heroine < kHeroines;
}
} // namespace

std::string CEndingSequence::SheetPath(char sheet, int heroine) {
    const int number = IsHeroine(heroine) ? heroine : kNoHeroineSheet;
    std::string path = GetDataPath() + "Bmp\\END_G";
    path += sheet;
    path += static_cast<char>('0' + number / 10);
    path += static_cast<char>('0' + number % 10);
    path += ".BMP";
    return path;
}

CEndingSequence::CEndingSequence(int heroine) : m_nEndHeroine(IsHeroine(heroine) ? heroine : -1) {
    LoadBitmapEntry(SheetPath('A', m_nEndHeroine), &m_bmpEndA);
    LoadBitmapEntry(SheetPath('B', m_nEndHeroine), &m_bmpEndB);
    m_dwNextTick = platform::GetTickCount();
    // Sampled once, so album changes during the ending do not alter its length.
    m_bComplete = IsHeroine(m_nEndHeroine) && HasAllFlags(m_nEndHeroine);
}

CEndingSequence::~CEndingSequence() = default;

bool CEndingSequence::HasAllFlags(int heroine) {
    if (!g_pDoc || !IsHeroine(heroine))
        return false;
    for (int slot = 0; slot < kCompleteSlots; ++slot)
        if (g_pDoc->m_cgSeen[heroine][slot] == 0)
            return false;
    return true;
}

bool CEndingSequence::IsStepDue() {
    const uint32_t now = platform::GetTickCount();
    if (!TickReached(now, m_dwNextTick))
        return false;
    uint32_t delay = 0;
    // The delay depends on the step current at this call, so calling NextStep first would select
    // the other delay. It counts from now, so a late poll shifts all later steps.
    if (m_nEndStep <= kLastStep)
        delay = m_nEndStep % 2 == 0 ? 2000 : 6000;
    m_dwNextTick = now + delay;
    return true;
}

// The limits end the run early: 8 goes to 18 without a heroine, 16 to 18 for an incomplete album,
// 17 to 18 otherwise. Further calls stay at 18.
int CEndingSequence::NextStep() {
    ++m_nEndStep;
    if (m_nEndStep > kLastNoHeroineStep && m_nEndHeroine < 0)
        m_nEndStep = kFinished;
    if (m_nEndStep > kLastCaptionStep && !m_bComplete)
        m_nEndStep = kFinished;
    if (m_nEndStep > kLastStep)
        m_nEndStep = kFinished;
    return m_nEndStep;
}
