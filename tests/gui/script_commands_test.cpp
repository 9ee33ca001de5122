// The script commands that drive panels, on a document whose panels exist:
// the choice asked on the answer panel and answered by a click, the map and
// guide panels shown by their commands, the date card and the time-of-day
// cards closed by their OK buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "core/SaveDialogs.h"
#include "core/VoskDoc.h"
#include "media/Sound.h"
#include "panels/AnnouncePanel.h"
#include "panels/AnswerPanel.h"
#include "panels/DatePanel.h"
#include "panels/GuidePanel.h"
#include "panels/MapPanel.h"
#include "panels/MessagePanel.h"
#include "platform/CodePage.h"
#include "tests/gui/ChoicePanelTest.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"

namespace {

// Every test writes a short script into the current heroine's list and calls the command handlers
// by hand, each call standing for one pass of the driver. A handler that waits leaves the cursor
// on its line, and one that is done moves it on, so the tests read the cursor, the command state
// and the panels between calls and clicks. The picture sheets are painted so that a colour names
// the piece it belongs to, and one pixel of a finished card tells which piece was copied. Script
// text is written in UTF-8 here and converted by this function to code page 932, in which the
// lists hold it.
std::string J(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value();
}

constexpr uint32_t kCardBack = 0x404040;
constexpr uint32_t kSpecial = 0x33CC99;
constexpr uint32_t kEvening = 0x2288EE;
constexpr uint32_t kNight = 0xEE8822;

// The date card's sheet: portraits 0xA000hh, name plates 0x00A0hh, date
// strips 0x0000Bk by heroine h and kind k.
uint32_t DateSheet(int x, int y) {
    if (y < 147)
        return kCardBack;
    // Portraits are 80 by 80, three to a row. Heroine 4 is at column 1, row 1, so the point (80,
    // 227) gives 1 + 3 * 1 = 4.
    if (y < 467)
        return x < 240 ? 0xA00000u + unsigned(x / 80 + 3 * ((y - 147) / 80)) : 0;
    // Name plates are 100 by 22, two to a row, so heroine 4 has the left plate of the third row,
    // from y 511.
    if (y < 599)
        return x < 200 ? 0x00A000u + unsigned(x / 100 + 2 * ((y - 467) / 22)) : 0;
    if (y < 643)
        return 0xFFFF00;
    // The strips are 16 high and stacked in one column: kind 2 starts at y 675.
    return x < 118 ? 0x0000B0u + unsigned((y - 643) / 16) : 0;
}

// The announce card's sheet: date labels 0x00B0dd by day d, kind labels
// 0xB000kk by kind k.
uint32_t AnnounceSheet(int x, int y) {
    if (y < 135)
        return kCardBack;
    // The 28 labels run down the first column and then the second, 14 in each. Day 16 is the third
    // of the right column: 14 * 1 + 2 = 16, or 0x10 in the colour.
    if (y < 443)
        return 0x00B000u + unsigned(14 * (x / 140) + (y - 135) / 22);
    // The kinds are laid out the same way, four to a column, so kind 3 is the last one on the
    // left.
    if (y < 531)
        return x < 232 ? 0xB00000u + unsigned(4 * (x / 116) + (y - 443) / 22) : 0;
    return 0xFFFF00;
}

class ScriptCommandsPanelTest : public ::testing::Test {
protected:
    // The cards start music: on the null sound output.
    static void SetUpTestSuite() {
        g_soundManager.SetDeviceFactory(
            [](platform::SoundResult*) { return platform::SoundDevice::OpenNull(44100, true); });
    }
    void SetUp() override {
        // Written before the panels are created, so their pictures are there when they are asked
        // for. The folder holds nothing but these sheets and cards.
        m_data.WriteBmpArchive({
            {"PART_ANS.BMP", vlmtest::MakeBmp24(350, 370, [](int, int) { return 0x808080u; })},
            {"PART_DTE.BMP", vlmtest::MakeBmp24(285, 723, DateSheet)},
            {"DTE_SPCL.BMP", vlmtest::MakeBmp24(166, 80, [](int, int) { return kSpecial; })},
            {"PART_ANC.BMP", vlmtest::MakeBmp24(280, 553, AnnounceSheet)},
            {"ANC_EVEG.BMP", vlmtest::MakeBmp24(256, 64, [](int, int) { return kEvening; })},
            {"ANC_DNIT.BMP", vlmtest::MakeBmp24(256, 64, [](int, int) { return kNight; })},
        });
        // Messages are collected for the tests to compare. The hook holds a pointer to this
        // fixture and is therefore removed in TearDown.
        docio::SetMessageBox([this](const std::string& text) { m_messages.push_back(text); });
        m_main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 100), wxSize(646, 560));
        wxTheApp->SetTopWindow(m_main);
        m_main->Show();
        vlmtest::Pump(20);
        m_doc = std::make_unique<CVoskDoc>();
        m_doc->m_settings.m_bJap = false;
        m_doc->CreatePanels();
        ASSERT_NE(m_doc->m_pAnswerPanel, nullptr);
    }
    void TearDown() override {
        // The panels go first, then the document, then the main window, which stops being the top
        // window before it is destroyed. The check covers a SetUp that ended before the document
        // was made.
        if (m_doc)
            m_doc->DestroyPanels();
        m_doc.reset();
        wxTheApp->SetTopWindow(nullptr);
        m_main->Destroy();
        vlmtest::Pump(10);
        docio::SetMessageBox(nullptr);
    }

    // Replaces the list of the current heroine, so m_nHeroine has to be set before this call. The
    // added end line gives a command on the last line somewhere to move on to.
    void Script(const std::vector<const char*>& lines) {
        CScriptList& list = m_doc->m_scripts[m_doc->m_nHeroine];
        list.RemoveAll();
        for (const char* l : lines)
            list.AddTail(J(l));
        list.AddTail(J("□ＥＸＴ"));
        list.Rewind();
    }
    std::string Cursor() const { return m_doc->m_scripts[m_doc->m_nHeroine].CurrentLine(); }
    // Calls the given handler without looking at the command word, so the test must name the one
    // that fits the cursor's line. The handler gets a local copy of the line, and changes to it do
    // not reach the script.
    void Run(void (CVoskDoc::*handler)(std::string&)) {
        std::string line = Cursor();
        (m_doc.get()->*handler)(line);
    }

    vlmtest::PanelDataFolder m_data;
    wxFrame* m_main = nullptr;
    std::unique_ptr<CVoskDoc> m_doc;
    std::vector<std::string> m_messages;
};

