/*
 * Holds one plain pointer, null at start; setting overwrites it without deleting.
 */
#include "core/script/ScenarioTrace.h"

namespace {

CScenarioTrace* g_pTrace = nullptr;

} // namespace

void scenario::SetTrace(CScenarioTrace* trace) {
    g_pTrace = trace;
}

CScenarioTrace* scenario::Trace() {
    return g_pTrace;
}
