// The day driver's step, run once the document has it.
#pragma once

#include <string>

namespace docbridge {

template <class Doc> void StepScenario(Doc& doc) {
    if constexpr (requires { doc.StepScenario(); })
        doc.StepScenario();
}

} // namespace docbridge
