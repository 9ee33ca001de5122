// The script commands: pictures, the guide and map panels, choices, branches
// and jumps, the heroine's score and day flags, date appointments and the
// ending choice, the time-of-day cards and the voice cues. Each handler runs
// with the line at the cursor of the current heroine's script and moves that
// cursor itself, or leaves it in place while it waits for the player.
#include <string>

#include "core/CgRecord.h"
#include "core/PanelSlots.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "core/script/BranchRule.h"
#include "core/script/CommandArgs.h"
#include "core/script/CommandWords.h"
#include "core/script/ScriptText.h"
#include "core/script/ScriptWords.h"
#include "media/DataFolder.h"
#include "panels/AnnouncePanel.h"
#include "panels/AnswerPanel.h"
#include "panels/DatePanel.h"
#include "panels/GuidePanel.h"
#include "panels/MapPanel.h"

namespace {

// Day-flag bits that commands set.
constexpr int kFlagKiss = 0x01;
constexpr int kFlagAppointment = 0x02;
constexpr int kFlagMng = 0x04;
constexpr int kFlagOut = 0x08;

bool IsDay(int day) {
    return day >= 0 && day < kDays;
}

// A time-of-day card: what it hides, the background it shows at once, its
// picture and kind, the music while it is up ("" leaves the music alone) and
// the music once it is closed.
struct TimeCard {
    bool hidesPanels;
    const char* background;
    const char* picture;
    int kind;
    const char* musicWhileUp;
    const char* musicAfter;
};

constexpr TimeCard kAfterCard{false, "Bmp\\BGRND016.BMP", "ANC_EVEG.BMP", 0, "", "BGM_12.ogg"};
constexpr TimeCard kEveningCard{true, "Bmp\\BGRND015.BMP", "ANC_EVEG.BMP",
                                1,    "BGM_03.ogg",        "BGM_11.ogg"};
constexpr TimeCard kMidnightCard{true, "Bmp\\BGRND002.BMP", "ANC_DNIT.BMP",
                                 3,    "BGM_03.ogg",        "BGM_13.ogg"};

// The message, guide and map panels make way for a card.
void HideCardPanels(CVoskDoc& doc) {
    doc.HidePanels(doc.GetPanel(kMessageSlot), doc.GetPanel(kGuideSlot), doc.GetPanel(kMapSlot),
                   nullptr, nullptr);
}

// Fills and shows the date card of kind for the current heroine. Without a
// date panel there is no card to wait for.
void StartDateCard(CVoskDoc& doc, int kind) {
    if (!doc.m_pDatePanel)
        return;
    doc.m_pDatePanel->ShowDate(doc.m_nHeroine, kind);
    doc.m_pDatePanel->Show();
}

// True once the date card has been closed, which hides it (at once without a
// date panel).
bool DateCardClosed(CVoskDoc& doc) {
    if (!doc.m_pDatePanel)
        return true;
    if (!doc.m_pDatePanel->IsDone())
        return false;
    doc.m_pDatePanel->Hide();
    return true;
}

// One step of a time-of-day card, by the command state: 0 puts the card up,
// 1 waits for its OK, then moves on with the card's after-music. Without an
// announce panel the card counts as closed on the next step.
void RunTimeCard(CVoskDoc& doc, const TimeCard& card) {
    CAnnouncePanel* const panel = doc.m_pAnnouncePanel;
    if (doc.m_cmdState.GetState() == 0) {
        if (card.hidesPanels)
            HideCardPanels(doc);
        if (g_pView)
            g_pView->ShowPicture(GetDataPath() + card.background);
        if (panel)
            panel->Show(card.picture, card.kind);
        if (*card.musicWhileUp)
            doc.PlayMusic(card.musicWhileUp, true);
        if (panel)
            panel->Show();
        doc.m_cmdState.SetState(1);
        return;
    }
    if (panel && !panel->IsDone())
        return;
    if (panel)
        panel->Hide();
    doc.m_cmdState.Reset();
    doc.m_scripts[doc.m_nHeroine].NextLine();
    doc.PlayMusic(card.musicAfter, true);
}

} // namespace

void CVoskDoc::CmdLabel(std::string& /*line*/) {
    m_scripts[m_nHeroine].NextLine();
}

void CVoskDoc::CmdShowCg(std::string& line) {
    const std::string record = line;
    const std::string name = script::ArgumentAfterWord(line, script::kShowCgWord);
    if (g_pView)
        g_pView->ShowPicture(GetDataPath() + "Bmp\\" + name + ".bmp");
    // A name that holds no CG number marks and records nothing.
    const int number = script::CgNumberOfName(name);
    if (number >= 0) {
        const int slot = script::AlbumSlotOf(m_nHeroine, number);
        if (slot >= 0)
            m_cgSeen[m_nHeroine][slot] = 1;
        UnlockAlbumPicture(record);
    }
    m_scripts[m_nHeroine].NextLine();
}

void CVoskDoc::CmdGuidePicture(std::string& line) {
    if (m_pGuidePanel) {
        m_pGuidePanel->ShowObject(script::ArgumentAfterWord(line, script::kGuideCgWord));
        m_pGuidePanel->ScriptShow(SW_SHOW);
    }
    m_scripts[m_nHeroine].NextLine();
}

void CVoskDoc::CmdMapCell(std::string& line) {
    if (m_pMapPanel) {
        m_pMapPanel->SetLocation(script::ArgumentAfterWordKeepSpaces(line, script::kMapWord));
        m_pMapPanel->ScriptShow(SW_SHOW);
    }
    m_scripts[m_nHeroine].NextLine();
}

