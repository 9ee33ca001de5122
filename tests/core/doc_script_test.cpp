// The document's script loads, section finders and section handlers on a
// document made without any window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/VoskDoc.h"
#include "core/script/ScriptFiles.h"
#include "core/script/ScriptWords.h"
#include "media/ArchiveWriter.h"
#include "media/DataFolder.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "res/Cast.h"
#include "tests/support/ScriptWordStrings.h"
#include "tests/support/TestHome.h"

namespace {

using namespace script;

using namespace vlmtest::words;

// Scripts and names are handled as CP932 bytes, while the literals in this file are UTF-8, so they
// have to be converted before they are compared or stored.
std::string Cp932(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value();
}

std::string Header(const std::string& name) {
    return std::string(kBlockHeader) + name + std::string(kCloseBracket);
}

// Builds a list in the shape a load leaves it: the given lines, one closing line, and the cursor
// back at the top. One line of text therefore counts as two.
void Fill(CScriptList& list, const std::vector<std::string>& lines) {
    list.RemoveAll();
    for (const auto& l : lines)
        list.AddTail(l);
    list.AddTail(kEnd);
    list.Rewind();
}

// A condition on day 0 of character `who` (an initial or any two bytes):
// holds when the flag 0x01 is set that day.
std::string Day0Flag1(const std::string& who) {
    // The four groups of seven digits cover the 28 days, and the single 1 at the front selects day
    // 0.
    return kChk + kSp + who + kSp + "1000000" + kSp + "0000000" + kSp + "0000000" + kSp +
           "0000000" + kSp + "1" + kSp + "1" + kSp + "x";
}

class DocScriptTest : public ::testing::Test {
protected:
    DocScriptTest() {
        platform::SetRegistryKey("Kestrin");
        platform::SetProfileAppName("Velmora");
        doc = std::make_unique<CVoskDoc>();
        SetDataPath(dataDir.Path().string() + "/");
    }
    // Writes the whole archive anew on each call, so a test can change one entry and call it
    // again.
    void WriteScripts(const std::vector<std::pair<std::string, std::string>>& entries) {
        ArchiveWriter writer;
        for (const auto& [name, text] : entries)
            writer.Add(name, text);
        writer.Write((dataDir.Path() / "Script.ARC").string());
    }
    vlmtest::ScopedTestHome home;
    vlmtest::ScopedTempDir dataDir;
    std::unique_ptr<CVoskDoc> doc;
};

// Scripts load in heroine order and the first failure ends the run: lists 0 to 4 hold new text, 5
// is empty and 6 onwards keep their old lines.
TEST_F(DocScriptTest, LoadDayScriptsStopsAtTheFirstFailure) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int h = 0; h < 12; ++h) {
        if (h != 5) // heroine 5's script is missing on day 13
            entries.push_back({DayScriptName(h, 13) + ".txt", "line " + std::to_string(h)});
    }
    WriteScripts(entries);
    for (auto& list : doc->m_scripts)
        Fill(list, {"old"});
    doc->m_nDay = 13;
    EXPECT_FALSE(doc->LoadDayScripts());
    EXPECT_EQ(doc->m_scripts[4].CurrentLine(), "line 4");
    EXPECT_TRUE(doc->m_scripts[5].IsEmpty());          // the empty text left it empty
    EXPECT_EQ(doc->m_scripts[6].CurrentLine(), "old"); // not reached

    CScriptList list;
    Fill(list, {"keep"});
    EXPECT_TRUE(doc->LoadScript(DayScriptName(0, 13), list));
    EXPECT_EQ(list.GetCount(), 2u);
    // A missing entry empties the list, but a missing archive fails earlier and leaves the list
    // untouched.
    std::filesystem::remove(dataDir.Path() / "Script.ARC");
    Fill(list, {"keep"});
    EXPECT_FALSE(doc->LoadScript(DayScriptName(0, 13), list)); // no archive: list kept
    EXPECT_EQ(list.CurrentLine(), "keep");
}

