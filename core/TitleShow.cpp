/*
 * Keeps the time of the title slideshow: when IsDue returns true, the caller is expected to move
 * on with NextStep.
 */
#include "core/TitleShow.h"

#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "platform/TickCount.h"

namespace {
constexpr uint32_t kFirstStepDelay = 10000;
constexpr int kLastStep = 16;
} // namespace

CTitleShow::CTitleShow() {
    LoadBitmapEntry(GetDataPath() + "Bmp\\PRO_ALLD.BMP", &m_bmpSheet);
    LoadBitmapEntry(GetDataPath() + "Bmp\\TITLE.BMP", &m_bmpTitle);
    m_dwNextTick = platform::GetTickCount() + kFirstStepDelay;
}

CTitleShow::~CTitleShow() = default;

uint32_t CTitleShow::DelayAfter(int step) {
    // Tested first, because 16 is even and would otherwise get 2000.
    if (step == kLastStep)
        return 8000;
    return step % 2 == 0 ? 2000 : 6000;
}

bool CTitleShow::IsDue() {
    const uint32_t now = platform::GetTickCount();
    if (!TickReached(now, m_dwNextTick))
        return false;
    // Counted from now, not from the missed due time, so a late call causes no burst of steps.
    m_dwNextTick = now + DelayAfter(m_nTitleStep);
    return true;
}

int CTitleShow::NextStep() {
    m_nTitleStep = m_nTitleStep >= kLastStep ? 0 : m_nTitleStep + 1;
    return m_nTitleStep;
}
