// The script commands on a document made without any window: argument forms,
// number readings, the branch rule and its cases, score and day flags, date
// appointments, time-of-day cards, CG marking and the voice cues.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CgRecord.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "core/script/CommandArgs.h"
#include "media/ArchiveWriter.h"
#include "media/DataFolder.h"
#include "media/Sound.h"
#include "platform/CodePage.h"
#include "res/AlbumTables.h"
#include "res/Cast.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/NullSoundTest.h"
#include "tests/support/OggBuilder.h"

namespace {

namespace fs = std::filesystem;

std::string J(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value();
}

// ----------------------------------------------------------------------------
// Argument forms and number readings.

struct FormCase {
    const char* line;
    const char* argument;
};

TEST(CommandArgs, FormWCutsThroughTheWordAndTheFirstFullWidthSpace) {
    const std::string word = J("□ＣＧＭ");
    const FormCase cases[] = {
        {"□ＣＧＭ　LVCG0312", "LVCG0312"},
        {"□ＣＧＭ LVCG0312", "LVCG0312"},
        {"前置き□ＣＧＭ  名前　LVCG0312", "LVCG0312"}, // word anywhere; first space cut
        {"□ＣＧＭLVCG", "LVCG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(script::ArgumentAfterWord(J(c.line), word), J(c.argument)) << c.line;
}

TEST(CommandArgs, FormMKeepsInnerFullWidthSpaces) {
    const std::string word = J("□ＭＡＰ");
    const FormCase cases[] = {
        {"□ＭＡＰ　Ｃ ３", "Ｃ ３"},
        {"□ＭＡＰ　　Ａ　１", "　Ａ　１"}, // only the first leading space goes
        {"□ＭＡＰ  Ｂ　２", "Ｂ　２"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(script::ArgumentAfterWordKeepSpaces(J(c.line), word), J(c.argument)) << c.line;
}

TEST(CommandArgs, FormLDropsTheFirstEightBytes) {
    const FormCase cases[] = {
        {"□ＳＫＰ　名前　A01", "名前　A01"}, // only through the first full-width space
        {"□ＡＤＤ 5", "5"},
        {"□ＡＤＤ　1a2", "1a2"},
        {"□ＡＤ", ""}, // shorter than a word
    };
    for (const auto& c : cases)
        EXPECT_EQ(script::ArgumentAfterHead(J(c.line)), J(c.argument)) << c.line;
}

TEST(CommandArgs, FormSStartsAtTheFirstSpaceOfEitherWidth) {
    struct Case {
        const char* line;
        bool has;
        const char* argument;
    };
    const Case cases[] = {
        {"□ＶＳＴ", false, ""},
        {"□ＶＳＴ ", true, ""},
        {"□ＶＳＴ　１２３", true, "１２３"},
        {"□ＶＳＴ 123", true, "123"},
        {"□ＶＳＴ　　 123", true, " 123"}, // ASCII trim first, then every full-width space
        {"□ＶＳＴ x　y", true, "x　y"},
    };
    for (const auto& c : cases) {
        std::string argument = "unchanged";
        EXPECT_EQ(script::ArgumentAfterSpace(J(c.line), argument), c.has) << c.line;
        if (c.has) {
            EXPECT_EQ(argument, J(c.argument)) << c.line;
        }
    }
}

TEST(CommandArgs, NumberReadings) {
    EXPECT_EQ(script::AsciiNumber(J("５")), 0);
    EXPECT_EQ(script::AsciiNumber("5"), 5);
    EXPECT_EQ(script::AsciiNumber("1a2"), 12);
    EXPECT_EQ(script::AsciiNumber(""), 0);
    EXPECT_EQ(script::AsciiNumber("99999999999999"), INT_MAX);

    EXPECT_EQ(script::VoiceNumberText(J("１２３")), "123");
    EXPECT_EQ(script::VoiceNumberText(J("a１b２")), "12");
    EXPECT_EQ(script::VoiceNumberText("0012ab"), "0012ab");
}

TEST(CommandArgs, CgNumberNeedsPageAndNumberDigits) {
    EXPECT_EQ(script::CgNumberOfName("LVCG0312"), 12);
    EXPECT_EQ(script::CgNumberOfName("LVCG0300"), 0);
    EXPECT_EQ(script::CgNumberOfName("LVCG"), -1);
    EXPECT_EQ(script::CgNumberOfName("LVCG03"), -1);
    EXPECT_EQ(script::CgNumberOfName("LVCGabcd"), -1);
    EXPECT_EQ(script::CgNumberOfName("BGRND001"), -1);
    EXPECT_EQ(script::AlbumSlotOf(0, 16), 16);
    EXPECT_EQ(script::AlbumSlotOf(2, 16), 18);
    EXPECT_EQ(script::AlbumSlotOf(0, 26), -1);
    EXPECT_EQ(script::AlbumSlotOf(12, 0), -1);
    EXPECT_EQ(script::AlbumSlotOf(-1, 0), -1);
}

TEST(CommandArgs, SaturatingAddNeverOverflows) {
    EXPECT_EQ(script::SaturatingAdd(10, 5), 15);
    EXPECT_EQ(script::SaturatingAdd(INT_MAX - 1, 5), INT_MAX);
    EXPECT_EQ(script::SaturatingAdd(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(script::SaturatingAdd(INT_MIN + 1, -5), INT_MIN);
}

// ----------------------------------------------------------------------------
// The handlers on a document.

class ScriptCommandsTest : public vlmtest::NullSoundTest {
protected:
    void SetUp() override {
        NullSoundTest::SetUp();
        WriteVoiceArchive();
        m_oldData = GetDataPath();
        SetDataPath(m_data.Path().string() + "/");
        m_doc = std::make_unique<CVoskDoc>();
    }
    void TearDown() override {
        m_doc.reset();
        SetDataPath(m_oldData);
        NullSoundTest::TearDown();
    }

    void WriteVoiceArchive() {
        const std::string clip = vlmtest::EncodeSineOgg(22050, 1, 2205);
        fs::create_directories(m_data.Path() / "Voice");
        ArchiveWriter voices;
        voices.Add("EV000012.ogg", clip);
        voices.Write(
            (m_data.Path() / "Voice" / (std::string(cast::kCharacters[0].voiceFolder) + ".ARC"))
                .string());
    }

    // The current heroine's script: the given lines (UTF-8), a label line
    // for each case 00..02 of prefix "A" and the end line; the cursor on the
    // first line.
    void Script(const std::vector<std::string>& lines) {
        CScriptList& list = m_doc->m_scripts[m_doc->m_nHeroine];
        list.RemoveAll();
        for (const auto& l : lines)
            list.AddTail(J(l.c_str()));
        list.AddTail(J("□ＥＸＴ"));
        list.Rewind();
    }
    std::string Cursor() const { return m_doc->m_scripts[m_doc->m_nHeroine].CurrentLine(); }

    // Runs handler on the cursor line once.
    void Run(void (CVoskDoc::*handler)(std::string&)) {
        std::string line = Cursor();
        (m_doc.get()->*handler)(line);
    }
    // A branching command followed by the branch line of prefix "A" and the
    // labels A00..A02; the label line it lands on ("" for none reached).
    std::string BranchOf(const char* command, void (CVoskDoc::*handler)(std::string&)) {
        Script({command, "□ＢＲＡ　A", "after", "□ＬＢＬ　A00", "□ＬＢＬ　A01", "□ＬＢＬ　A02"});
        Run(handler);
        return Cursor();
    }

    std::string m_oldData;
    std::unique_ptr<CVoskDoc> m_doc;
};

TEST_F(ScriptCommandsTest, AddScoreReadsAsciiDigitsOnly) {
    struct Case {
        const char* line;
        int before;
        int after;
    };
    const Case cases[] = {
        {"□ＡＤＤ　５", 3, 3},
        {"□ＡＤＤ　5", 3, 8},
        {"□ＡＤＤ　1a2", 3, 15},
        {"□ＡＤＤ", 3, 3},
        {"□ＡＤＤ　99999999999", 3, INT_MAX},          // a number past INT_MAX
        {"□ＡＤＤ　2147483647", INT_MAX - 1, INT_MAX}, // a sum past INT_MAX
    };
    m_doc->m_nHeroine = 4;
    for (const auto& c : cases) {
        Script({c.line, "next"});
        m_doc->m_score[4] = c.before;
        Run(&CVoskDoc::CmdAddScore);
        EXPECT_EQ(m_doc->m_score[4], c.after) << c.line;
        EXPECT_EQ(Cursor(), "next") << c.line;
    }
    for (int h = 0; h < kHeroines; ++h)
        if (h != 4) {
            EXPECT_EQ(m_doc->m_score[h], 0);
        }
}

TEST_F(ScriptCommandsTest, BranchRuleJumpsToPrefixAndCase) {
    m_doc->m_nVisit = 3;
    EXPECT_EQ(BranchOf("□ＳＴＧ", &CVoskDoc::CmdBranchVisit), J("□ＬＢＬ　A02"));
    // A prefix after ASCII white space; the label line's name is the whole prefix.
    Script({"□ＳＴＧ", "□ＢＲＡ \tB", "□ＬＢＬ　A02", "□ＬＢＬ　B02"});
    Run(&CVoskDoc::CmdBranchVisit);
    EXPECT_EQ(Cursor(), J("□ＬＢＬ　B02"));
}

TEST_F(ScriptCommandsTest, BranchRuleWithoutLabelOrBranchLine) {
    m_doc->m_nVisit = 2;
    // Missing label: the cursor rests on the branch line, skipped next.
    Script({"□ＳＴＧ", "□ＢＲＡ　A", "after", "□ＬＢＬ　A00", "□ＬＢＬ　A02"});
    Run(&CVoskDoc::CmdBranchVisit);
    EXPECT_EQ(Cursor(), J("□ＢＲＡ　A"));
    // No branch line: passed over, the next line runs.
    Script({"□ＳＴＧ", "after", "□ＬＢＬ　A01"});
    Run(&CVoskDoc::CmdBranchVisit);
    EXPECT_EQ(Cursor(), "after");
    // A branching command as the last line before the end.
    Script({"□ＳＴＧ"});
    Run(&CVoskDoc::CmdBranchVisit);
    EXPECT_EQ(Cursor(), J("□ＥＸＴ"));
}

TEST_F(ScriptCommandsTest, VisitCases) {
    const std::pair<int, const char*> cases[] = {
        {0, "□ＬＢＬ　A00"}, {1, "□ＬＢＬ　A00"}, {2, "□ＬＢＬ　A01"},
        {3, "□ＬＢＬ　A02"}, {4, "□ＬＢＬ　A00"},
    };
    for (const auto& [visit, label] : cases) {
        m_doc->m_nVisit = visit;
        EXPECT_EQ(BranchOf("□ＳＴＧ", &CVoskDoc::CmdBranchVisit), J(label)) << visit;
    }
}

TEST_F(ScriptCommandsTest, ScoreCases) {
    m_doc->m_nHeroine = 7;
    const std::pair<int, const char*> cases[] = {{29, "□ＬＢＬ　A00"},
                                                 {30, "□ＬＢＬ　A01"},
                                                 {31, "□ＬＢＬ　A02"},
                                                 {INT_MAX, "□ＬＢＬ　A02"}};
    for (const auto& [score, label] : cases) {
        m_doc->m_score[7] = score;
        EXPECT_EQ(BranchOf("□ＣＭＰ　30", &CVoskDoc::CmdBranchScore), J(label)) << score;
    }
}

TEST_F(ScriptCommandsTest, WeekendCases) {
    struct Case {
        int day;
        int bookedA; // -1 for none
        int bookedB;
        const char* label;
    };
    const Case cases[] = {
        {5, -1, -1, "□ＬＢＬ　A02"},  {5, 6, -1, "□ＬＢＬ　A01"},   {5, 5, -1, "□ＬＢＬ　A00"},
        {5, 5, 6, "□ＬＢＬ　A00"},    {5, 12, 13, "□ＬＢＬ　A02"}, // days 5 and 6 only
        {6, 5, 6, "□ＬＢＬ　A02"},    {6, 13, -1, "□ＬＢＬ　A01"}, // day 6 looks at 12 and 13
        {6, 12, -1, "□ＬＢＬ　A00"},  {0, 5, -1, "□ＬＢＬ　A00"},   {13, 19, -1, "□ＬＢＬ　A00"},
        {20, 27, -1, "□ＬＢＬ　A01"}, {27, 26, 27, "□ＬＢＬ　A00"},
    };
    for (const auto& c : cases) {
        for (auto& row : m_doc->m_dayFlags)
            for (int& flags : row)
                flags = 0;
        // Another heroine's outing books the day too; other bits do not.
        if (c.bookedA >= 0)
            m_doc->m_dayFlags[9][c.bookedA] = 0x08;
        if (c.bookedB >= 0)
            m_doc->m_dayFlags[2][c.bookedB] = 0x08 | 0x02;
        m_doc->m_dayFlags[0][5] |= 0xF7; // every bit but 0x08
        m_doc->m_nDay = c.day;
        EXPECT_EQ(BranchOf("□ＤＣＫ", &CVoskDoc::CmdBranchWeekend), J(c.label))
            << c.day << " " << c.bookedA << " " << c.bookedB;
    }
}

TEST_F(ScriptCommandsTest, YesterdayCases) {
    m_doc->m_nHeroine = 1;
    struct Case {
        int day;
        int flags; // of day - 1
        const char* at;
    };
    const Case cases[] = {
        {0, 0xC0, "□ＢＲＡ　A"}, // no yesterday: passed over, branch line next
        {3, 0x00, "□ＬＢＬ　A00"}, {3, 0x80, "□ＬＢＬ　A01"},
        {3, 0xC0, "□ＬＢＬ　A02"}, {27, 0x40, "□ＬＢＬ　A02"},
    };
    for (const auto& c : cases) {
        for (int& flags : m_doc->m_dayFlags[1])
            flags = 0;
        if (c.day > 0)
            m_doc->m_dayFlags[1][c.day - 1] = c.flags;
        m_doc->m_dayFlags[1][c.day] = 0xC0; // today's flags do not count
        m_doc->m_nDay = c.day;
        EXPECT_EQ(BranchOf("□ＰＳＴ", &CVoskDoc::CmdBranchYesterday), J(c.at)) << c.day;
    }
}

TEST_F(ScriptCommandsTest, SkipJumpsOrContinues) {
    Script({"□ＳＫＰ　B01", "after", "□ＬＢＬ　B01"});
    Run(&CVoskDoc::CmdSkip);
    EXPECT_EQ(Cursor(), J("□ＬＢＬ　B01"));
    Script({"□ＳＫＰ　B09", "after", "□ＬＢＬ　B01"});
    Run(&CVoskDoc::CmdSkip);
    EXPECT_EQ(Cursor(), "after");
}

TEST_F(ScriptCommandsTest, FlagCommandsMarkTodayOfTheCurrentHeroine) {
    m_doc->m_nHeroine = 11;
    m_doc->m_nDay = 27;
    Script({"□ＷＬＫ", "□ＭＮＧ", "□ＫＳＴ", "next"});
    Run(&CVoskDoc::CmdFlagWalk);
    Run(&CVoskDoc::CmdFlagMng);
    Run(&CVoskDoc::CmdFlagKst);
    EXPECT_EQ(Cursor(), "next");
    EXPECT_EQ(m_doc->m_dayFlags[11][27], 0x08 | 0x04 | 0x01);
    EXPECT_EQ(m_doc->m_dayStart.m_dayFlags[11][27], 0); // only the live array
}

TEST_F(ScriptCommandsTest, FlagCommandsOnADayOutsideTheCalendarMarkNothing) {
    // A heroine in the middle of the table: one day past either end of her
    // row is a day of her neighbour's, so a mark there would show.
    using Command = void (CVoskDoc::*)(std::string&);
    const std::pair<const char*, Command> commands[] = {{"□ＷＬＫ", &CVoskDoc::CmdFlagWalk},
                                                        {"□ＭＮＧ", &CVoskDoc::CmdFlagMng},
                                                        {"□ＫＳＴ", &CVoskDoc::CmdFlagKst}};
    m_doc->m_nHeroine = 6;
    for (const auto& [word, command] : commands) {
        for (const int day : {-1, kDays}) {
            m_doc->m_nDay = day;
            Script({word, "next"});
            Run(command);
            EXPECT_EQ(Cursor(), "next") << word << " day " << day;
            for (int h = 0; h < kHeroines; ++h)
                for (int d = 0; d < kDays; ++d)
                    ASSERT_EQ(m_doc->m_dayFlags[h][d], 0)
                        << word << " on day " << day << " marked heroine " << h << " day " << d;
        }
    }
}

TEST_F(ScriptCommandsTest, DateBooksAppointmentsAndTheEndingHeroine) {
    m_doc->m_nHeroine = 6;
    m_doc->m_nDay = 2;
    const std::pair<const char*, int> appointments[] = {{"□ＤＴＥ　1", 5},
                                                        {"□ＤＴＥ　2", 6},
                                                        {"□ＤＴＥ　3", 13},
                                                        {"□ＤＴＥ　4", 20},
                                                        {"□ＤＴＥ　5", 26}};
    for (const auto& [line, day] : appointments) {
        Script({line, "next"});
        Run(&CVoskDoc::CmdDate); // books and puts the card up
        EXPECT_EQ(m_doc->m_dayFlags[6][day], 0x0A) << line;
        EXPECT_EQ(m_doc->m_cmdState.GetState(), 1) << line;
        EXPECT_EQ(Cursor(), J(line));
        Run(&CVoskDoc::CmdDate); // the card closes
        EXPECT_EQ(m_doc->m_cmdState.GetState(), 2) << line;
        EXPECT_EQ(Cursor(), J(line));
        Run(&CVoskDoc::CmdDate);
        EXPECT_EQ(m_doc->m_cmdState.GetState(), 0) << line;
        EXPECT_EQ(Cursor(), "next") << line;
    }
    EXPECT_EQ(m_doc->m_nEndingHeroine, -1);

    int bookedBefore[kDays];
    std::copy(std::begin(m_doc->m_dayFlags[6]), std::end(m_doc->m_dayFlags[6]), bookedBefore);
    Script({"□ＤＴＥ　6", "next"});
    Run(&CVoskDoc::CmdDate);
    EXPECT_EQ(m_doc->m_nEndingHeroine, 6);
    EXPECT_EQ(m_doc->m_cmdState.GetState(), 1);
    EXPECT_TRUE(std::equal(std::begin(bookedBefore), std::end(bookedBefore),
                           std::begin(m_doc->m_dayFlags[6])));
}

TEST_F(ScriptCommandsTest, DateOutsideOneToSixOnlyMovesOn) {
    m_doc->m_nHeroine = 3;
    for (const char* line : {"□ＤＴＥ　7", "□ＤＴＥ　0", "□ＤＴＥ", "□ＤＴＥ　９",
                             "□ＤＴＥ　99999999999", "□ＤＴＥ　11"}) {
        Script({line, "next"});
        Run(&CVoskDoc::CmdDate);
        EXPECT_EQ(Cursor(), "next") << line;
        EXPECT_EQ(m_doc->m_cmdState.GetState(), 0) << line;
    }
    EXPECT_EQ(m_doc->m_nEndingHeroine, -1);
    for (const auto& row : m_doc->m_dayFlags)
        for (int flags : row)
            EXPECT_EQ(flags, 0);
}

TEST_F(ScriptCommandsTest, TimeCardsWaitThenStartTheirMusic) {
    struct Case {
        void (CVoskDoc::*handler)(std::string&);
        const char* line;
        const char* whileUp;
        const char* after;
    };
    const Case cases[] = {
        {&CVoskDoc::CmdAfterCard, "□ＡＦＴ", "BGM_07.ogg", "BGM_12.ogg"}, // music unchanged
        {&CVoskDoc::CmdEveningCard, "□ＥＶＧ", "BGM_03.ogg", "BGM_11.ogg"},
        {&CVoskDoc::CmdEveningCard, "□ＥＶＨ", "BGM_03.ogg", "BGM_11.ogg"},
        {&CVoskDoc::CmdMidnightCard, "□ＭＩＤ", "BGM_03.ogg", "BGM_13.ogg"},
        {&CVoskDoc::CmdMidnightCard, "□ＭＩＨ", "BGM_03.ogg", "BGM_13.ogg"},
    };
    for (const auto& c : cases) {
        m_doc->PlayMusic("BGM_07.ogg", true);
        Script({c.line, "next"});
        Run(c.handler);
        EXPECT_EQ(m_doc->m_cmdState.GetState(), 1) << c.line;
        EXPECT_EQ(Cursor(), J(c.line));
        EXPECT_EQ(m_doc->m_strMusic, c.whileUp) << c.line;
        Run(c.handler);
        EXPECT_EQ(m_doc->m_cmdState.GetState(), 0) << c.line;
        EXPECT_EQ(Cursor(), "next") << c.line;
        EXPECT_EQ(m_doc->m_strMusic, c.after) << c.line;
    }
}

TEST_F(ScriptCommandsTest, ShowCgMarksTheCurrentHeroinesSlotAndRecordsThePicture) {
    m_doc->m_nHeroine = 2;
    // Page 0, number 16: slot 18 of heroine 2's row (slot 16 in page 0's).
    Script({"□ＣＧＭ　LVCG0016", "next"});
    Run(&CVoskDoc::CmdShowCg);
    EXPECT_EQ(Cursor(), "next");
    EXPECT_EQ(m_doc->m_cgSeen[2][18], 1);
    EXPECT_EQ(m_doc->m_cgSeen[2][16], 0);
    EXPECT_EQ(m_doc->m_cgSeen[0][16], 0);
    EXPECT_EQ(cg::ReadRecord().value()[0], (1u << 16) | 0x80000000u); // the page the name holds
    int seen = 0;
    for (const auto& row : m_doc->m_cgSeen)
        for (int flag : row)
            seen += flag;
    EXPECT_EQ(seen, 1);
}

TEST_F(ScriptCommandsTest, ShowCgOfNoCgNumberMarksNothing) {
    m_doc->m_nHeroine = 0;
    for (const char* line : {"□ＣＧＭ　LVCG", "□ＣＧＭ　LVCG05", "□ＣＧＭ　BGRND001", "□ＣＧＭ"}) {
        Script({line, "next"});
        Run(&CVoskDoc::CmdShowCg);
        EXPECT_EQ(Cursor(), "next") << line;
    }
    // A number outside the row: recorded for the album program, no slot.
    Script({"□ＣＧＭ　LVCG0130", "next"});
    Run(&CVoskDoc::CmdShowCg);
    for (const auto& row : m_doc->m_cgSeen)
        for (int flag : row)
            EXPECT_EQ(flag, 0);
    // Only picture 30 of page 1 is in the record: none of the names above
    // wrote a picture (not even page 5 for "LVCG05").
    cg::Record expected{};
    expected[1] = (1u << 30) | 0x80000000u;
    expected[cg::kPages] = expected[1]; // the column parity of that one word
    EXPECT_EQ(cg::ReadRecord().value(), expected);
}

TEST_F(ScriptCommandsTest, VoiceStartForms) {
    struct Case {
        const char* line;
        int before;
        int after;
    };
    const Case cases[] = {
        {"□ＶＳＴ", 50, -1},
        {"□ＶＳＴ　１２３", 50, 123},
        {"□ＶＳＴ 123", 50, 123},
        {"□ＶＳＴ ", 50, 50},     // an empty text leaves the counter
        {"□ＶＳＴ　abc", 50, 0},  // no digits
        {"□ＶＳＴ　1２3", 50, 2}, // full-width digits first
        {"□ＶＳＴ　99999999999", 50, INT_MAX},
        {"□ＶＳＴ　1234567", 50, 1234567},
    };
    for (const auto& c : cases) {
        m_doc->m_nVoice = c.before;
        Script({c.line, "next"});
        Run(&CVoskDoc::CmdVoiceStart);
        EXPECT_EQ(m_doc->m_nVoice, c.after) << c.line;
        EXPECT_EQ(Cursor(), "next") << c.line;
    }
}

TEST_F(ScriptCommandsTest, PlayVoiceForms) {
    struct Case {
        const char* line;
        bool voicesOn;
        bool playingAfter;
    };
    const Case cases[] = {
        {"□ＳＥＶ　００００１２", true, true}, // starts the clip
        {"□ＳＥＶ 000012", true, true},
        {"□ＳＥＶ ", true, false},        // an empty argument stops the clip
        {"□ＳＥＶ", true, true},          // no argument: nothing
        {"□ＳＥＶ ", false, true},        // voices off: nothing
        {"□ＳＥＶ　000099", true, false}, // a missing clip cuts the previous one
    };
    for (const auto& c : cases) {
        m_doc->m_settings.m_bVoice = true;
        m_doc->PlayVoice("000012", false);
        ASSERT_TRUE(m_doc->m_pVoice);
        m_doc->m_settings.m_bVoice = c.voicesOn;
        m_doc->m_nVoice = 7;
        Script({c.line, "next"});
        Run(&CVoskDoc::CmdPlayVoice);
        EXPECT_EQ(static_cast<bool>(m_doc->m_pVoice), c.playingAfter) << c.line;
        EXPECT_EQ(m_doc->m_nVoice, 7) << c.line;
        EXPECT_EQ(Cursor(), "next") << c.line;
    }
}

TEST_F(ScriptCommandsTest, LabelsAndPanelCommandsWithoutPanelsMoveOn) {
    Script({"□ＬＢＬ　A00", "［スクリプト：朝］", "□ＣＧＳ　OBJCG000", "□ＭＡＰ　Ｃ ３",
            "□ＳＬＴ　あ：い：う：a：b：c", "□ＢＲＡ　A", "next"});
    Run(&CVoskDoc::CmdLabel);
    Run(&CVoskDoc::CmdLabel);
    Run(&CVoskDoc::CmdGuidePicture);
    Run(&CVoskDoc::CmdMapCell);
    Run(&CVoskDoc::CmdSelect); // no window to ask in
    EXPECT_EQ(Cursor(), J("□ＢＲＡ　A"));
}

} // namespace

// The view shows a picture at once: the command's picture, the card's background.
TEST_F(ScriptCommandsTest, PicturesAndCardBackgroundsReplaceTheScreen) {
    ArchiveWriter bmp;
    bmp.Add("LVCG0016.BMP", vlmtest::MakeBmp(640, 480, 24, {}, [](int, int) { return 0x123456u; }));
    bmp.Add("BGRND015.BMP", vlmtest::MakeBmp(640, 480, 24, {}, [](int, int) { return 0x654321u; }));
    bmp.Write((m_data.Path() / "Bmp.arc").string());
    CVoskView view;
    Script({"□ＣＧＭ　LVCG0016", "□ＥＶＧ", "next"});
    Run(&CVoskDoc::CmdShowCg);
    EXPECT_EQ(view.GetScreen().GetPixel(320, 240), 0x123456u);
    EXPECT_FALSE(view.IsBusy());
    Run(&CVoskDoc::CmdEveningCard);
    EXPECT_EQ(view.GetScreen().GetPixel(320, 240), 0x654321u);
    EXPECT_FALSE(view.IsBusy());
}

// A block run through the interpreter: every command reached by its line kind.
TEST_F(ScriptCommandsTest, BlockThroughTheInterpreter) {
    m_doc->m_nHeroine = 3;
    m_doc->m_nDay = 4;
    m_doc->m_nVisit = 2;
    m_doc->m_settings.m_bVoice = false;
    Script(
        {"［スクリプト：朝］", "□ＡＤＤ　30",   "□ＣＭＰ　30",  "□ＢＲＡ　C", "□ＡＤＤ　1000",
         "□ＬＢＬ　C00",       "□ＡＤＤ　1000", "□ＬＢＬ　C01", "□ＳＴＧ",    "□ＢＲＡ　V",
         "□ＬＢＬ　V01",       "□ＷＬＫ",       "□ＤＴＥ　2",   "□ＥＶＧ",    "□ＣＧＭ　LVCG0300",
         "□ＶＳＴ　000300",    "□ＳＫＰ　E",    "□ＫＳＴ",      "□ＬＢＬ　E", "□ＰＳＴ",
         "□ＢＲＡ　P",         "□ＭＮＧ",       "□ＥＸＴ",      "□ＡＤＤ　7"});
    int calls = 0;
    while (m_doc->StepScript() != 0 && calls < 200)
        ++calls;
    EXPECT_LT(calls, 200);
    EXPECT_EQ(Cursor(), J("□ＥＸＴ"));
    EXPECT_EQ(m_doc->m_score[3], 30);
    EXPECT_EQ(m_doc->m_dayFlags[3][4], 0x08 | 0x04); // no kiss: skipped over
    EXPECT_EQ(m_doc->m_dayFlags[3][6], 0x0A);
    EXPECT_EQ(m_doc->m_strMusic, "BGM_11.ogg");
    EXPECT_EQ(m_doc->m_cgSeen[3][0], 1);
    EXPECT_EQ(m_doc->m_nVoice, -1); // the end of the block resets the counter
    EXPECT_EQ(m_doc->m_cmdState.GetState(), 0);
}