TEST_F(DocScriptTest, ScanDaySignsFillsAllAndStopsAtAnEmptyFile) {
    const std::string fortune = std::string(kSecFortune) + "\r\nJ\r\nE\r\n";
    std::vector<std::pair<std::string, std::string>> entries;
    for (int h = 0; h < 12; ++h)
        for (int d = 0; d < 28; ++d)
            entries.push_back({DayScriptName(h, d) + ".txt",
                               std::string(kSecSigns) + "\r\n" + std::string(kSignLove) +
                                   std::string(kSignOn) + "\r\nx\r\ny\r\n" + fortune +
                                   std::to_string(h * 100 + d)});
    WriteScripts(entries);
    EXPECT_TRUE(doc->ScanDaySigns());
    EXPECT_TRUE(doc->m_daySigns[11][27].m_bLove);
    EXPECT_EQ(doc->m_daySigns[11][27].m_strJapanese, "J");

    // Entries were added heroine by heroine with 28 days each, so heroine 3, day 4 sits at 3 * 28
    // + 4 = 88.
    entries[3 * 28 + 4].second = "\r\n"; // heroine 3, day 4: blank
    WriteScripts(entries);
    // Clears the results of the first scan; otherwise day 5 would still show its old sign and hide
    // the early stop.
    for (auto& row : doc->m_daySigns)
        for (auto& s : row)
            s = CDaySign();
    EXPECT_FALSE(doc->ScanDaySigns());
    EXPECT_TRUE(doc->m_daySigns[3][3].m_bLove);
    EXPECT_FALSE(doc->m_daySigns[3][5].m_bLove); // after the stop
}

// An unknown initial falls back to the current heroine. Other tests rely on this when they use
// "zz" in a condition.
TEST_F(DocScriptTest, InitialsOfTheCast) {
    doc->m_nHeroine = 6;
    for (int i = 0; i < cast::kCharacterCount; ++i)
        EXPECT_EQ(doc->CharacterFromInitial(Cp932(cast::kCharacters[i].initial)), i) << i;
    EXPECT_EQ(doc->CharacterFromInitial("zz"), 6);
}

// The finders go through the heroines from 0 upwards, pass over a FALSE value, and return the
// index of the first one with a usable value. A condition that holds takes the first table row, a
// failed one the second. When nobody qualifies the result is -1 and the value is emptied.
TEST_F(DocScriptTest, HeroineScanningFinders) {
    const std::string opening(kSecOpening);
    Fill(doc->m_scripts[0], {opening, kAbs + kSp + std::string(kFalse)});
    Fill(doc->m_scripts[1], {opening, Day0Flag1("zz"), kTbl + kSp + "NO", kTbl + kSp + "X"});
    Fill(doc->m_scripts[2], {opening, kAbs + kSp + "OPEN2"});
    std::string value;
    // Heroine 1's condition fails (current heroine 0 has no flag): row 1, "X".
    EXPECT_EQ(doc->FindOpeningSection(value), 1);
    EXPECT_EQ(value, "X");
    doc->m_dayFlags[0][0] = 0x01; // the condition holds: row 0, which says FALSE
    Fill(doc->m_scripts[1],
         {opening, Day0Flag1("zz"), kTbl + kSp + std::string(kFalse), kTbl + kSp + "X"});
    EXPECT_EQ(doc->FindOpeningSection(value), 2);
    EXPECT_EQ(value, "OPEN2");
    EXPECT_EQ(doc->FindClosingSection(value), -1);
    EXPECT_EQ(value, "");

    // The bell finder passes over a conditional value whose block is missing.
    const std::string bell(kSecBell);
    for (auto& s : doc->m_scripts)
        Fill(s, {});
    Fill(doc->m_scripts[3], {bell, Day0Flag1("zz"), kTbl + kSp + "B3"});
    Fill(doc->m_scripts[4], {bell, Day0Flag1("zz"), kTbl + kSp + "B4", Header("B4"), "ring"});
    EXPECT_EQ(doc->FindBellSection(value), 4);
    EXPECT_EQ(value, "B4");
    // The finder leaves that heroine's script standing on the block header, ready to be read from
    // there.
    EXPECT_EQ(doc->m_scripts[4].CurrentLine(), Header("B4"));
    EXPECT_EQ(doc->FindMonologueSection(value), -1);

    // An unconditional value is taken without looking for its block: the
    // driver's own block search then skips the scene.
    const std::string monologue(kSecMonologue);
    Fill(doc->m_scripts[1], {monologue, kAbs + kSp + "M1"});
    Fill(doc->m_scripts[5], {monologue, kAbs + kSp + "M5", Header("M5")});
    EXPECT_EQ(doc->FindMonologueSection(value), 1);
    EXPECT_EQ(value, "M1");
}

