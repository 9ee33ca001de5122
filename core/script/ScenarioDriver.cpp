// The day and scene driver: a state machine stepped once per idle pass in
// play mode. Each state shows pictures, starts music, fills and shows panels
// or runs a block of a script, then waits, state by state, for a transition,
// a card, a panel's answer or the end of the block. Panels never call the
// driver: it polls their result fields on its next step.
//
// Also the driver's small document operations: plain panel shows and hides,
// the View-menu permission flags and the one-shot timer.
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include <wx/app.h>
#include <wx/toplevel.h>

#include "core/IdlePace.h"
#include "core/PanelSlots.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "core/script/ScenarioSteps.h"
#include "core/script/ScenarioTrace.h"
#include "core/script/ScriptWords.h"
#include "media/DataFolder.h"
#include "panels/AlbumPanel.h"
#include "panels/AnnouncePanel.h"
#include "panels/BellPanel.h"
#include "panels/CommandPanel.h"
#include "panels/GuidePanel.h"
#include "panels/IndexPanel.h"
#include "panels/JournalPanel.h"
#include "panels/LeavePanel.h"
#include "panels/MapPanel.h"
#include "panels/MessagePanel.h"
#include "panels/PanelDlg.h"
#include "panels/PhotoPanel.h"
#include "panels/ProfilePanel.h"
#include "panels/TopicPanel.h"
#include "platform/CodePage.h"
#include "platform/TickCount.h"

using namespace scenario;

namespace {

// Day flags the driver sets and reads.
constexpr int kOutTogether = 0x08;
// script::YesterdayCase tests this bit before kVisited, so a day whose flags are 0xC0 (visit and
// event) counts as case 2 the next day, not case 1.
constexpr int kEventHeld = 0x40;
// Set when the player picks the visit command. StepHeroineShow reads it back the same day to
// decide the command panel's buttons, and the script's yesterday branch reads it the day after.
constexpr int kVisited = 0x80;

// The highest index the day arrays accept. StepDayBegin clamps to it and StepDayEndFade refuses to
// count past it.
constexpr int kLastDay = kDays - 1;
constexpr int kVisitScore = 5;

// The one-shot deadline in tick-count milliseconds; 0 when not armed. It is
// program-wide, like the timer it stands for.
uint32_t g_waitDeadline = 0;

constexpr std::string_view kEveningWord = "\x81\xA0\x82\x64\x82\x75\x82\x66"; // □ＥＶＧ
constexpr const char* kSelectionCell = "\x82\x62 \x82\x52";                   // Ｃ ３
constexpr const char* kSelectionObject = "OBJCG000.bmp";

// Picture names by the visits made so far (selection screen).
constexpr const char* kVisitPictures[] = {"BGRND009", "BGRND010", "BGRND011"};

// True while the main window is minimised: the game pauses.
bool MainWindowMinimised() {
    // Without an application object there is no window that could be minimised, so the game counts
    // as running.
    if (!wxTheApp)
        return false;
    // The cast gives null when there is no top window or it is of another kind, and either case
    // reads as not minimised.
    const auto* frame = dynamic_cast<const wxTopLevelWindow*>(wxTheApp->GetTopWindow());
    return frame && frame->IsIconized();
}

std::string TwoDigits(int n) {
    // Keeps the last two decimal digits with a leading zero: 4 gives "04", 11 gives "11". The
    // number must not be negative, because a negative remainder would give characters below '0'.
    return {char('0' + n / 10 % 10), char('0' + n % 10)};
}

bool IsHeroine(int h) {
    // The section searches report "nobody" as a number outside this range, so their result is
    // tested here before it becomes m_nHeroine and indexes the score, flag and script arrays.
    return h >= 0 && h < kHeroines;
}

// Adds to a score without leaving the range of int.
int AddScore(int score, int amount) {
    // The test comes before the addition because signed overflow is undefined. With amount 5 and a
    // score of INT_MAX - 3, the score is above INT_MAX - 5 and INT_MAX is returned. The amount
    // must not be negative, or INT_MAX - amount would itself overflow.
    return score > INT_MAX - amount ? INT_MAX : score + amount;
}

// Position of the first topic separator: a full-width space or a single-byte
// space, whichever comes first; npos when there is neither.
std::size_t FirstSeparator(std::string_view text) {
    // A plain byte search could match the second byte of one character together with the first
    // byte of the next, so the search goes by whole characters.
    const std::size_t wide = platform::MbFind(text, script::kIdeoSpace);
    const std::size_t narrow = platform::MbFind(text, " ");
    // npos is the largest value of its type, so a separator that is absent loses the comparison,
    // and two absent ones give npos.
    return wide < narrow ? wide : narrow;
}

// One step of the state machine over the document's fields and panels. The
// member functions carry the names of the states they perform.
class CScenarioDriver {
public:
    // StepScenario builds a new driver for each step, so a member added here would not last until
    // the next one. Whatever must survive between steps belongs in the document.
    explicit CScenarioDriver(CVoskDoc& doc) : m_doc(doc) {}

