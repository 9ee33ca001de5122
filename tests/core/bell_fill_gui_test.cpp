// The document's bell-scene filling: the lines of the bell block reach the
// bell panel's Japanese or English list by their first byte. The panel
// object needs the toolkit started, not a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/VoskDoc.h"
#include "core/script/ScriptWords.h"
#include "panels/BellPanel.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/support/ScriptWordStrings.h"
#include "tests/support/TestHome.h"

namespace {

using vlmtest::words::kEnd;

std::string Cp932(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value();
}

std::vector<std::string> Lines(const CScriptList& list) {
    return {list.GetLines().begin(), list.GetLines().end()};
}

class BellFillTest : public ::testing::Test {
protected:
    BellFillTest() {
        platform::SetRegistryKey("Kestrin");
        platform::SetProfileAppName("Velmora");
        m_doc.m_pBellPanel = new CBellPanel; // the document deletes it
        m_doc.m_nHeroine = 3;
    }

    // Heroine 3's script: the given lines, with the cursor on the line after
    // the first one (the block header), as the driver leaves it.
    void Script(const std::vector<std::string>& lines) {
        CScriptList& script = m_doc.m_scripts[3];
        for (const auto& line : lines)
            script.AddTail(line);
        script.Rewind();
        script.NextLine();
    }
    const CBellPanel& Panel() const { return *m_doc.m_pBellPanel; }

    vlmtest::ScopedTestHome m_home;
    CVoskDoc m_doc;
    const std::string m_header =
        std::string(script::kBlockHeader) + "bell" + std::string(script::kCloseBracket);
    const std::string m_jap1 = Cp932("こんばんは。");
    const std::string m_jap2 = Cp932("「また明日ね」");
};

TEST_F(BellFillTest, LinesGoToTheirListInBlockOrder) {
    Script({m_header, m_jap1, "Good evening.", m_jap2, "See you tomorrow.", kEnd, "after"});
    m_doc.FillBellPanel();
    EXPECT_EQ(Lines(Panel().GetJapaneseLines()), (std::vector<std::string>{m_jap1, m_jap2}));
    EXPECT_EQ(Lines(Panel().GetEnglishLines()),
              (std::vector<std::string>{"Good evening.", "See you tomorrow."}));
    // The end line is read but not handed over.
    EXPECT_EQ(m_doc.m_scripts[3].CurrentLine(), "after");
}

TEST_F(BellFillTest, FirstByteDecidesTheList) {
    // A half-width katakana byte (0xB1) counts as Japanese; an empty line and
    // one starting with a space are English.
    const std::string kana = "\xB1\xB2";
    Script({m_header, kana, "", " x", "\x7F", kEnd});
    m_doc.FillBellPanel();
    EXPECT_EQ(Lines(Panel().GetJapaneseLines()), (std::vector<std::string>{kana}));
    EXPECT_EQ(Lines(Panel().GetEnglishLines()), (std::vector<std::string>{"", " x", "\x7F"}));
}

TEST_F(BellFillTest, EndLineCountsWhereverItStands) {
    Script({m_header, "One.", "   " + kEnd + " trailing", "Never."});
    m_doc.FillBellPanel();
    EXPECT_EQ(Lines(Panel().GetEnglishLines()), (std::vector<std::string>{"One."}));
}

TEST_F(BellFillTest, BlockWithoutEndLineStopsAtTheScriptsEnd) {
    Script({m_header, m_jap1, "Last line of the script."});
    m_doc.FillBellPanel();
    EXPECT_EQ(Lines(Panel().GetJapaneseLines()), (std::vector<std::string>{m_jap1}));
    EXPECT_EQ(Lines(Panel().GetEnglishLines()),
              (std::vector<std::string>{"Last line of the script."}));
}

TEST_F(BellFillTest, LongBlockIsHandedOverWhole) {
    std::vector<std::string> lines{m_header};
    for (int i = 0; i < 400; ++i) {
        lines.push_back(m_jap1);
        lines.push_back("Line " + std::to_string(i));
    }
    lines.push_back(kEnd);
    Script(lines);
    m_doc.FillBellPanel();
    EXPECT_EQ(Panel().GetJapaneseLines().GetCount(), 400u);
    ASSERT_EQ(Panel().GetEnglishLines().GetCount(), 400u);
    EXPECT_EQ(Panel().GetEnglishLines().GetLines().back(), "Line 399");
}

TEST_F(BellFillTest, NothingHappensWithoutPanelOrHeroine) {
    Script({m_header, "Hello.", kEnd});
    m_doc.m_nHeroine = 12;
    m_doc.FillBellPanel();
    m_doc.m_nHeroine = -1;
    m_doc.FillBellPanel();
    EXPECT_TRUE(Panel().GetEnglishLines().IsEmpty());
    EXPECT_EQ(m_doc.m_scripts[3].CurrentLine(), "Hello.");

    delete m_doc.m_pBellPanel;
    m_doc.m_pBellPanel = nullptr;
    m_doc.m_nHeroine = 3;
    m_doc.FillBellPanel();
    EXPECT_EQ(m_doc.m_scripts[3].CurrentLine(), "Hello.");
}

} // namespace