TEST_F(DocScriptTest, CurrentHeroineFinders) {
    doc->m_nHeroine = 7;
    // The condition names heroine 2 while heroine 7 is current, which shows that the flags tested
    // belong to the character named in the line.
    const std::string cond = Day0Flag1(Cp932(cast::kCharacters[2].initial));
    Fill(doc->m_scripts[7],
         {std::string(kSecVisit), kAbs + kSp + std::string(kFalse), std::string(kSecTopic), cond,
          kTbl + kSp + "T0", kTbl + kSp + "T1", std::string(kSecLeave), cond, kTbl + kSp + "L"});
    // A stale value proves that a FALSE section clears the string and does not just leave it
    // alone.
    std::string value = "stale";
    doc->GetVisitSection(value);
    EXPECT_EQ(value, "");
    doc->GetTopicSection(value);
    EXPECT_EQ(value, "T1"); // heroine 2 has no flag on day 0
    doc->m_dayFlags[2][0] = 0x01;
    doc->GetTopicSection(value);
    EXPECT_EQ(value, "T0");
    // Unlike the topic finder, this one hands back the raw line and leaves the cursor on it,
    // without choosing a row.
    doc->GetLeaveSection(value);
    EXPECT_EQ(value, cond); // unevaluated
    EXPECT_EQ(doc->m_scripts[7].CurrentLine(), cond);
}

// Heroines 4 and 9 both carry 0x08 for day 6. The lower index wins and becomes the current
// heroine, and the value returned is the whole header line, not the bare block name.
TEST_F(DocScriptTest, DateEventPicksTheLowestHeroineOutTogether) {
    doc->m_nDay = 6;
    doc->m_dayFlags[4][6] = 0x08;
    doc->m_dayFlags[9][6] = 0x08;
    Fill(doc->m_scripts[4], {std::string(kSecSameDay), kAbs + kSp + "EV", Header("EV"), "x"});
    Fill(doc->m_scripts[9], {std::string(kSecSameDay), kAbs + kSp + "EV9", Header("EV9")});
    std::string value;
    doc->GetDateEventSection(value);
    EXPECT_EQ(doc->m_nHeroine, 4);
    EXPECT_EQ(value, Header("EV"));
    EXPECT_EQ(doc->m_scripts[4].CurrentLine(), Header("EV"));

    Fill(doc->m_scripts[4], {std::string(kSecSameDay), kAbs + kSp + "NONE"});
    doc->GetDateEventSection(value);
    EXPECT_EQ(value, "");

    // The heroine is set back to 0 so that the 4 below must come from CheckDateDay.
    doc->m_nHeroine = 0;
    doc->CheckDateDay();
    EXPECT_EQ(doc->m_nHeroine, 4);
    EXPECT_TRUE(doc->m_bDateDay);
    // The chosen heroine gains 0x40 on top of 0x08, giving 0x48; heroine 9 keeps plain 0x08.
    EXPECT_EQ(doc->m_dayFlags[4][6], 0x48);
    EXPECT_EQ(doc->m_dayFlags[9][6], 0x08);
}