    // Performs the state named by m_nStep. Some states call their successor directly after GoTo,
    // so one call can pass through several: a choice already present in StepSelectShow would run
    // on through StepSelectWait and StepHeroineShow to StepCommandWait.
    void Step() {
        switch (m_doc.m_nStep) {
        case kStepStart:
            StepStart();
            break;
        case kStepPrologue:
            StepPrologue();
            break;
        case kStepDayBegin:
            StepDayBegin();
            break;
        case kStepDayCard:
            StepDayCard();
            break;
        case kStepDayCardWait:
            StepDayCardWait();
            break;
        case kStepOpening:
            StepOpening();
            break;
        case kStepOpeningRun:
            StepOpeningRun();
            break;
        case kStepSelectBegin:
            StepSelectBegin();
            break;
        case kStepSelectShow:
            StepSelectShow();
            break;
        case kStepSelectWait:
            StepSelectWait();
            break;
        case kStepHeroineShow:
            StepHeroineShow();
            break;
        case kStepCommandWait:
            StepCommandWait();
            break;
        case kStepAlbumShow:
            StepAlbumShow();
            break;
        case kStepAlbumWait:
            StepAlbumWait();
            break;
        case kStepVisit:
            StepVisit();
            break;
        case kStepVisitCard:
            StepVisitCard();
            break;
        case kStepVisitCardWait:
            StepVisitCardWait();
            break;
        case kStepVisitRun:
            StepVisitRun();
            break;
        case kStepDateScene:
            StepDateScene();
            break;
        case kStepDateFade:
            StepDateFade();
            break;
        case kStepTopicShow:
            StepTopicShow();
            break;
        case kStepTopicWait:
            StepTopicWait();
            break;
        case kStepTopicRun:
            StepTopicRun();
            break;
        case kStepLeaveShow:
            StepLeaveShow();
            break;
        case kStepLeaveWait:
            StepLeaveWait();
            break;
        case kStepLeaveRun:
            StepLeaveRun();
            break;
        case kStepEvening:
            StepEvening();
            break;
        case kStepClosing:
            StepClosing();
            break;
        case kStepClosingRun:
            StepClosingRun();
            break;
        case kStepLonelyWait:
            StepLonelyWait();
            break;
        case kStepDateEvent:
            StepDateEvent();
            break;
        case kStepDateEventCard:
            StepDateEventCard();
            break;
        case kStepDateEventRun:
            StepDateEventRun();
            break;
        case kStepNight:
            StepNight();
            break;
        case kStepMonologueCard:
            StepMonologueCard();
            break;
        case kStepMonologueRun:
            StepMonologueRun();
            break;
        case kStepMidnightCard:
            StepMidnightCard();
            break;
        case kStepBell:
            StepBell();
            break;
        case kStepBellShow:
            StepBellShow();
            break;
        case kStepBellWait:
            StepBellWait();
            break;
        case kStepDayEnd:
            StepDayEnd();
            break;
        case kStepDayEndFade:
            StepDayEndFade();
            break;
        case kStepFinale:
            StepFinale();
            break;
        case kStepFinaleCard:
            StepFinaleCard();
            break;
        case kStepFinaleRun:
            StepFinaleRun();
            break;
        case kStepFinaleFade:
            StepFinaleFade();
            break;
        case kStepEndingBack:
            StepEndingBack();
            break;
        case kStepEndingCard:
            StepEndingCard();
            break;
        case kStepEndingCardWait:
            StepEndingCardWait();
            break;
        case kStepEndingRun:
            StepEndingRun();
            break;
        case kStepEndingFade:
            StepEndingFade();
            break;
        case kStepEndingBackWait:
            StepEndingBackWait();
            break;
        case kStepDone:
            StepDone();
            break;
        // An unknown step number runs nothing and stays as it is.
        default:
            break;
        }
    }

private:
    // --- The states, in day order -------------------------------------------

    void StepStart() {
        // This state is also the restart point when a visit lacks its scene, topics or
        // leave-taking. On a later day the restart goes straight to the start of that day; on day
        // 0 it plays the prologue again.
        m_doc.CreatePanels();
        if (m_doc.m_nDay != 0) {
            GoTo(kStepDayBegin);
            return;
        }
        // StepScript runs the list of the current heroine, so the prologue borrows heroine 0's
        // list and she has to be current while it runs.
        m_doc.m_nHeroine = 0;
        m_doc.LoadScript("SC000518", m_doc.m_scripts[0]);
        Music("BGM_14");
        GoTo(kStepPrologue);
    }

    void StepPrologue() {
        // One script line is handled per pass, and the state changes only in the pass that finds
        // the block ended.
        if (!Run())
            GoTo(kStepDayBegin);
    }

    void StepDayBegin() {
        if (!m_doc.m_pAnnouncePanel)
            m_doc.CreatePanels();
        // A day index from outside (a save) is never used to index the arrays.
        if (m_doc.m_nDay < 0 || m_doc.m_nDay > kLastDay)
            m_doc.m_nDay = m_doc.m_nDay < 0 ? 0 : kLastDay;
        // Taken after the day index has been clamped and before anything of the day is played, so
        // the copy shows scores, flags and seen pictures as the day found them.
        TakeDayStartCopy();
        // Counts the ordinary visits of the day. StepVisit raises it before the scene runs, so the
        // script's visit branch sees 1, 2 or 3.
        m_doc.m_nVisit = 0;
        m_doc.HidePanels(m_doc.m_pMessagePanel, m_doc.m_pGuidePanel, m_doc.m_pMapPanel, nullptr,
                         nullptr);
        m_doc.SetPanelFlags(0, 0, 0, 0, 0, 0, 0);
        m_doc.LoadDayScripts();
        m_doc.StoreDayRecords();
        if (g_pView)
            g_pView->ClearToWhite();
        // Cleared before the check so that yesterday's value cannot carry over, whatever the check
        // does with the field.
        m_doc.m_bDateDay = false;
        m_doc.CheckDateDay();
        // A date day gets no morning picture here, because StepDateScene fades to a background
        // chosen from the scene's own text.
        if (!m_doc.m_bDateDay)
            CrossFade("BGRND012", 1500);
        Music("BGM_03");
        GoTo(kStepDayCard);
    }

    void StepDayCard() {
        // The cross-fade begun by StepDayBegin has to end before the card goes up.
        if (ViewBusy())
            return;
        // A date day skips the morning card, the opening scene and the heroine selection, and
        // starts directly with the scene.
        if (m_doc.m_bDateDay) {
            GoTo(kStepVisit);
            return;
        }
        Card("ANC_AFTR.BMP", 0);
        GoTo(kStepDayCardWait);
    }

