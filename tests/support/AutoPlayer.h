// The automated player of the end-to-end tests: it runs the real document,
// view and panels on the demo data folder with an injected tick count, and
// answers each panel the way a person would, by a press and a release of the
// left button on the panel window at the places the panels draw their
// buttons. Choices come from a rule object that tests replace, with a seeded
// random generator for everything the rule leaves open.
//
// Header-only: include it from tests and benchmarks that link vlm_game, in a
// program that has started wxWidgets (tests/gui/GuiTestEnv.h or bench's
// ScopedGui.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>

#include "core/DocTemplate.h"
#include "core/EndingSequence.h"
#include "core/MainFrame.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "core/script/ScenarioTrace.h"
#include "media/DataFolder.h"
#include "media/Sound.h"
#include "panels/AlbumPanel.h"
#include "panels/AnnouncePanel.h"
#include "panels/AnswerPanel.h"
#include "panels/BellPanel.h"
#include "panels/CommandPanel.h"
#include "panels/DatePanel.h"
#include "panels/GuidePanel.h"
#include "panels/IndexPanel.h"
#include "panels/JournalPanel.h"
#include "panels/LeavePanel.h"
#include "panels/MapPanel.h"
#include "panels/MessagePanel.h"
#include "panels/PhotoPanel.h"
#include "panels/ProfilePanel.h"
#include "panels/TopicPanel.h"
#include "platform/Profile.h"
#include "platform/TickCount.h"

namespace autoplay {

// Places of the buttons on the panels' client areas (centres of the hit
// rectangles).
inline const wxPoint kCardOk{140, 116};          // announce panel
inline const wxPoint kDateOk{222, 122};          // date panel
inline const wxPoint kBellOkCollapsed{224, 134}; // bell panel
inline const wxPoint kBellOkOpen{224, 159};
inline const wxPoint kAlbumClose{259, 388};
inline const wxPoint kMessageBody{250, 60};
inline const wxPoint kCommandButtons[3] = {{62, 22}, {170, 22}, {278, 22}};
inline const wxPoint kTopicRows[3] = {{150, 146}, {150, 169}, {150, 193}};
inline const wxPoint kAnswerRows[3] = {{175, 28}, {175, 51}, {175, 74}};
// Leave panel by result: 0 the middle button, 1 the right one, 2 the left one.
inline const wxPoint kLeaveButtons[3] = {{140, 122}, {227, 122}, {53, 122}};
// Index panel buttons (100 x 22 at these top-left corners), by heroine.
inline const wxPoint kIndexButtons[kHeroines] = {{140, 30}, {36, 30},   {140, 54}, {244, 30},
                                                 {140, 78}, {244, 54},  {36, 54},  {36, 78},
                                                 {244, 78}, {244, 102}, {36, 102}, {140, 102}};

// Leave-taking results.
inline constexpr int kLeavePlain = 0;  // first block: goodbye
inline constexpr int kLeaveInvite = 1; // second block: the date invitation
inline constexpr int kLeaveWalk = 2;   // third block: going out together

// What the player chooses. Every hook gets the document as it stands and the
// player's generator; the defaults choose like a player without a plan.
struct Rules {
    // The heroine to pick on the index panel (one whose button is drawn).
    std::function<int(const CVoskDoc&, std::mt19937&)> heroine;
    // The command for the chosen heroine: 0 visit, 1 album, 2 back. The
    // album is offered once per selection (albumSeen).
    std::function<int(const CVoskDoc&, bool visitEnabled, bool albumSeen, std::mt19937&)> command;
    // The leave-taking; rightEnabled: the invitation button is not greyed.
    std::function<int(const CVoskDoc&, bool rightEnabled, std::mt19937&)> leave;
    std::function<int(const CVoskDoc&, std::mt19937&)> topic;
    std::function<int(const CVoskDoc&, std::mt19937&)> answer;
};

inline bool VisitedToday(const CVoskDoc& doc, int h) {
    return (doc.m_dayFlags[h][doc.m_nDay] & 0x80) != 0;
}

// Heroines open today and not visited yet.
inline std::vector<int> OpenUnvisited(const CVoskDoc& doc) {
    std::vector<int> open;
    for (int h = 0; h < kHeroines; ++h)
        if (doc.m_pIndexPanel && doc.m_pIndexPanel->IsOpen(h, doc.m_nDay) && !VisitedToday(doc, h))
            open.push_back(h);
    return open;
}

inline int RandomOf(const std::vector<int>& choices, std::mt19937& rng) {
    return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng)];
}

