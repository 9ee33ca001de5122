// Calls into document operations that other parts of the engine add to
// CVoskDoc (the day-sign scan, loading a save, the day driver, the View-menu
// flags). Each call runs the member once the document has it and does
// nothing before, so the parts of the document can land one at a time.
#pragma once

#include <string>

namespace docbridge {

template <class Doc> void ScanDaySigns(Doc& doc) {
    if constexpr (requires { doc.ScanDaySigns(); })
        doc.ScanDaySigns();
}

template <class Doc> void LoadGame(Doc& doc, const std::string& path) {
    if constexpr (requires { doc.LoadGame(path); })
        doc.LoadGame(path);
}

template <class Doc> void StepScenario(Doc& doc) {
    if constexpr (requires { doc.StepScenario(); })
        doc.StepScenario();
}

// The View-menu permission of the map, guide, journal, photo, profile and
// message panels, all cleared.
template <class Doc> void ClearPanelFlags(Doc& doc) {
    if constexpr (requires { doc.SetPanelFlags(0, 0, 0, 0, 0, 0, 0); })
        doc.SetPanelFlags(0, 0, 0, 0, 0, 0, 0);
}

} // namespace docbridge