    void StepDayCardWait() {
        if (!CardDone())
            return;
        GoTo(kStepOpening);
    }

    void StepOpening() {
        std::string value;
        const int h = m_doc.FindOpeningSection(value);
        if (!IsHeroine(h)) {
            GoTo(kStepSelectBegin);
            return;
        }
        // The heroine must be set before the jump, since JumpToBlock moves the cursor of the
        // current heroine's script.
        m_doc.m_nHeroine = h;
        if (!JumpToBlock(value)) {
            GoTo(kStepSelectBegin);
            return;
        }
        // Picture, music and name plates change only once the block is known to exist, so a failed
        // jump goes to the selection without a trace of the opening.
        Picture("BGRND006");
        Music("BGM_08");
        MessageReset(h);
        GoTo(kStepOpeningRun);
    }

    void StepOpeningRun() {
        if (!Run())
            GoTo(kStepSelectBegin);
    }

    void StepSelectBegin() {
        ScriptHide(m_doc.m_pMessagePanel);
        Picture("BGRND008");
        Music("BGM_01");
        GoTo(kStepSelectShow);
    }

    void StepSelectShow() {
        // The creation may leave a panel null, which is why each use below still tests its
        // pointer.
        if (!m_doc.m_pGuidePanel || !m_doc.m_pMapPanel || !m_doc.m_pIndexPanel)
            m_doc.CreatePanels();
        if (m_doc.m_pGuidePanel)
            m_doc.m_pGuidePanel->ShowObject(kSelectionObject);
        if (m_doc.m_pMapPanel)
            m_doc.m_pMapPanel->SetLocation(kSelectionCell);
        if (m_doc.m_pIndexPanel)
            m_doc.m_pIndexPanel->SetDay(m_doc.m_nDay);
        ScriptShow(m_doc.m_pGuidePanel);
        ScriptShow(m_doc.m_pMapPanel);
        m_doc.ShowPanels(m_doc.m_pIndexPanel, nullptr, nullptr, nullptr, nullptr);
        GoTo(kStepSelectWait);
        // The wait is entered in the same pass instead of one idle step later.
        StepSelectWait();
    }

    void StepSelectWait() {
        CIndexPanel* index = m_doc.m_pIndexPanel;
        // Without an index panel no choice can arrive, and the state stays here.
        if (!index || !index->HasChoice())
            return;
        const int h = index->GetChoice();
        if (!IsHeroine(h)) {
            // Not a heroine: the selection starts over with no choice.
            GoTo(kStepSelectShow);
            return;
        }
        m_doc.m_nHeroine = h;
        GoTo(kStepHeroineShow);
        StepHeroineShow();
    }

    void StepHeroineShow() {
        const int h = m_doc.m_nHeroine;
        const int d = m_doc.m_nDay;
        const int visit = m_doc.m_nVisit;
        // Visits made so far 0, 1 and 2 select BGRND009, BGRND010 and BGRND011; a count outside
        // 0..2 falls back to the first instead of reading past the array.
        Picture(visit >= 0 && visit < 3 ? kVisitPictures[visit] : kVisitPictures[0]);
        if (m_doc.m_pPhotoPanel)
            m_doc.m_pPhotoPanel->LoadPhotos(h);
        if (m_doc.m_pProfilePanel)
            m_doc.m_pProfilePanel->LoadProfile(h);
        if (m_doc.m_pJournalPanel)
            m_doc.m_pJournalPanel->SetPage(h, d);
        if (m_doc.m_pCommandPanel) {
            // Without an index panel the day counts as not open, and the buttons are set as for a
            // heroine who cannot be visited.
            const bool open = m_doc.m_pIndexPanel && m_doc.m_pIndexPanel->IsOpen(h, d);
            m_doc.m_pCommandPanel->SetButtons(!(Flags() & kVisited) && open);
        }
        m_doc.HidePanels(m_doc.m_pGuidePanel, m_doc.m_pMapPanel, m_doc.m_pIndexPanel, nullptr,
                         nullptr);
        ShowHeroinePanels();
        // The order is map, guide, journal, photo, profile, message, unused: the first five are
        // permitted and the message panel is not. It differs from the argument order of the
        // ShowPanels and HidePanels calls nearby.
        m_doc.SetPanelFlags(1, 1, 1, 1, 1, 0, 0);
        GoTo(kStepCommandWait);
        StepCommandWait();
    }

    void StepCommandWait() {
        CCommandPanel* command = m_doc.m_pCommandPanel;
        if (!command || !command->HasResult())
            return;
        switch (command->GetResult()) {
        case kCommandVisit:
            // Flag and score change together at the command itself, before the scene is looked up.
            Flags() |= kVisited;
            m_doc.m_score[m_doc.m_nHeroine] =
                AddScore(m_doc.m_score[m_doc.m_nHeroine], kVisitScore);
            GoTo(kStepVisit);
            break;
        case kCommandAlbum:
            GoTo(kStepAlbumShow);
            break;
        case kCommandBack:
            HideHeroinePanels();
            // Back in the selection only the map and guide panels stay permitted, because the
            // other panels belong to the heroine just left.
            m_doc.SetPanelFlags(1, 1, 0, 0, 0, 0, 0);
            Picture("BGRND008");
            GoTo(kStepSelectShow);
            break;
        // Any other result changes nothing, and the state goes on waiting.
        default:
            break;
        }
    }

    void StepAlbumShow() {
        if (!m_doc.m_pAlbumPanel)
            m_doc.CreatePanels();
        // The heroine's panels are hidden but their contents are not relied on later:
        // StepHeroineShow fills them anew once the album closes.
        HideHeroinePanels();
        if (m_doc.m_pAlbumPanel)
            m_doc.m_pAlbumPanel->SetPage(m_doc.m_nHeroine);
        ScriptShow(m_doc.m_pAlbumPanel);
        GoTo(kStepAlbumWait);
    }