inline Rules DefaultRules() {
    Rules rules;
    rules.heroine = [](const CVoskDoc& doc, std::mt19937& rng) {
        const std::vector<int> open = OpenUnvisited(doc);
        return open.empty() ? 0 : RandomOf(open, rng);
    };
    rules.command = [](const CVoskDoc&, bool visitEnabled, bool albumSeen, std::mt19937& rng) {
        if (!albumSeen && std::uniform_int_distribution<int>(0, 9)(rng) == 0)
            return 1;
        return visitEnabled ? 0 : 2;
    };
    rules.leave = [](const CVoskDoc&, bool, std::mt19937&) { return kLeavePlain; };
    rules.topic = [](const CVoskDoc&, std::mt19937& rng) {
        return std::uniform_int_distribution<int>(0, 2)(rng);
    };
    rules.answer = [](const CVoskDoc&, std::mt19937& rng) {
        return std::uniform_int_distribution<int>(0, 2)(rng);
    };
    return rules;
}

// The game on the demo data: frame, document and view made by the game's
// own document template, the panels by the document; the clock and the
// sound output are the test's. The settings store must already point at a
// private HOME (tests/support/TestHome.h).
class Game {
public:
    // dataFolder ends with a separator.
    explicit Game(const std::string& dataFolder, bool voices = true) {
        platform::SetRegistryKey("Kestrin");
        platform::SetProfileAppName("Velmora");
        SetDataPath(dataFolder);
        g_soundManager.SetDeviceFactory(
            [](platform::SoundResult*) { return platform::SoundDevice::OpenNull(44100, true); });
        platform::SetTickSource([this] { return m_now; });
        m_template = std::make_unique<CSingleDocTemplate>();
        // The first new document of a run is the title; the second a new game.
        m_template->OpenNew();
        CMainFrame* frame = m_template->GetFrame();
        if (frame) {
            wxTheApp->SetTopWindow(frame);
            frame->Show();
        }
        if (Doc())
            Doc()->m_settings.m_bVoice = voices;
    }
    ~Game() {
        if (CMainFrame* frame = m_template->GetFrame()) {
            m_template->CloseDocument();
            frame->Destroy();
        }
        // The frame goes now, while the template that watches it still lives.
        wxTheApp->ProcessIdle();
        m_template->DeleteDocument();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessPendingEvents();
        // The frame's deletion waits for idle time; it has to happen while
        // the template whose handlers the frame calls on its way out lives.
        wxTheApp->ProcessIdle();
        platform::SetTickSource(nullptr);
        SetDataPath("");
    }
#ifdef VLM_BIN_DIR
    // The demo data folder that the build writes beside the programs.
    explicit Game(bool voices = true) : Game(std::string(VLM_BIN_DIR) + "/", voices) {}
#endif
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    CVoskDoc* Doc() const {
        return m_template->GetDocument();
    }
    CVoskView* View() const {
        return m_template->GetView();
    }
    CMainFrame* Frame() const {
        return m_template->GetFrame();
    }
    CSingleDocTemplate& Template() {
        return *m_template;
    }

    void NewGame() {
        m_template->OpenNew();
    }

    // One pass of the game loop as the application's idle handler makes it,
    // with the clock moved on far enough for any wait to be over.
    void Idle(uint32_t milliseconds = 2500) {
        m_now += milliseconds;
        Doc()->OnIdleStep(m_nIdle);
        View()->OnIdleStep(m_nIdle);
        if (++m_nIdle % 64 == 0)
            wxTheApp->ProcessPendingEvents();
    }

    uint32_t m_now = 100000;

private:
    std::unique_ptr<CSingleDocTemplate> m_template;
    long m_nIdle = 0;
};

// What the game did on its way, as its trace listener reports it: a picture
// of the main view (its name, without folder and extension), a card (its
// picture and kind), music (its name without ".ogg", "" for off), a panel
// shown (its name, see PanelName) or the message panel made ready for a
// scene of heroine `number`.
struct RoadEvent {
    enum Kind { kPicture, kCard, kMusic, kPanel, kReset };
    Kind kind;
    std::string name;
    int number = 0;
    bool operator==(const RoadEvent&) const = default;
};