void CVoskDoc::CmdSelect(std::string& line) {
    if (!m_pAnswerPanel)
        CreatePanels();
    CScriptList& script = m_scripts[m_nHeroine];
    if (!m_pAnswerPanel) { // no window to ask in: passed over
        script.NextLine();
        return;
    }
    if (m_pAnswerPanel->m_bActive) {
        if (m_pAnswerPanel->HasAnswer())
            BranchByCase(m_pAnswerPanel->TakeAnswer());
        return;
    }
    if (!script::BranchLineFollows(script)) {
        script.NextLine();
        return;
    }
    m_pAnswerPanel->SetChoices(script::ArgumentAfterWordKeepSpaces(line, script::kSelectWord) +
                               std::string(script::kColon));
    m_pAnswerPanel->Show();
}

void CVoskDoc::CmdBranchVisit(std::string& /*line*/) {
    BranchByCase(script::VisitCase(m_nVisit));
}

void CVoskDoc::CmdSkip(std::string& line) {
    CScriptList& script = m_scripts[m_nHeroine];
    script.NextLine();
    std::string label = script::ArgumentAfterHead(line);
    script.JumpToLabel(label); // a missing label continues after this line
}

void CVoskDoc::CmdAddScore(std::string& line) {
    // The number is held at INT_MAX and the sum to the int range.
    m_score[m_nHeroine] = script::SaturatingAdd(
        m_score[m_nHeroine], script::AsciiNumber(script::ArgumentAfterHead(line)));
    m_scripts[m_nHeroine].NextLine();
}

void CVoskDoc::CmdFlagWalk(std::string& /*line*/) {
    if (IsDay(m_nDay))
        m_dayFlags[m_nHeroine][m_nDay] |= kFlagOut;
    m_scripts[m_nHeroine].NextLine();
}

void CVoskDoc::CmdFlagMng(std::string& /*line*/) {
    if (IsDay(m_nDay))
        m_dayFlags[m_nHeroine][m_nDay] |= kFlagMng;
    m_scripts[m_nHeroine].NextLine();
}

void CVoskDoc::CmdFlagKst(std::string& /*line*/) {
    if (IsDay(m_nDay))
        m_dayFlags[m_nHeroine][m_nDay] |= kFlagKiss;
    m_scripts[m_nHeroine].NextLine();
}

void CVoskDoc::CmdBranchScore(std::string& line) {
    const int n = script::AsciiNumber(script::ArgumentAfterHead(line));
    BranchByCase(script::ScoreCase(m_score[m_nHeroine], n));
}

void CVoskDoc::CmdDate(std::string& line) {
    CScriptList& script = m_scripts[m_nHeroine];
    switch (m_cmdState.GetState()) {
    case 0: {
        const int n = script::AsciiNumber(script::ArgumentAfterHead(line));
        const int day = script::AppointmentDay(n);
        if (day >= 0)
            m_dayFlags[m_nHeroine][day] |= kFlagOut | kFlagAppointment;
        else if (n == 6)
            m_nEndingHeroine = m_nHeroine;
        else {
            script.NextLine();
            return;
        }
        HideCardPanels(*this);
        StartDateCard(*this, n - 1);
        m_cmdState.SetState(1);
        return;
    }
    case 1:
        if (DateCardClosed(*this))
            m_cmdState.SetState(2);
        return;
    default:
        m_cmdState.Reset();
        script.NextLine();
        return;
    }
}

void CVoskDoc::CmdAfterCard(std::string& /*line*/) {
    RunTimeCard(*this, kAfterCard);
}

void CVoskDoc::CmdEveningCard(std::string& /*line*/) {
    RunTimeCard(*this, kEveningCard);
}

void CVoskDoc::CmdMidnightCard(std::string& /*line*/) {
    RunTimeCard(*this, kMidnightCard);
}

void CVoskDoc::CmdBranchWeekend(std::string& /*line*/) {
    const int saturday = script::WeekendSaturday(m_nDay);
    const auto booked = [this](int day) {
        for (const auto& flags : m_dayFlags)
            if (flags[day] & kFlagOut)
                return true;
        return false;
    };
    BranchByCase(script::WeekendCase(booked(saturday), booked(saturday + 1)));
}

void CVoskDoc::CmdBranchYesterday(std::string& /*line*/) {
    if (m_nDay < 1 || m_nDay >= kDays) { // no yesterday: passed over
        m_scripts[m_nHeroine].NextLine();
        return;
    }
    BranchByCase(script::YesterdayCase(m_dayFlags[m_nHeroine][m_nDay - 1]));
}

void CVoskDoc::CmdPlayVoice(std::string& line) {
    std::string argument;
    if (script::ArgumentAfterSpace(line, argument) && m_settings.m_bVoice)
        PlayVoice(script::VoiceNumberText(argument), false);
    m_scripts[m_nHeroine].NextLine();
}

void CVoskDoc::CmdVoiceStart(std::string& line) {
    std::string argument;
    if (!script::ArgumentAfterSpace(line, argument)) {
        m_nVoice = -1;
    } else {
        const std::string number = script::VoiceNumberText(argument);
        if (!number.empty())
            m_nVoice = script::AsciiNumber(number); // INT_MAX at most
    }
    m_scripts[m_nHeroine].NextLine();
}