    void StepAlbumWait() {
        CAlbumPanel* album = m_doc.m_pAlbumPanel;
        if (!album || !album->IsCloseRequested())
            return;
        ScriptHide(album);
        GoTo(kStepHeroineShow);
    }

    void StepVisit() {
        // Reached both from the visit command and from StepDayCard on a date day. Only the first
        // has the heroine's panels up.
        HideHeroinePanels();
        m_doc.SetPanelFlags(0, 0, 0, 0, 0, 0, 0);
        std::string value;
        m_doc.GetVisitSection(value);
        // The empty test comes first, so the cursor is not moved for a name that does not exist.
        if (value.empty() || !JumpToBlock(value)) {
            MissingMainScene();
            return;
        }
        MessageReset(m_doc.m_nHeroine);
        // A date does not count as a visit: m_nVisit stays as it is and no visit card is shown.
        if (m_doc.m_bDateDay) {
            GoTo(kStepDateScene);
            return;
        }
        Music("BGM_11");
        // Raised only after the scene was found, so a visit that could not start is not counted.
        m_doc.m_nVisit += 1;
        GoTo(kStepVisitCard);
    }

    void StepVisitCard() {
        const int visit = m_doc.m_nVisit;
        // Visits 1, 2 and 3 give the card kinds 4, 5 and 6; any other count gives 4.
        Card("ANC_ROUD.BMP", visit >= 1 && visit <= 3 ? 3 + visit : 4);
        GoTo(kStepVisitCardWait);
    }

    void StepVisitCardWait() {
        if (!CardDone())
            return;
        Music("BGM_05");
        GoTo(kStepVisitRun);
    }

    void StepVisitRun() {
        if (Run())
            return;
        // A date has no topics and no leave-taking, and also passes over the evening states, so
        // the night follows directly.
        GoTo(m_doc.m_bDateDay ? kStepNight : kStepTopicShow);
    }

    void StepDateScene() {
        CScriptList& script = Script();
        script.NextLine();
        const std::string first = script.PrevLine();
        // The evening word selects BGRND015 and anything else BGRND016, the same backgrounds that
        // the evening and afternoon cards in Commands.cpp put up. Keep the two in step, or the
        // picture would jump when the scene reaches its card command.
        const bool evening = platform::MbContains(first, kEveningWord);
        CrossFade(evening ? "BGRND015" : "BGRND016", 1500);
        GoTo(kStepDateFade);
    }

    void StepDateFade() {
        // The scene's first line waits until the new background has fully appeared.
        if (ViewBusy())
            return;
        GoTo(kStepVisitRun);
    }

    void StepTopicShow() {
        std::string value;
        m_doc.GetTopicSection(value);
        // Without topics the visit cannot go on, and the day restarts through StepStart.
        if (value.empty()) {
            GoTo(kStepStart);
            return;
        }
        // Rewrites value in place, from the section's text to the list the panel offers, and may
        // leave it empty. That is why the empty test is repeated below.
        m_doc.BuildTopicList(value);
        if (value.empty()) {
            GoTo(kStepStart);
            return;
        }
        ScriptHide(m_doc.m_pMessagePanel);
        if (m_doc.m_pTopicPanel)
            m_doc.m_pTopicPanel->Open(value);
        m_doc.ShowPanels(m_doc.m_pTopicPanel, nullptr, nullptr, nullptr, nullptr);
        GoTo(kStepTopicWait);
    }

    void StepTopicWait() {
        CTopicPanel* topic = m_doc.m_pTopicPanel;
        if (!topic || !topic->HasResult())
            return;
        std::string value;
        // The section is read again because the text used for the panel was rewritten by
        // BuildTopicList, while the block names have to come from the original.
        m_doc.GetTopicSection(value);
        // The panel's result is the position of the topic: 0 takes the first name of the section,
        // 1 the second and 2 the third.
        std::string name = TopicBlockName(value, topic->GetResult());
        const bool found = JumpToBlock(name);
        MessageReset(m_doc.m_nHeroine);
        m_doc.HidePanels(topic, nullptr, nullptr, nullptr, nullptr);
        // A topic block that the script lacks is skipped: the visit goes on
        // to the leave-taking.
        GoTo(found ? kStepTopicRun : kStepLeaveShow);
    }

    void StepTopicRun() {
        if (!Run())
            GoTo(kStepLeaveShow);
    }

    void StepLeaveShow() {
        std::string value;
        m_doc.GetLeaveSection(value);
        if (value.empty()) {
            GoTo(kStepStart);
            return;
        }
        ScriptHide(m_doc.m_pMessagePanel);
        if (m_doc.m_pLeavePanel)
            m_doc.m_pLeavePanel->Open();
        m_doc.ShowPanels(m_doc.m_pLeavePanel, nullptr, nullptr, nullptr, nullptr);
        GoTo(kStepLeaveWait);
    }

    void StepLeaveWait() {
        CLeavePanel* leave = m_doc.m_pLeavePanel;
        if (!leave || !leave->HasResult())
            return;
        m_doc.HidePanels(leave, nullptr, nullptr, nullptr, nullptr);
        // The result is read after the panel was hidden, so hiding the panel must not clear it.
        m_doc.SelectLeaveBlock(leave->GetResult());
        GoTo(kStepLeaveRun);
    }

    void StepLeaveRun() {
        if (Run())
            return;
        // The flag may have been set by a command in any block played today. Going out together
        // ends the day's visits early, whatever their number.
        if (Flags() & kOutTogether) {
            GoTo(kStepEvening);
        } else if (m_doc.m_nVisit <= 2) {
            GoTo(kStepSelectBegin);
        } else {
            // The third visit ended without going out, so the count goes from 3 to 4. No fourth
            // visit takes place: a count above 3 is the mark by which StepClosing and
            // StepClosingRun choose the lonely evening. With the outing flag set the count stays
            // at 3 or less and the date event is tried.
            m_doc.m_nVisit += 1;
            GoTo(kStepEvening);
        }
    }