// One state the driver entered, with the day, heroine and visit count it
// entered it with and what happened until it entered the next one.
struct RoadEntry {
    int day;
    int step;
    int heroine;
    int visit;
    std::vector<RoadEvent> events;
};

// The name of one of the document's panels ("?" for none of them).
inline std::string PanelName(const CVoskDoc& doc, const CPanelDlg* panel) {
    const std::pair<const CPanelDlg*, const char*> panels[] = {
        {doc.m_pMessagePanel, "message"}, {doc.m_pPhotoPanel, "photo"},
        {doc.m_pProfilePanel, "profile"}, {doc.m_pTopicPanel, "topic"},
        {doc.m_pMapPanel, "map"},         {doc.m_pJournalPanel, "journal"},
        {doc.m_pIndexPanel, "index"},     {doc.m_pGuidePanel, "guide"},
        {doc.m_pCommandPanel, "command"}, {doc.m_pAlbumPanel, "album"},
        {doc.m_pBellPanel, "bell"},       {doc.m_pAnnouncePanel, "announce"},
        {doc.m_pAnswerPanel, "answer"},   {doc.m_pLeavePanel, "leave"},
        {doc.m_pDatePanel, "date"}};
    for (const auto& [pointer, name] : panels)
        if (pointer == panel)
            return name;
    return "?";
}