TEST_F(ScriptCommandsPanelTest, SelectAsksThenBranchesByTheClickedRow) {
    for (int row = 0; row < 3; ++row) {
        m_doc->m_nHeroine = 5;
        // The first three fields are the Japanese answers and the last three the English ones, so
        // "Maybe" is English answer 2 and "いいえ" Japanese answer 1.
        Script({"□ＳＬＴ　はい：いいえ：たぶん：Yes：No：Maybe", "□ＢＲＡ　Q", "after",
                "□ＬＢＬ　Q00", "□ＬＢＬ　Q01", "□ＬＢＬ　Q02"});
        CAnswerPanel* panel = m_doc->m_pAnswerPanel;
        Run(&CVoskDoc::CmdSelect);
        EXPECT_TRUE(panel->IsShown());
        EXPECT_TRUE(panel->m_bActive);
        EXPECT_EQ(panel->m_aEnglish[2], "Maybe");
        EXPECT_EQ(panel->m_aJapanese[1], J("いいえ"));
        vlmtest::Pump(10);
        // Waiting: the cursor stays on the choice line, call after call.
        Run(&CVoskDoc::CmdSelect);
        Run(&CVoskDoc::CmdSelect);
        EXPECT_EQ(Cursor(), J("□ＳＬＴ　はい：いいえ：たぶん：Yes：No：Maybe"));
        // The answer rows start at y 19 and are 23 high; 5 more pixels put the click inside the
        // row. Row 2 is clicked at y 70.
        vlmtest::Click(panel, {200, 19 + 23 * row + 5});
        Run(&CVoskDoc::CmdSelect);
        const std::string labels[] = {J("□ＬＢＬ　Q00"), J("□ＬＢＬ　Q01"), J("□ＬＢＬ　Q02")};
        // The clicked row is appended to the branch name as two digits, so row 1 looks for Q01.
        // The cursor stops on the label line itself, having jumped over the branch line and
        // "after".
        EXPECT_EQ(Cursor(), labels[row]) << row;
        EXPECT_FALSE(panel->IsShown());
        EXPECT_FALSE(panel->m_bActive);
    }
}

