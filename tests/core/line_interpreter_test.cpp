// The line interpreter without windows: the line kinds in their order, the
// speaker and expression tables, skipped lines and the end of a block.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/VoskDoc.h"
#include "media/DataFolder.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "res/Cast.h"
#include "tests/support/TestHome.h"

namespace {

// Scripts are held in code page 932 while this source is UTF-8. A text that cannot be converted
// makes value() throw, so a bad test string stops the test instead of comparing wrongly.
std::string J(const std::string& utf8) {
    return platform::Utf8ToCp932(utf8).value();
}

class LineInterpreter : public testing::Test {
protected:
    // The profile names and the data path are set before the document is made, because its
    // constructor reads the stored settings.
    void SetUp() override {
        platform::SetRegistryKey("Kestrin");
        platform::SetProfileAppName("Velmora");
        m_savedData = GetDataPath();
        SetDataPath(m_data.Path().string() + "/");
        m_doc = std::make_unique<CVoskDoc>();
    }
    void TearDown() override {
        // The document goes first: its destructor writes the settings to the profile, which must
        // still lie in the temporary home.
        m_doc.reset();
        SetDataPath(m_savedData);
    }

    // Heroine h's script holds these lines (UTF-8), cursor on the first.
    CScriptList& Script(std::initializer_list<std::string> lines, int heroine = 0) {
        // StepScript works on the current heroine's list, so the heroine is selected together with
        // filling her script.
        m_doc->m_nHeroine = heroine;
        CScriptList& list = m_doc->m_scripts[heroine];
        list.RemoveAll();
        for (const std::string& line : lines)
            list.AddTail(J(line));
        list.Rewind();
        return list;
    }