// A file name without its folders (either separator) and extension.
inline std::string BareName(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Plays a game by answering its panels and records the road it takes. Step()
// is one idle pass followed by at most one click. While a player lives it is
// the game's trace listener.
class Player : public CScenarioTrace {
public:
    // Passes without a change of state or day after which a game counts as
    // stuck: ten times the longest stretch a whole game of the demo story
    // spends in one state, and a few seconds of play.
    static constexpr long kStallLimit = 5'000;

    Player(Game& game, Rules rules, uint32_t seed)
        : m_game(game), m_rules(std::move(rules)), m_rng(seed) {
        const CVoskDoc& doc = *m_game.Doc();
        m_road.push_back({doc.m_nDay, doc.m_nStep, doc.m_nHeroine, doc.m_nVisit, {}});
        scenario::SetTrace(this);
    }
    ~Player() override {
        if (scenario::Trace() == this) // a player made after this one listens now
            scenario::SetTrace(nullptr);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Plays until the ending screen has shown its last step; false when the
    // game got stuck (Stuck() says where) or the pass budget ran out.
    bool PlayToEnd(long budget = 2'000'000) {
        return PlayUntil(
            [](const CVoskDoc& doc) {
                return doc.m_nMode == kModeEnding && doc.m_pEnding &&
                       doc.m_pEnding->GetStep() == CEndingSequence::kFinished;
            },
            budget);
    }

    // Plays until pred holds (checked before every pass); false when the game
    // got stuck or the budget ran out first.
    bool PlayUntil(const std::function<bool(const CVoskDoc&)>& pred, long budget = 200'000) {
        for (long pass = 0; pass < budget; ++pass) {
            if (pred(*m_game.Doc()))
                return true;
            Step();
            if (m_nStill > kStallLimit)
                return false;
        }
        return pred(*m_game.Doc());
    }

    void Step() {
        CVoskDoc& doc = *m_game.Doc();
        const std::size_t entries = m_road.size();
        const int day = doc.m_nDay;
        m_game.Idle();
        m_nStill = m_road.size() == entries && doc.m_nDay == day ? m_nStill + 1 : 0;
        Answer(doc);
    }

    // Where the game stood when it made no progress: empty while it moves.
    std::string Stuck() const {
        if (m_nStill <= kStallLimit)
            return {};
        const RoadEntry& last = m_road.back();
        return "no progress in " + std::to_string(m_nStill) + " passes: state " +
               std::to_string(last.step) + " on day " + std::to_string(last.day);
    }

    // Every state entered so far, the first being the one the game stood in
    // when the player began.
    const std::vector<RoadEntry>& Road() const { return m_road; }
    int Clicks() const { return m_nClicks; }

    void StateEntered(int day, int step) override {
        const CVoskDoc& doc = *m_game.Doc();
        m_road.push_back({day, step, doc.m_nHeroine, doc.m_nVisit, {}});
    }
    void PictureShown(const std::string& path) override {
        Record(RoadEvent::kPicture, BareName(path));
    }
    void CardShown(const std::string& picture, int kind) override {
        Record(RoadEvent::kCard, picture, kind);
    }
    void MusicRequested(const std::string& name) override {
        Record(RoadEvent::kMusic, BareName(name));
    }
    void PanelShown(const CPanelDlg& panel) override {
        Record(RoadEvent::kPanel, PanelName(*m_game.Doc(), &panel));
    }
    void MessageReset(int heroine) override { Record(RoadEvent::kReset, "", heroine); }

    // A press and a release of the left button at a point of a panel.
    void Click(CPanelDlg* panel, const wxPoint& point) {
        panel->OnLButtonDown(point);
        panel->OnLButtonUp(point);
        ++m_nClicks;
    }

private:
    static bool Up(const CPanelDlg* panel) { return panel && panel->IsShown(); }

    void Record(RoadEvent::Kind kind, std::string name, int number = 0) {
        m_road.back().events.push_back({kind, std::move(name), number});
    }

    void Answer(CVoskDoc& doc) {
        if (Up(doc.m_pAnnouncePanel) && !doc.m_pAnnouncePanel->IsDone()) {
            Click(doc.m_pAnnouncePanel, kCardOk);
        } else if (Up(doc.m_pDatePanel) && !doc.m_pDatePanel->IsDone()) {
            Click(doc.m_pDatePanel, kDateOk);
        } else if (Up(doc.m_pBellPanel) && !doc.m_pBellPanel->IsDone()) {
            Click(doc.m_pBellPanel,
                  doc.m_pBellPanel->IsExpanded() ? kBellOkOpen : kBellOkCollapsed);
        } else if (Up(doc.m_pAnswerPanel) && !doc.m_pAnswerPanel->HasAnswer()) {
            Click(doc.m_pAnswerPanel, kAnswerRows[Clamp(m_rules.answer(doc, m_rng))]);
        } else if (Up(doc.m_pTopicPanel) && !doc.m_pTopicPanel->HasResult()) {
            Click(doc.m_pTopicPanel, kTopicRows[Clamp(m_rules.topic(doc, m_rng))]);
        } else if (Up(doc.m_pLeavePanel) && !doc.m_pLeavePanel->HasResult()) {
            const bool right = !doc.m_pLeavePanel->IsThirdDisabled();
            Click(doc.m_pLeavePanel, kLeaveButtons[Clamp(m_rules.leave(doc, right, m_rng))]);
        } else if (Up(doc.m_pAlbumPanel) && !doc.m_pAlbumPanel->IsCloseRequested()) {
            Click(doc.m_pAlbumPanel, kAlbumClose);
        } else if (Up(doc.m_pCommandPanel) && !doc.m_pCommandPanel->HasResult()) {
            const bool visit = !VisitedToday(doc, doc.m_nHeroine) &&
                               doc.m_pIndexPanel->IsOpen(doc.m_nHeroine, doc.m_nDay);
            const int command = Clamp(m_rules.command(doc, visit, m_bAlbumSeen, m_rng));
            m_bAlbumSeen = m_bAlbumSeen || command == 1;
            Click(doc.m_pCommandPanel, kCommandButtons[command]);
        } else if (Up(doc.m_pIndexPanel) && !doc.m_pIndexPanel->HasChoice()) {
            m_bAlbumSeen = false;
            const int h = m_rules.heroine(doc, m_rng);
            const wxPoint corner = kIndexButtons[h >= 0 && h < kHeroines ? h : 0];
            Click(doc.m_pIndexPanel, corner + wxPoint(50, 11));
        } else if (Up(doc.m_pMessagePanel) && doc.m_pMessagePanel->GetState() == 2) {
            Click(doc.m_pMessagePanel, kMessageBody);
        }
    }

    static int Clamp(int choice) { return choice < 0 ? 0 : choice > 2 ? 2 : choice; }

    Game& m_game;
    Rules m_rules;
    std::mt19937 m_rng;
    bool m_bAlbumSeen = false;
    std::vector<RoadEntry> m_road;
    long m_nStill = 0; // passes since the state or the day last changed
    int m_nClicks = 0;
};

} // namespace autoplay
