// A listener to the road a game takes: every state the day driver enters and
// what the game shows and plays on the way (the main view's pictures, the
// cards, the music asked for, the panels shown and the message panel made
// ready for a scene). At most one listener is installed, program-wide like
// the one view; without one nothing is reported. Installing one changes
// nothing in the game: it serves recording and logging.
#pragma once

#include <string>

class CPanelDlg;

class CScenarioTrace {
public:
    virtual ~CScenarioTrace() = default;

    // The driver moved to state step (the document's m_nStep) on day. A new
    // game and a load put the document at state 0 without a report.
    virtual void StateEntered(int /*day*/, int /*step*/) {}
    // The main view shows, or starts a transition to, the picture at path.
    virtual void PictureShown(const std::string& /*path*/) {}
    // The announce panel was drawn with a card picture and kind.
    virtual void CardShown(const std::string& /*picture*/, int /*kind*/) {}
    // Music was asked for by file name ("" stops it), also when it already plays.
    virtual void MusicRequested(const std::string& /*name*/) {}
    // A panel window was asked to show.
    virtual void PanelShown(const CPanelDlg& /*panel*/) {}
    // The driver cleared the message panel's line and name plates for a scene
    // of the heroine.
    virtual void MessageReset(int /*heroine*/) {}
};

namespace scenario {

// Installs the listener (nullptr removes it); the caller keeps it alive
// while it is installed.
void SetTrace(CScenarioTrace* trace);
// The listener installed, or nullptr.
CScenarioTrace* Trace();

} // namespace scenario