    vlmtest::ScopedTestHome m_home;
    vlmtest::ScopedTempDir m_data;
    std::string m_savedData;
    std::unique_ptr<CVoskDoc> m_doc;
};

// A text and the number expected for it: a line kind in one test, an expression class in another.
struct KindCase {
    const char* line;
    int code;
};

TEST_F(LineInterpreter, ClassifyLineTestsTheKindsInTheirOrder) {
    // The result is the code of the first matching row, or -1 for a line of no known kind. Several
    // words share a code, such as the two that give 17 and the two that give 18.
    const KindCase cases[] = {
        {"［スクリプト：VISIT0］", 6}, // a header, though it holds "［"
        {"［春香：笑顔］", 0},
        {"［健吾］□ＥＸＴ", 0}, // any line with "［" is a text line
        {"□ＡＣＴ　１２　ＯＮ", 1},
        {"□ＣＧＭ　LVCG0000", 2},
        {"□ＣＧＳ　OBJCG000", 3},
        {"□ＭＡＰ　Ｃ ３", 4},
        {"□ＳＬＴ　a：b：c：d：e：f", 5},
        {"□ＳＴＧ", 9},
        {"□ＳＫＰ　V0END", 8},
        {"□ＬＢＬ　V0A00", 6},
        {"□ＡＤＤ　5", 10},
        {"□ＷＬＫ", 11},
        {"□ＭＮＧ", 12},
        {"□ＫＳＴ", 13},
        {"□ＣＭＰ　30", 14},
        {"□ＤＴＥ", 15},
        {"□ＡＦＴ", 16},
        {"□ＥＶＧ", 17},
        {"□ＥＶＨ", 17},
        {"□ＭＩＤ", 18},
        {"□ＭＩＨ", 18},
        {"□ＤＣＫ", 19},
        {"□ＰＳＴ", 20},
        {"□ＳＥＶ　000012", 21},
        {"□ＶＳＴ　000000", 22},
        {"□ＥＸＴ", 23},
        {"  trailing □ＥＸＴ words", 23}, // a word counts wherever it stands
        {"□ＡＤＤ □ＡＣＴ", 1},           // the earlier row of the table wins
        {"□ＳＫＰ □ＳＴＧ", 9},
        {"□ＢＲＡ　V0A", -1},
        {"◆前編", -1},
        {"□ＲＥＭ　note", -1},
        {"plain English text", -1},
        {"", -1},
    };
    for (const KindCase& c : cases)
        EXPECT_EQ(m_doc->ClassifyLine(J(c.line)), c.code) << c.line;
}

TEST_F(LineInterpreter, ClassifyLineNeverMatchesOnATrailByte) {
    // "□ＥＸＴ" starts with 81 A0; here 0x81 is the trail byte of 88 81, so
    // the word's bytes are there but not as characters.
    const std::string line = std::string("\x88\x81") + "\xA0\x82\x64\x82\x77\x82\x73";
    // A plain byte search would find 81 A0 82 64 82 77 82 73 and answer 23. Stepping by characters
    // takes 88 81 as one, so the search never starts at the 81.
    EXPECT_EQ(m_doc->ClassifyLine(line), -1);
}

TEST_F(LineInterpreter, SpeakerIndexTakesTheFirstNameOfTheCastTable) {
    for (int i = 0; i < cast::kCharacterCount; ++i)
        EXPECT_EQ(m_doc->SpeakerIndex(J(std::string(cast::kCharacters[i].givenJ) + "：笑顔")), i)
            << i;
    // Number 9 stands first in the text but 4 comes first in the table, so the answer shows that
    // the table's order decides, not the position in the line.
    const std::string two =
        std::string(cast::kCharacters[9].givenJ) + "と" + cast::kCharacters[4].givenJ;
    EXPECT_EQ(m_doc->SpeakerIndex(J(two)), 4);
    m_doc->m_nHeroine = 7;
    // A name outside the table, or no name at all, falls back to the current heroine.
    EXPECT_EQ(m_doc->SpeakerIndex(J("誰か")), 7);
    EXPECT_EQ(m_doc->SpeakerIndex(""), 7);
}

TEST_F(LineInterpreter, ExpressionClassTakesTheFirstWordOfTheTable) {
    // The word for class 1 wins over the one for class 3 in the combined row, although it comes
    // later in the text. The ASCII "H1" does not match the full-width word and gets the default 0.
    const KindCase cases[] = {
        {"通常", 0}, {"笑顔", 0},   {"怒り", 0},     {"驚き", 0},     {"真剣", 0},
        {"困り", 1}, {"悲しい", 1}, {"Ｈ１", 2},     {"はじらい", 2}, {"キス", 3},
        {"Ｈ２", 3}, {"Ｈ３", 3},   {"キス困り", 1}, {"", 0},         {"H1", 0},
    };
    for (const KindCase& c : cases)
        EXPECT_EQ(m_doc->ExpressionClass(J(std::string("名：") + c.line)), c.code) << c.line;
}

TEST_F(LineInterpreter, OtherLinesAreSkippedOnePerCallAndTheBlockEndsAtExt) {
    CScriptList& list = Script({"◆前編", "□ＲＥＭ　x", "□ＥＸＴ", "□ＲＥＭ　after"});
    // Any number but -1 will do: it shows below that the end of the block resets the voice.
    m_doc->m_nVoice = 42;
    // A return of 1 means the script goes on. An unknown line uses up one call and moves the
    // cursor by one.
    EXPECT_EQ(m_doc->StepScript(), 1);
    EXPECT_EQ(list.CurrentLine(), J("□ＲＥＭ　x"));
    EXPECT_EQ(m_doc->StepScript(), 1);
    EXPECT_EQ(m_doc->StepScript(), 0);
    EXPECT_EQ(m_doc->m_nVoice, -1);
    // Calling again at the end changes nothing, so a caller may keep polling a finished block.
    EXPECT_EQ(m_doc->StepScript(), 0);
    EXPECT_EQ(list.CurrentLine(), J("□ＥＸＴ")) << "the cursor stays on the end line";
}

TEST_F(LineInterpreter, ACursorPastTheLastLineEndsTheBlock) {
    CScriptList& list = Script({"□ＲＥＭ　only"});
    m_doc->m_nVoice = 3;
    EXPECT_EQ(m_doc->StepScript(), 1);
    // With no line left the cursor is empty, and the next call must treat that like an end line
    // instead of reading a line.
    EXPECT_FALSE(list.CurrentPos());
    EXPECT_EQ(m_doc->StepScript(), 0);
    EXPECT_EQ(m_doc->m_nVoice, -1);
}

TEST_F(LineInterpreter, ActorWithoutAMessagePanelMovesOn) {
    CScriptList& list = Script({"□ＡＣＴ　０３　ＯＮ", "□ＥＸＴ"});
    // The line is used up even though there is no panel to show the actor on; otherwise the script
    // would stay on it forever.
    EXPECT_EQ(m_doc->StepScript(), 1);
    EXPECT_EQ(list.CurrentLine(), J("□ＥＸＴ"));
    EXPECT_EQ(m_doc->m_pMessagePanel, nullptr) << "no main window, no panels";
}

TEST_F(LineInterpreter, ATextLineWithoutAnyWindowIsPassedOver) {
    CScriptList& list = Script({"［春香］", "日本語", "English", "□ＥＸＴ"});
    m_doc->m_nVoice = 5;
    // Even with voices switched off the number goes from 5 to 6. If it stood still, switching them
    // on later would play the wrong line.
    m_doc->m_settings.m_bVoice = false;
    EXPECT_EQ(m_doc->StepScript(), 1);
    // One call passes only the speaker line. The Japanese and English lines below it are left for
    // later calls.
    EXPECT_EQ(list.CurrentLine(), J("日本語"));
    EXPECT_EQ(m_doc->m_nVoice, 6) << "the numbering stays in step with the lines";
}

} // namespace