TEST_F(ScriptCommandsPanelTest, SelectWithoutBranchLineShowsNoAnswersAndRunsTheNextLine) {
    // There is a branch line, but further down. Only the line directly after the choice counts, so
    // nothing is asked and a single call moves the cursor on by one line.
    Script({"□ＳＬＴ　はい：いいえ：たぶん：Yes：No：Maybe", "［花］", "こんにちは", "Hello",
            "□ＢＲＡ　Q", "□ＬＢＬ　Q00"});
    Run(&CVoskDoc::CmdSelect);
    EXPECT_FALSE(m_doc->m_pAnswerPanel->IsShown());
    EXPECT_FALSE(m_doc->m_pAnswerPanel->m_bActive);
    EXPECT_EQ(Cursor(), J("［花］"));
}

TEST_F(ScriptCommandsPanelTest, SelectWithMissingLabelContinuesAfterTheBranchLine) {
    Script(
        {"□ＳＬＴ　はい：いいえ：たぶん：Yes：No：Maybe", "□ＢＲＡ　Q", "after", "□ＬＢＬ　Q00"});
    Run(&CVoskDoc::CmdSelect);
    vlmtest::Pump(10);
    // The third row asks for Q02, which this script does not have. The cursor then goes no further
    // than the branch line behind the choice.
    vlmtest::Click(m_doc->m_pAnswerPanel, {200, 19 + 23 * 2 + 5});
    Run(&CVoskDoc::CmdSelect);
    EXPECT_EQ(Cursor(), J("□ＢＲＡ　Q"));
}

TEST_F(ScriptCommandsPanelTest, MapAndGuideCommandsShowTheirPanels) {
    ASSERT_NE(m_doc->m_pMapPanel, nullptr);
    ASSERT_NE(m_doc->m_pGuidePanel, nullptr);
    Script({"□ＭＡＰ　Ｂ ２", "□ＣＧＳ　OBJCG007", "next"});
    // These two commands do not wait: each finishes in one call and leaves the cursor on the next
    // line, which is where the second Run finds its own command.
    Run(&CVoskDoc::CmdMapCell);
    EXPECT_TRUE(m_doc->m_pMapPanel->IsShown());
    EXPECT_TRUE(m_doc->m_pMapPanel->IsScriptShown());
    Run(&CVoskDoc::CmdGuidePicture);
    EXPECT_TRUE(m_doc->m_pGuidePanel->IsShown());
    EXPECT_TRUE(m_doc->m_pGuidePanel->IsScriptShown());
    // The object has no text in this data folder: the guide says so.
    EXPECT_EQ(m_messages, std::vector<std::string>{"no file"});
    EXPECT_EQ(Cursor(), "next");
}

TEST_F(ScriptCommandsPanelTest, DateCardShowsTheBookedDayAndWaitsForOk) {
    m_doc->m_nHeroine = 4;
    // Three panels are put up so that the card has something to hide.
    m_doc->m_pMessagePanel->Show();
    m_doc->m_pMapPanel->ScriptShow(SW_SHOW);
    m_doc->m_pGuidePanel->ScriptShow(SW_SHOW);
    vlmtest::Pump(10); // shown a while before, as in play
    Script({"□ＤＴＥ　3", "next"});
    Run(&CVoskDoc::CmdDate);
    // The argument 3 books day 13 for this heroine. The whole byte is compared, so 0x08 and 0x02
    // are set and no other bit is.
    EXPECT_EQ(m_doc->m_dayFlags[4][13], 0x0A);
    EXPECT_FALSE(m_doc->m_pMessagePanel->IsShown());
    EXPECT_FALSE(m_doc->m_pMapPanel->IsShown());
    EXPECT_FALSE(m_doc->m_pGuidePanel->IsShown());
    CDatePanel* card = m_doc->m_pDatePanel;
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsShown());
    const wxImage back = card->GetBackImage();
    EXPECT_EQ(vlmtest::PixelAt(back, 20, 20), 0xA00004u);  // heroine 4's portrait
    EXPECT_EQ(vlmtest::PixelAt(back, 20, 120), 0x00A004u); // her name plate
    EXPECT_EQ(vlmtest::PixelAt(back, 110, 75), 0x0000B2u); // the strip of June 1
    vlmtest::Pump(10);
    // Repeated calls without a click must change nothing: the state stays 1 and the card stays up.
    for (int wait = 0; wait < 3; ++wait)
        Run(&CVoskDoc::CmdDate);
    EXPECT_EQ(m_doc->m_cmdState.GetState(), 1);
    EXPECT_TRUE(card->IsShown());
    vlmtest::Click(card, {200, 120});
    // Closing takes two calls. The first one after the click hides the card and sets state 2 with
    // the cursor still on the command; the second moves the cursor on and returns the state to 0
    // for the next command.
    Run(&CVoskDoc::CmdDate);
    EXPECT_EQ(m_doc->m_cmdState.GetState(), 2);
    EXPECT_FALSE(card->IsShown());
    EXPECT_EQ(Cursor(), J("□ＤＴＥ　3"));
    Run(&CVoskDoc::CmdDate);
    EXPECT_EQ(m_doc->m_cmdState.GetState(), 0);
    EXPECT_EQ(Cursor(), "next");
    EXPECT_FALSE(m_doc->m_pMessagePanel->IsShown()); // the next text line shows it
}

