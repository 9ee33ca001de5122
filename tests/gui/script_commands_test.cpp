// The script commands that drive panels, on a document whose panels exist:
// the choice asked on the answer panel and answered by a click, the map and
// guide panels shown by their commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "core/SaveDialogs.h"
#include "core/VoskDoc.h"
#include "panels/AnswerPanel.h"
#include "panels/GuidePanel.h"
#include "panels/MapPanel.h"
#include "platform/CodePage.h"
#include "tests/gui/ChoicePanelTest.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"

namespace {

std::string J(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value();
}

class ScriptCommandsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.WriteBmpArchive(
            {{"PART_ANS.BMP", vlmtest::MakeBmp24(350, 370, [](int, int) { return 0x808080u; })}});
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
        if (m_doc)
            m_doc->DestroyPanels();
        m_doc.reset();
        wxTheApp->SetTopWindow(nullptr);
        m_main->Destroy();
        vlmtest::Pump(10);
        docio::SetMessageBox(nullptr);
    }

    void Script(const std::vector<const char*>& lines) {
        CScriptList& list = m_doc->m_scripts[m_doc->m_nHeroine];
        list.RemoveAll();
        for (const char* l : lines)
            list.AddTail(J(l));
        list.AddTail(J("□ＥＸＴ"));
        list.Rewind();
    }
    std::string Cursor() const { return m_doc->m_scripts[m_doc->m_nHeroine].CurrentLine(); }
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
        vlmtest::Click(panel, {200, 19 + 23 * row + 5});
        Run(&CVoskDoc::CmdSelect);
        const std::string labels[] = {J("□ＬＢＬ　Q00"), J("□ＬＢＬ　Q01"), J("□ＬＢＬ　Q02")};
        EXPECT_EQ(Cursor(), labels[row]) << row;
        EXPECT_FALSE(panel->IsShown());
        EXPECT_FALSE(panel->m_bActive);
    }
}

TEST_F(ScriptCommandsPanelTest, SelectWithoutBranchLineShowsNoAnswersAndRunsTheNextLine) {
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
    vlmtest::Click(m_doc->m_pAnswerPanel, {200, 19 + 23 * 2 + 5});
    Run(&CVoskDoc::CmdSelect);
    EXPECT_EQ(Cursor(), J("□ＢＲＡ　Q"));
}

TEST_F(ScriptCommandsPanelTest, MapAndGuideCommandsShowTheirPanels) {
    ASSERT_NE(m_doc->m_pMapPanel, nullptr);
    ASSERT_NE(m_doc->m_pGuidePanel, nullptr);
    Script({"□ＭＡＰ　Ｂ ２", "□ＣＧＳ　OBJCG007", "next"});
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

} // namespace