// Only even heroines have a record section. On day 0 their line starts the list, and the others
// stay empty.
TEST_F(DocScriptTest, DayRecordsOnDay0AndAfterALoad) {
    for (int h = 0; h < 12; ++h)
        Fill(doc->m_scripts[h],
             h % 2 ? std::vector<std::string>{}
                   : std::vector<std::string>{std::string(kSecRecord),
                                              kAbs + kSp + "R" + std::to_string(h)});
    doc->m_nDay = 0;
    doc->StoreDayRecords();
    EXPECT_EQ(doc->m_records[0].GetCount(), 1u);
    EXPECT_EQ(doc->m_records[0].GetLines().front(), "R0");
    EXPECT_TRUE(doc->m_records[1].IsEmpty());

    // Imitates the state after a load, where each list already has 28 lines. Storing day 5 must
    // then replace the line at index 5 and not append a 29th, and heroine 3, who has no section,
    // keeps her old line.
    for (auto& r : doc->m_records) {
        r.RemoveAll();
        for (int d = 0; d < 28; ++d)
            r.AddTail("old");
    }
    doc->m_nDay = 5;
    doc->StoreDayRecords();
    EXPECT_EQ(doc->m_records[2].GetCount(), 28u);
    EXPECT_EQ(*std::next(doc->m_records[2].GetLines().begin(), 5), "R2");
    EXPECT_EQ(*std::next(doc->m_records[3].GetLines().begin(), 5), "old");
}

TEST_F(DocScriptTest, TopicListUsesThePlayersNames) {
    doc->m_nHeroine = 3;
    doc->m_settings.m_strName[0] = "Taro"; // given
    doc->m_settings.m_strName[1] = "Sato"; // family
    // The order is the reverse of m_strName: here index 0 is the family name and index 1 the given
    // one.
    doc->m_settings.m_strNameJ[0] = Cp932("佐藤");
    doc->m_settings.m_strNameJ[1] = Cp932("太郎");
    const std::string family = Cp932(cast::kFamilyPlaceholder);
    const std::string given = Cp932(cast::kGivenPlaceholder);
    const std::string dot(kBullet);
    Fill(doc->m_scripts[3], {Header("A"), dot + family, dot + given + "!", kEnd, Header("B"),
                             dot + "b", dot + "b", kEnd, Header("C"), dot + "c", "c", kEnd});
    std::string text = kAbs + kSp + "A B C";
    // The list is built row by row: the first line of A, B and C, then the second line of each.
    // The family placeholder comes out as m_strNameJ[0] and the given one as m_strName[0]. The
    // second line of C has no bullet, so a single space holds its place.
    doc->BuildTopicList(text);
    EXPECT_EQ(text,
              Cp932("佐藤") + kSp + "b" + kSp + "c" + kSp + "Taro!" + kSp + "b" + kSp + " " + kSp);
    // One name without a block empties the whole result; A and C are not listed on their own.
    text = "A X C";
    doc->BuildTopicList(text);
    EXPECT_EQ(text, "");
}

TEST_F(DocScriptTest, LeaveBlockOfTheCurrentHeroine) {
    doc->m_nHeroine = 2;
    Fill(doc->m_scripts[2], {std::string(kSecLeave), kAbs + kSp + "L0" + kSp + "L1" + kSp + "L9",
                             Header("L0"), kEnd, Header("L1"), kEnd});
    std::string value;
    doc->GetLeaveSection(value);
    doc->SelectLeaveBlock(1);
    EXPECT_EQ(doc->m_scripts[2].CurrentLine(), Header("L1"));
    // The previous selection moved the cursor to L1, so the leave line is looked up again before
    // the next choice.
    doc->GetLeaveSection(value);
    doc->SelectLeaveBlock(2); // L9 is missing: the script's second line
    EXPECT_EQ(doc->m_scripts[2].CurrentLine(), kAbs + kSp + "L0" + kSp + "L1" + kSp + "L9");
}

} // namespace