    void StepEvening() {
        // From day index 27 on there is no evening, and the finale begins instead.
        if (m_doc.m_nDay > 26) {
            GoTo(kStepFinale);
            return;
        }
        GoTo(kStepClosing);
        StepClosing();
    }

    void StepClosing() {
        std::string value;
        const int h = m_doc.FindClosingSection(value);
        if (!IsHeroine(h)) {
            // A count of 4 means three visits and no outing, as StepLeaveRun left it.
            if (m_doc.m_nVisit > 3) {
                LonelyEvening();
                GoTo(kStepLonelyWait);
            } else {
                GoTo(kStepDateEvent);
            }
            return;
        }
        m_doc.m_nHeroine = h;
        if (!JumpToBlock(value)) {
            GoTo(kStepDateEvent);
            return;
        }
        Picture("BGRND005");
        Music("BGM_06");
        ScriptHide(m_doc.m_pGuidePanel);
        ScriptHide(m_doc.m_pMapPanel);
        MessageReset(h);
        GoTo(kStepClosingRun);
    }

    void StepClosingRun() {
        if (Run())
            return;
        // The same division as in StepClosing, made here after the closing scene has been played.
        if (m_doc.m_nVisit <= 3) {
            GoTo(kStepDateEvent);
        } else {
            LonelyEvening();
            GoTo(kStepLonelyWait);
        }
    }

    void StepLonelyWait() {
        if (!CardDone())
            return;
        GoTo(kStepNight);
    }

    void StepDateEvent() {
        std::string value;
        m_doc.GetDateEventSection(value);
        // Only the emptiness of value matters here. StepDateEventRun later runs the script from
        // wherever the current heroine's cursor then stands.
        if (value.empty()) {
            GoTo(kStepNight);
            return;
        }
        MessageReset(m_doc.m_nHeroine);
        ScriptHide(m_doc.m_pMapPanel);
        ScriptHide(m_doc.m_pGuidePanel);
        ScriptHide(m_doc.m_pMessagePanel);
        Picture("BGRND015");
        Card("ANC_EVEG.BMP", 1);
        Music("BGM_11");
        GoTo(kStepDateEventCard);
    }

    void StepDateEventCard() {
        if (!CardDone())
            return;
        Music("BGM_09");
        // Set when the card is closed, not when it goes up, so the event counts from the moment
        // its scene begins.
        Flags() |= kEventHeld;
        GoTo(kStepDateEventRun);
    }

    void StepDateEventRun() {
        if (!Run())
            GoTo(kStepNight);
    }

    void StepNight() {
        std::string value;
        // Not const, because a missing block turns the result into -1 below, and both cases then
        // share the plain midnight card.
        int h = m_doc.FindMonologueSection(value);
        Picture("BGRND000");
        m_doc.ShowPanels(m_doc.m_pAnnouncePanel, nullptr, nullptr, nullptr, nullptr);
        ScriptHide(m_doc.m_pGuidePanel);
        ScriptHide(m_doc.m_pMapPanel);
        ScriptHide(m_doc.m_pMessagePanel);
        if (IsHeroine(h)) {
            m_doc.m_nHeroine = h;
            // A monologue block that the script lacks is skipped like a
            // missing monologue.
            if (!JumpToBlock(value))
                h = -1;
        }
        if (!IsHeroine(h)) {
            Card("ANC_MIDN.BMP", 2);
            Music("BGM_04");
            GoTo(kStepMidnightCard);
            return;
        }
        // The picture carries the heroine's number: heroine 4 gives ANC_MN04.BMP.
        Card("ANC_MN" + TwoDigits(h) + ".BMP", 2);
        Music("BGM_07");
        GoTo(kStepMonologueCard);
    }

    void StepMonologueCard() {
        if (!CardDone())
            return;
        MessageReset(m_doc.m_nHeroine);
        GoTo(kStepMonologueRun);
    }

    void StepMonologueRun() {
        if (!Run())
            GoTo(kStepBell);
    }

    void StepMidnightCard() {
        if (!CardDone())
            return;
        GoTo(kStepBell);
    }

    void StepBell() {
        std::string value;
        const int h = m_doc.FindBellSection(value);
        if (!IsHeroine(h)) {
            GoTo(kStepDayEnd);
            return;
        }
        m_doc.m_nHeroine = h;
        if (!JumpToBlock(value)) {
            GoTo(kStepDayEnd);
            return;
        }
        // The cursor moves on from the line JumpToBlock found before the bell panel is filled.
        Script().NextLine();
        m_doc.FillBellPanel();
        // A panel that is absent or reports failure means no bell tonight. Picture and music are
        // left alone until this has succeeded.
        if (!m_doc.m_pBellPanel || !m_doc.m_pBellPanel->Show(h)) {
            GoTo(kStepDayEnd);
            return;
        }
        Picture("BGRND000");
        Music("BGM_02");
        MessageReset(h);
        ScriptHide(m_doc.m_pGuidePanel);
        ScriptHide(m_doc.m_pMapPanel);
        ScriptHide(m_doc.m_pMessagePanel);
        GoTo(kStepBellShow);
    }

    void StepBellShow() {
        m_doc.ShowPanels(m_doc.m_pBellPanel, nullptr, nullptr, nullptr, nullptr);
        GoTo(kStepBellWait);
    }

    void StepBellWait() {
        CBellPanel* bell = m_doc.m_pBellPanel;
        if (!bell || !bell->IsDone())
            return;
        m_doc.HidePanels(bell, nullptr, nullptr, nullptr, nullptr);
        GoTo(kStepDayEnd);
    }