TEST_F(ScriptCommandsPanelTest, EndingChoiceShowsTheSpecialPicture) {
    m_doc->m_nHeroine = 9;
    Script({"□ＤＴＥ　6", "next"});
    Run(&CVoskDoc::CmdDate);
    // With the argument 6 the command names the current heroine as the one for the ending, and the
    // special picture appears beside her portrait.
    EXPECT_EQ(m_doc->m_nEndingHeroine, 9);
    const wxImage back = m_doc->m_pDatePanel->GetBackImage();
    EXPECT_EQ(vlmtest::PixelAt(back, 20, 20), 0xA00009u);
    EXPECT_EQ(vlmtest::PixelAt(back, 110, 20), kSpecial);
}

TEST_F(ScriptCommandsPanelTest, TimeCardsAnnounceTheirStageAndWaitForOk) {
    struct Case {
        void (CVoskDoc::*handler)(std::string&);
        const char* line;
        uint32_t picture;
        int kind;
        bool hidesPanels;
        const char* after;
    };
    // The first two cards share the evening picture, so only the kind label tells them apart. The
    // first one also leaves the other panels visible.
    const Case cases[] = {
        {&CVoskDoc::CmdAfterCard, "□ＡＦＴ", kEvening, 0, false, "BGM_12.ogg"},
        {&CVoskDoc::CmdEveningCard, "□ＥＶＧ", kEvening, 1, true, "BGM_11.ogg"},
        {&CVoskDoc::CmdMidnightCard, "□ＭＩＨ", kNight, 3, true, "BGM_13.ogg"},
    };
    // A day from the second column of the sheet, so a card that ignored the column would show the
    // label of day 2.
    m_doc->m_nDay = 16;
    for (const auto& c : cases) {
        // Put up again for every card, since an earlier one may have hidden them.
        m_doc->m_pMessagePanel->Show();
        m_doc->m_pMapPanel->ScriptShow(SW_SHOW);
        m_doc->m_pGuidePanel->ScriptShow(SW_SHOW);
        vlmtest::Pump(10);
        Script({c.line, "next"});
        Run(c.handler);
        CAnnouncePanel* card = m_doc->m_pAnnouncePanel;
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->IsShown()) << c.line;
        EXPECT_EQ(m_doc->m_pMessagePanel->IsShown(), !c.hidesPanels) << c.line;
        EXPECT_EQ(m_doc->m_pMapPanel->IsShown(), !c.hidesPanels) << c.line;
        EXPECT_EQ(m_doc->m_pGuidePanel->IsShown(), !c.hidesPanels) << c.line;
        const wxImage back = card->GetBackImage();
        EXPECT_EQ(vlmtest::PixelAt(back, 20, 20), c.picture) << c.line;
        EXPECT_EQ(vlmtest::PixelAt(back, 200, 85), 0xB00000u + unsigned(c.kind)) << c.line;
        EXPECT_EQ(vlmtest::PixelAt(back, 30, 85), 0x00B010u) << c.line; // day 16's date
        vlmtest::Pump(10);
        // A second call before the click: the card must still be waiting on its own line.
        Run(c.handler);
        EXPECT_EQ(Cursor(), J(c.line)) << c.line;
        vlmtest::Click(card, {120, 115});
        // Unlike the date card, a time card needs just one call after the click to hide itself,
        // move the cursor and reset the state.
        Run(c.handler);
        EXPECT_FALSE(card->IsShown()) << c.line;
        EXPECT_EQ(Cursor(), "next") << c.line;
        EXPECT_EQ(m_doc->m_cmdState.GetState(), 0) << c.line;
        // Checked once the card is closed, so this is the music the scene goes on with.
        EXPECT_EQ(m_doc->m_strMusic, c.after) << c.line;
    }
}

} // namespace
