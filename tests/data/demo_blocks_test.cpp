// Every block of every demo script run through the line interpreter and the
// script commands on a document without panels: each block ends, the commands
// leave no state behind, and the pictures, jumps and branches that the block
// reaches land where they should.
#include "tests/data/DemoData.h"

#include "core/VoskDoc.h"
#include "core/script/CommandArgs.h"
#include "core/script/CommandWords.h"
#include "core/script/ScriptFiles.h"
#include "core/script/ScriptText.h"
#include "core/script/ScriptWords.h"
#include "media/DataFolder.h"
#include "tests/support/NullSoundTest.h"

#include <vector>

namespace {

using demo::J;

struct ScriptRun {
    std::string name;
    int heroine;
    int day;
};

std::vector<ScriptRun> AllScripts() {
    std::vector<ScriptRun> runs;
    for (int h = 0; h < kHeroines; ++h) {
        for (int d = 0; d < kDays; ++d)
            runs.push_back({script::DayScriptName(h, d), h, d});
        runs.push_back({script::EndingScriptName(h), h, kDays - 1});
    }
    runs.push_back({script::kPrologueName, 0, 0});
    runs.push_back({script::kFinaleName, 0, kDays - 1});
    return runs;
}

// Positions of the block headers of a list.
std::vector<CScriptList::Position> BlockHeaders(CScriptList& list) {
    std::vector<CScriptList::Position> headers;
    list.Rewind();
    while (list.CurrentPos()) {
        if (script::Contains(list.CurrentLine(), script::kBlockHeader))
            headers.push_back(list.CurrentPos());
        list.NextLine();
    }
    return headers;
}

class DemoBlocksTest : public vlmtest::NullSoundTest {
protected:
    void SetUp() override {
        NullSoundTest::SetUp();
        m_oldData = GetDataPath();
        // The scripts come from the demo data; music and voices from an empty
        // folder, so that the cards start nothing to decode.
        SetDataPath(m_data.Path().string() + "/");
        m_doc = std::make_unique<CVoskDoc>();
        m_doc->m_settings.m_bVoice = false;
        m_doc->m_settings.m_bBgm = false;
    }
    void TearDown() override {
        m_doc.reset();
        SetDataPath(m_oldData);
        NullSoundTest::TearDown();
    }

    std::string m_oldData;
    std::unique_ptr<CVoskDoc> m_doc;
};

TEST_F(DemoBlocksTest, EveryBlockRunsToItsEndThroughTheCommands) {
    const std::string skip = J("□ＳＫＰ");
    const std::string label = std::string(script::kLabel);
    const std::string branch = std::string(script::kBranchWord);
    constexpr int kStepLimit = 20000;
    int blocks = 0;
    int pictures = 0;
    int jumps = 0;
    int passedOverBranches = 0;
    for (const ScriptRun& run : AllScripts()) {
        CScriptList& list = m_doc->m_scripts[run.heroine];
        ASSERT_TRUE(script::LoadScriptFile(demo::DataFolder(), run.name, list)) << run.name;
        m_doc->m_nHeroine = run.heroine;
        m_doc->m_nDay = run.day;
        m_doc->m_nVisit = 1;
        for (const CScriptList::Position& header : BlockHeaders(list)) {
            ++blocks;
            list.SetCurrentPos(header);
            const std::string where = run.name + " " + *header;
            int steps = 0;
            for (; steps < kStepLimit; ++steps) {
                const std::string line = list.CurrentLine();
                // Only command lines (they begin with the box) are looked at.
                const bool command = script::StartsWith(line, "\x81\xA0");
                const int code = command ? m_doc->ClassifyLine(line) : -1;
                if (m_doc->StepScript() == 0)
                    break;
                if (code == 2) { // a picture: a CG name marks its slot
                    ++pictures;
                    const std::string name = script::ArgumentAfterWord(line, script::kShowCgWord);
                    const int number = script::CgNumberOfName(name);
                    if (number >= 0) {
                        const int slot = script::AlbumSlotOf(run.heroine, number);
                        EXPECT_GE(slot, 0) << where << ": " << platform::Cp932ToUtf8(line);
                        if (slot >= 0) {
                            EXPECT_EQ(m_doc->m_cgSeen[run.heroine][slot], 1) << where;
                        }
                    }
                } else if (code == 8) { // a jump lands on its label
                    ++jumps;
                    EXPECT_TRUE(script::Contains(list.CurrentLine(), label))
                        << where << ": " << platform::Cp932ToUtf8(line);
                } else if (code == 9 || code == 14 || code == 19 || code == 20) {
                    // Every case has its label; only day 0 has no yesterday.
                    const bool passedOver = code == 20 && run.day == 0;
                    EXPECT_EQ(script::Contains(list.CurrentLine(), branch), passedOver)
                        << where << ": " << platform::Cp932ToUtf8(line);
                    passedOverBranches += passedOver ? 1 : 0;
                }
            }
            EXPECT_LT(steps, kStepLimit) << where << " never ends";
            EXPECT_EQ(m_doc->m_cmdState.GetState(), 0) << where;
            EXPECT_EQ(m_doc->m_nVoice, -1) << where;
        }
    }
    EXPECT_GT(blocks, 336);
    EXPECT_GT(pictures, 0);
    EXPECT_GT(jumps, 0);
    EXPECT_GT(passedOverBranches, 0);
}

} // namespace