    void StepDayEnd() {
        m_doc.HidePanels(m_doc.m_pMessagePanel, nullptr, nullptr, nullptr, nullptr);
        Picture("BGRND001");
        // The fade is only started here; StepDayEndFade waits for it, so the day number changes
        // behind a black picture.
        if (g_pView)
            g_pView->FadeToBlack();
        GoTo(kStepDayEndFade);
    }

    void StepDayEndFade() {
        if (ViewBusy())
            return;
        // The last day has no next day: a night on it (a date day on day 27
        // from a save) leads to the finale.
        if (m_doc.m_nDay >= kLastDay) {
            GoTo(kStepFinale);
            return;
        }
        // The one place where the driver moves to the next day. The test above keeps the index
        // within the day arrays.
        m_doc.m_nDay += 1;
        GoTo(kStepDayBegin);
    }

    void StepFinale() {
        m_doc.HidePanels(m_doc.m_pMessagePanel, m_doc.m_pMapPanel, m_doc.m_pGuidePanel, nullptr,
                         nullptr);
        Picture("BGRND012");
        Card("ANC_AFTR.BMP", 1);
        Music("BGM_03");
        GoTo(kStepFinaleCard);
    }

    void StepFinaleCard() {
        if (!CardDone())
            return;
        // As in the prologue, heroine 0's list is borrowed for a script that belongs to no visit.
        m_doc.m_nHeroine = 0;
        m_doc.LoadScript("SC000616", m_doc.m_scripts[0]);
        Music("BGM_14");
        MessageReset(0);
        GoTo(kStepFinaleRun);
        StepFinaleRun();
    }

    void StepFinaleRun() {
        if (Run())
            return;
        m_doc.HidePanels(m_doc.m_pMessagePanel, m_doc.m_pMapPanel, m_doc.m_pGuidePanel, nullptr,
                         nullptr);
        if (g_pView)
            g_pView->FadeToWhite(2000);
        GoTo(kStepFinaleFade);
    }

    void StepFinaleFade() {
        // The order of the two tests matters. While the view is busy WaitElapsed is not called, so
        // its deadline is armed only after the fade: a 2000 ms fade is followed by a further 2000
        // ms of white. Swapped, both would run at the same time.
        if (ViewBusy() || !m_doc.WaitElapsed(2000))
            return;
        GoTo(kStepEndingBack);
    }

    void StepEndingBack() {
        CrossFade("END_BACK", 1000);
        GoTo(kStepEndingCard);
        StepEndingCard();
    }

    void StepEndingCard() {
        if (ViewBusy())
            return;
        Card("ANC_EVEG.BMP", 7);
        // The empty name ends the current music, and the ending card stands in silence.
        Music("");
        GoTo(kStepEndingCardWait);
    }

    void StepEndingCardWait() {
        if (!CardDone())
            return;
        // Set by the date command when its number is 6. If that did not happen there is no
        // personal ending, and the game goes straight to its end.
        const int h = m_doc.m_nEndingHeroine;
        if (!IsHeroine(h)) {
            GoTo(kStepDone);
            return;
        }
        m_doc.m_nHeroine = h;
        // The name is built from the heroine's number: heroine 3 loads SC030617 into her own list.
        m_doc.LoadScript("SC" + TwoDigits(h) + "0617", m_doc.m_scripts[h]);
        MessageReset(h);
        Music("BGM_15");
        GoTo(kStepEndingRun);
    }

    void StepEndingRun() {
        if (Run())
            return;
        m_doc.HidePanels(m_doc.m_pMessagePanel, m_doc.m_pGuidePanel, m_doc.m_pMapPanel, nullptr,
                         nullptr);
        m_doc.SetPanelFlags(0, 0, 0, 0, 0, 0, 0);
        if (g_pView)
            g_pView->FadeToWhite(2000);
        GoTo(kStepEndingFade);
    }

    void StepEndingFade() {
        if (ViewBusy())
            return;
        // The music ends only after the fade to white is complete, then the ending background
        // returns.
        Music("");
        CrossFade("END_BACK", 1000);
        GoTo(kStepEndingBackWait);
        StepEndingBackWait();
    }

    void StepEndingBackWait() {
        if (ViewBusy())
            return;
        GoTo(kStepDone);
    }

    // Only the mode changes. The step stays where it is, so performing this state again would have
    // no further effect.
    void StepDone() { m_doc.m_nMode = kModeEnding; }

    // --- Pieces shared by the states --------------------------------------

    void GoTo(int step) {
        // Only records the next state. It runs on the next idle pass unless the caller invokes it
        // directly, and the rest of the calling function still runs, which is why most callers
        // return right after.
        m_doc.m_nStep = step;
        if (CScenarioTrace* trace = scenario::Trace())
            trace->StateEntered(m_doc.m_nDay, step);
    }

    // m_nHeroine must be a valid index here. States that take a heroine from a search or a panel
    // test it with IsHeroine first.
    CScriptList& Script() { return m_doc.m_scripts[m_doc.m_nHeroine]; }

    // The current heroine's day flags for today.
    int& Flags() { return m_doc.m_dayFlags[m_doc.m_nHeroine][m_doc.m_nDay]; }

    // One line of the current script; false once the block has ended.
    bool Run() { return m_doc.StepScript() != 0; }

    // Puts the current heroine's cursor on the named block; false when the
    // script has no such block.
    bool JumpToBlock(std::string name) {
        // The script's own jump reports failure by emptying the string it is given. The name is
        // therefore taken by value, and the caller's text stays intact.
        Script().JumpToBlock(name);
        return !name.empty();
    }

    void TakeDayStartCopy() {
        CDayStart& copy = m_doc.m_dayStart;
        for (int h = 0; h < kHeroines; ++h) {
            copy.m_score[h] = m_doc.m_score[h];
            for (int d = 0; d < kDays; ++d)
                copy.m_dayFlags[h][d] = m_doc.m_dayFlags[h][d];
            for (int j = 0; j < kAlbumSlots; ++j)
                copy.m_cgSeen[h][j] = m_doc.m_cgSeen[h][j];
        }
    }

