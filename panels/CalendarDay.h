// Today's day as the panels that show the calendar read it.
#pragma once

#include "core/VoskDoc.h"

namespace calendar_day {

// Today's day index held inside the calendar 0..kDays-1, so a label or mark
// picked by it is always one of the sheet's; 0 without a document.
inline int Today() {
    if (!g_pDoc)
        return 0;
    const int day = g_pDoc->m_nDay;
    return day < 0 ? 0 : (day >= kDays ? kDays - 1 : day);
}

} // namespace calendar_day