    // A visit whose main scene is missing restarts the day. On a date day the
    // restart would come straight back here without the player, so the day
    // goes on as an ordinary day with its morning card instead; the date never
    // happened, so the heroine is neither out together today nor has she had
    // her event (the evening and tomorrow's scripts read both flags).
    void MissingMainScene() {
        if (!m_doc.m_bDateDay) {
            GoTo(kStepStart);
            return;
        }
        m_doc.m_bDateDay = false;
        // Clears 0x08 and 0x40 only: flags of 0xC8 become 0x80, so a visit recorded today remains.
        Flags() &= ~(kOutTogether | kEventHeld);
        CrossFade("BGRND012", 1500);
        // Goes to the card and not to StepDayBegin, which would run CheckDateDay again and could
        // turn the day back into a date day.
        GoTo(kStepDayCard);
    }

    // Without a view nothing is ever in transition, so the states that wait for one pass straight
    // through.
    bool ViewBusy() const { return g_pView && g_pView->IsBusy(); }

    void Picture(const std::string& name) {
        if (g_pView)
            g_pView->ShowPicture(PicturePath(name));
    }

    void CrossFade(const std::string& name, uint32_t milliseconds) {
        if (g_pView)
            g_pView->CrossFadeTo(PicturePath(name), milliseconds);
    }

    static std::string PicturePath(const std::string& name) {
        return GetDataPath() + "Bmp\\" + name + ".BMP";
    }

    void Music(const std::string& name) {
        // The empty name is passed on as it is, because with ".ogg" added it would no longer mean
        // silence but ask for a sound of that name.
        m_doc.PlayMusic(name.empty() ? name : name + ".ogg", true);
    }

    void Card(const std::string& picture, int kind) {
        // Without the panel no card appears, and CardDone lets the waiting state go on at its next
        // step.
        if (!m_doc.m_pAnnouncePanel)
            return;
        // The card is filled before it is shown, so the previous picture does not appear first.
        m_doc.m_pAnnouncePanel->Show(picture, kind);
        m_doc.ShowPanels(m_doc.m_pAnnouncePanel, nullptr, nullptr, nullptr, nullptr);
    }

    // True once the player has clicked the card away; the card is then
    // hidden. Without an announce panel there is no card to wait for.
    bool CardDone() {
        // More than a question: a true result has already hidden the card, so the caller should
        // leave its state at once.
        CAnnouncePanel* card = m_doc.m_pAnnouncePanel;
        if (card && !card->IsDone())
            return false;
        m_doc.HidePanels(card, nullptr, nullptr, nullptr, nullptr);
        return true;
    }

    void MessageReset(int h) {
        if (CMessagePanel* message = m_doc.m_pMessagePanel) {
            // Cleared before adding, so the given heroine is the only name present when a new
            // scene starts.
            message->ResetLine();
            message->ClearPresent();
            message->AddPresent(h);
        }
        // Reported even when there is no message panel, so the trace does not depend on the
        // window.
        if (CScenarioTrace* trace = scenario::Trace())
            trace->MessageReset(h);
    }

    static void ScriptShow(CPanelDlg* panel) {
        if (panel)
            panel->ScriptShow(SW_SHOW);
    }
    static void ScriptHide(CPanelDlg* panel) {
        if (panel)
            panel->ScriptShow(SW_HIDE);
    }

    void ShowHeroinePanels() {
        m_doc.ShowPanels(m_doc.m_pPhotoPanel, m_doc.m_pProfilePanel, m_doc.m_pJournalPanel,
                         m_doc.m_pCommandPanel, nullptr);
    }
    void HideHeroinePanels() {
        m_doc.HidePanels(m_doc.m_pPhotoPanel, m_doc.m_pProfilePanel, m_doc.m_pJournalPanel,
                         m_doc.m_pCommandPanel, nullptr);
    }

    // The evening without a heroine: every panel away and the lonely card.
    void LonelyEvening() {
        // Called at both ends of the closing scene. The caller must go on to StepLonelyWait, which
        // waits for the card shown here.
        m_doc.HidePanels(m_doc.m_pMessagePanel, m_doc.m_pGuidePanel, m_doc.m_pMapPanel, nullptr,
                         nullptr);
        m_doc.SetPanelFlags(0, 0, 0, 0, 0, 0, 0);
        Picture("BGRND015");
        Card("ANC_LNLY.BMP", 1);
        Music("BGM_11");
    }

    CVoskDoc& m_doc;
};

} // namespace

// Takes the name at position r from a list divided by spaces. With names A, B and C and r = 1, one
// round removes A and its space, and the cut then drops everything after B, which leaves B.
std::string scenario::TopicBlockName(std::string value, int r) {
    // Results outside 0..2 are drawn to the nearest end: -1 becomes 0 and 5 becomes 2.
    r = r < 0 ? 0 : r > 2 ? 2 : r;
    for (int i = 0; i < r; ++i) {
        std::size_t at = platform::MbFind(value, script::kIdeoSpace);
        std::size_t length = script::kIdeoSpace.size();
        if (at == std::string::npos) {
            // The single-byte space serves only when no full-width one remains. The length must
            // follow the kind found, or half a character would be left behind or a byte of the
            // next name lost.
            at = platform::MbFind(value, " ");
            length = 1;
        }
        // When the list has fewer names than r asks for, nothing more is removed and the last name
        // stands.
        if (at != std::string::npos)
            value.erase(0, at + length);
    }
    const std::size_t cut = FirstSeparator(value);
    if (cut != std::string::npos)
        value.erase(cut);
    return value;
}

namespace {

// What one step of the driver can move. When none of it changed, the step
// only waited.
struct ScenarioMark {
    int mode = 0;
    int step = 0;
    int heroine = 0;
    // The date and time-card commands change this between their steps while the script line stays
    // the same.
    int command = 0;
    int message = 0;
    CScriptList::Position line;
    // The defaulted comparison covers each member, so a field added above takes part without
    // further change.
    bool operator==(const ScenarioMark&) const = default;
};

// Absent things get fixed values, -1 for the message panel and null for the line, so two marks
// taken without them still compare equal.
ScenarioMark MarkOf(const CVoskDoc& doc) {
    ScenarioMark mark{doc.m_nMode,
                      doc.m_nStep,
                      doc.m_nHeroine,
                      doc.m_cmdState.GetState(),
                      doc.m_pMessagePanel ? doc.m_pMessagePanel->GetState() : -1,
                      nullptr};
    if (IsHeroine(doc.m_nHeroine))
        mark.line = doc.m_scripts[doc.m_nHeroine].CurrentPos();
    return mark;
}

// The states that wait, and on what only: a click or key on a panel (an
// event), a transition of the view (which tells its frames), a WaitElapsed
// deadline (told), or, in the states that run a script, a line that waits on
// the message panel (which tells its reveal and blink and polls a voice that
// holds back Space), the answer panel or a card (clicks). A step of one of
// these that moved nothing may let the game loop sleep until an event or a
// told deadline. Every other state moves on by itself at its next step.
bool WaitsOnlyOnEventsOrDeadlines(int step) {
    // A run state is allowed to sleep only because the mark also holds the script line, command
    // state and message state. A step that ran a line or changed one of these does not compare
    // equal.
    if (IsRunState(step))
        return true;
    // A new state that waits on a click or a told deadline belongs in this list, or the loop keeps
    // polling for it. A state that would move on by itself must stay out, or the game could stand
    // still until some event arrives.
    switch (step) {
    case kStepDayCardWait:
    case kStepSelectWait:
    case kStepCommandWait:
    case kStepAlbumWait:
    case kStepVisitCardWait:
    case kStepTopicWait:
    case kStepLeaveWait:
    case kStepLonelyWait:
    case kStepDateEventCard:
    case kStepMonologueCard:
    case kStepMidnightCard:
    case kStepBellWait:
    case kStepFinaleCard:
    case kStepEndingCardWait:
    case kStepDayCard:
    case kStepDateFade:
    case kStepDayEndFade:
    case kStepFinaleFade:
    case kStepEndingCard:
    case kStepEndingFade:
    case kStepEndingBackWait:
        return true;
    default:
        return false;
    }
}

} // namespace

// Returns 0 only when paused by a minimised window, and 1 otherwise, even if the step merely
// waited.
int CVoskDoc::StepScenario() {
    if (MainWindowMinimised()) {
        idle::AllTold(); // the restore comes as an event
        return 0;
    }
    // Taken before the step, since the driver changes the document in place.
    const ScenarioMark before = MarkOf(*this);
    CScenarioDriver(*this).Step();
    // Equal marks include an equal step number, so m_nStep here still names the state that was
    // performed.
    if (MarkOf(*this) == before && WaitsOnlyOnEventsOrDeadlines(m_nStep))
        idle::AllTold();
    return 1;
}

void CVoskDoc::ShowPanels(CPanelDlg* a, CPanelDlg* b, CPanelDlg* c, CPanelDlg* d, CPanelDlg* e) {
    // Unused places are passed as null and skipped, so callers may also hand over panels that were
    // not created.
    for (CPanelDlg* panel : {a, b, c, d, e})
        if (panel)
            panel->Show();
}

void CVoskDoc::HidePanels(CPanelDlg* a, CPanelDlg* b, CPanelDlg* c, CPanelDlg* d, CPanelDlg* e) {
    for (CPanelDlg* panel : {a, b, c, d, e})
        if (panel)
            panel->Hide();
}

void CVoskDoc::SetPanelFlags(int map, int guide, int journal, int photo, int profile, int message,
                             int /*unused*/) {
    // Pairs each argument with its slot, as the argument order is not that of the slots. Slots
    // without a panel are skipped, and the seventh argument has no effect.
    const std::pair<int, int> flags[] = {{kMapSlot, map},         {kGuideSlot, guide},
                                         {kJournalSlot, journal}, {kPhotoSlot, photo},
                                         {kProfileSlot, profile}, {kMessageSlot, message}};
    for (const auto& [slot, value] : flags)
        if (CPanelDlg* panel = GetPanel(slot))
            panel->SetScriptShown(value != 0);
}

// Meant to be polled: the first call arms the deadline and returns false, later calls return false
// until it has passed, and the call that returns true disarms it. While it is armed the argument
// of later calls is ignored, so two waits cannot overlap.
bool CVoskDoc::WaitElapsed(unsigned int milliseconds) {
    // The counter wraps, so times are compared by their signed difference. Armed at 0xFFFFFFF0 for
    // 21 ms, the deadline is 5; the difference is then -21, still waiting, though 5 is the smaller
    // number. This holds for waits shorter than half the counter's range.
    const uint32_t now = platform::GetTickCount();
    if (g_waitDeadline == 0) {
        g_waitDeadline = now + milliseconds;
        if (g_waitDeadline == 0) // 0 means "not armed": step over it
            g_waitDeadline = 1;
    }
    // Past the deadline, measured across a wrap of the counter.
    if (static_cast<int32_t>(now - g_waitDeadline) > 0) {
        // Disarmed so that the next caller starts a fresh wait.
        g_waitDeadline = 0;
        return true;
    }
    // The test above asks for strictly more than the deadline: with a deadline of 12000, tick
    // 12000 still waits and 12001 ends the wait. Waking at the deadline itself would be one tick
    // early.
    idle::DueAt(g_waitDeadline + 1); // the first tick past the deadline
    return false;
}
