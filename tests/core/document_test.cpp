// The game document without any window: settings, lifecycle, the hand-over of
// a file through the profile, the panel table and the idle steps by mode.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EndingSequence.h"
#include "core/PanelSlots.h"
#include "core/TitleShow.h"
#include "core/VoskDoc.h"
#include "media/DataFolder.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/TickCount.h"
#include "tests/support/StoreLock.h"
#include "tests/support/TestHome.h"

namespace {

// Builds documents on a temporary data path with a hand-driven clock, and checks what
// construction, OnNewDocument, the idle steps and destruction do to the fields and the stored
// profile. Settings are read when a document is made and written back when it is destroyed, so
// several tests give it a block of its own and look at the profile afterwards. Shows advance by
// the tick source, which returns the fixture's now field; a test adds to it instead of waiting.
// The panel test puts in a table of counters that log into globals.
class Document : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetRegistryKey("Kestrin");
        platform::SetProfileAppName("Velmora");
        // The data path outlives a single test, so the old one is kept here and put back in
        // TearDown.
        savedDataPath = GetDataPath();
        SetDataPath(data.Path().string() + "/");
        // The lambda reads now through the fixture, so a change to the field takes effect at the
        // next tick query. TearDown must remove it before the fixture goes.
        platform::SetTickSource([this] { return now; });
    }
    void TearDown() override {
        platform::SetTickSource(nullptr);
        SetDataPath(savedDataPath);
    }

    vlmtest::ScopedTestHome home;
    vlmtest::ScopedTempDir data;
    std::string savedDataPath;
    uint32_t now = 1000;
};

TEST_F(Document, DefaultsWithoutStoredSettings) {
    CVoskDoc doc;
    const CGameSettings& s = doc.m_settings;
    EXPECT_EQ(s.m_nScreen, 0);
    EXPECT_TRUE(s.m_bBgm);
    EXPECT_TRUE(s.m_bVoice);
    EXPECT_EQ(s.m_nBgmVol, 3);
    EXPECT_EQ(s.m_nVoiceVol, 3);
    EXPECT_EQ(s.m_nType, 1);
    EXPECT_FALSE(s.m_bJap);
    EXPECT_FALSE(s.m_bOrgName);
    // The default names need only be non-empty; their text is not fixed here.
    for (const std::string& part :
         {s.m_strName[0], s.m_strName[1], s.m_strNameJ[0], s.m_strNameJ[1]})
        EXPECT_FALSE(part.empty());
    // The constructor publishes the document through this global and the destructor sets it back
    // to null.
    EXPECT_EQ(g_pDoc, &doc);
    EXPECT_TRUE(doc.m_bFirstStart);
    EXPECT_EQ(doc.m_nMode, kModeTitle);
    // For the voice and the ending heroine -1 means none, as 0 is a valid index.
    EXPECT_EQ(doc.m_nVoice, -1);
    EXPECT_EQ(doc.m_nEndingHeroine, -1);
    // Panels are not made by the constructor; that is left to CreatePanels.
    EXPECT_EQ(doc.m_pMessagePanel, nullptr);
    EXPECT_EQ(doc.m_pDatePanel, nullptr);
}

TEST_F(Document, StoredValuesAreTakenAsTheyAreAndWrittenBackAtDestruction) {
    struct Value {
        const char* name;
        int stored;
    };
    // Out-of-range values stay: their users handle them.
    const std::vector<Value> values{{"screen", 7},     {"bgm", 0},  {"voice", 0}, {"bgm_vol", 9},
                                    {"voice_vol", -2}, {"type", 0}, {"jap", 1},   {"name", 1}};
    // Stored before the document exists, since the settings are read during its construction.
    for (const Value& v : values)
        platform::WriteProfileInt("pref", v.name, v.stored);
    platform::WriteProfileString("UserName", "surname", "Anna");
    platform::WriteProfileString("UserName", "firstname", "Smith");
    {
        CVoskDoc doc;
        EXPECT_EQ(doc.m_settings.m_nScreen, 7);
        EXPECT_FALSE(doc.m_settings.m_bBgm);
        EXPECT_EQ(doc.m_settings.m_nBgmVol, 9);
        EXPECT_EQ(doc.m_settings.m_nVoiceVol, -2);
        EXPECT_TRUE(doc.m_settings.m_bJap);
        EXPECT_EQ(doc.m_settings.m_strName[0], "Anna");
        EXPECT_EQ(doc.m_settings.m_strName[1], "Smith");
        // Changed during the run; the names are the dialogs' to write.
        doc.m_settings.m_nBgmVol = 2;
        // The stored value was 0, so the 1 found after the block shows that the change was
        // written.
        doc.m_settings.m_bVoice = true;
        doc.m_settings.m_strName[0] = "Changed";
    }
    EXPECT_EQ(g_pDoc, nullptr);
    EXPECT_EQ(platform::GetProfileInt("pref", "bgm_vol", -1), 2);
    EXPECT_EQ(platform::GetProfileInt("pref", "voice", -1), 1);
    // -2 goes in and comes out: the value is limited neither on reading nor on writing.
    EXPECT_EQ(platform::GetProfileInt("pref", "voice_vol", 0), -2);
    EXPECT_EQ(platform::GetProfileInt("pref", "screen", -1), 7);
    // The changed surname is dropped with the document, because its destructor does not write the
    // names.
    EXPECT_EQ(platform::GetProfileString("UserName", "surname", ""), "Anna");
}

// Another program holds the store while the game starts: the game runs on its defaults
// and at exit writes back only what the player changed.
TEST_F(Document, SettingsThatCouldNotBeReadAreNotOverwrittenByTheDefaults) {
    // Each stored number differs from its default, 3, 3, 1 and off-to-be-changed, or from the
    // value expected at the end, so a wrong write shows.
    platform::WriteProfileInt("pref", "bgm_vol", 1);
    platform::WriteProfileInt("pref", "voice_vol", 2);
    platform::WriteProfileInt("pref", "type", 0);
    platform::WriteProfileInt("pref", "jap", 0);
    {
        // Held while the constructor runs, so that its reads fail.
        vlmtest::ScopedStoreLock lock(vlmtest::ScopedStoreLock::Kind::Exclusive);
        ASSERT_TRUE(lock.Held());
        CVoskDoc doc;
        // Released before the document ends, so the write at exit can succeed.
        lock.Release();
        EXPECT_EQ(doc.m_settings.m_nBgmVol, 3) << "the defaults";
        EXPECT_EQ(doc.m_settings.m_nType, 1);
        EXPECT_FALSE(doc.m_settings.m_bJap);
        doc.OnTranslation(); // the player turns the translation on
    }
    // Had the defaults been written back, this would be 3, the next 3 and the type 1.
    EXPECT_EQ(platform::GetProfileInt("pref", "bgm_vol", -1), 1);
    EXPECT_EQ(platform::GetProfileInt("pref", "voice_vol", -1), 2);
    EXPECT_EQ(platform::GetProfileInt("pref", "type", -1), 0);
    EXPECT_EQ(platform::GetProfileInt("pref", "jap", -1), 1) << "the player's change is kept";
    // No write may be left waiting once the document is gone.
    EXPECT_FALSE(platform::RegHasPending());
}

TEST_F(Document, OnOffSettingsKeepTheStoredIntegerThroughARun) {
    const char* const names[] = {"bgm", "voice", "jap", "name"};
    for (const int stored : {2, -1, 7})
        for (const char* name : names) {
            // A bool cannot carry 2, -1 or 7: writing the plain flag back would turn each of them
            // into 1. The run must leave the integer alone when the setting was not changed.
            platform::WriteProfileInt("pref", name, stored);
            { CVoskDoc doc; }
            // The fallback 12345 is none of the stored numbers, so a value that went missing would
            // fail too.
            EXPECT_EQ(platform::GetProfileInt("pref", name, 12345), stored) << name;
        }
    // Any value but 0 counts as on.
    platform::WriteProfileInt("pref", "bgm", -1);
    platform::WriteProfileInt("pref", "jap", 2);
    CVoskDoc doc;
    EXPECT_TRUE(doc.m_settings.m_bBgm);
    EXPECT_TRUE(doc.m_settings.m_bJap);
}

TEST_F(Document, EveryPrefValueExistsAfterTheFirstRun) {
    { CVoskDoc doc; }
    // With nothing stored, the destructor writes the defaults as well. This differs from a store
    // that could not be read, where unchanged defaults stay out.
    for (const char* name :
         {"screen", "bgm", "voice", "bgm_vol", "voice_vol", "type", "jap", "name"})
        EXPECT_NE(platform::GetProfileInt("pref", name, -12345), -12345) << name;
}

TEST_F(Document, FirstNewDocumentShowsTheTitleLaterOnesStartPlay) {
    CVoskDoc doc;
    // Dirty every part of the state first, so the zeros below are the work of OnNewDocument.
    doc.m_nDay = 9;
    doc.m_score[3] = 40;
    doc.m_dayFlags[2][5] = 0x88;
    doc.m_cgSeen[11][25] = 1;
    doc.m_nEndingHeroine = 4;
    doc.m_records[1].AddTail("kept");

    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_nMode, kModeTitle);
    // The first call uses up this flag, which is what sends the next call to play mode.
    EXPECT_FALSE(doc.m_bFirstStart);
    EXPECT_EQ(doc.m_nDay, 0);
    EXPECT_EQ(doc.m_score[3], 0);
    EXPECT_EQ(doc.m_dayFlags[2][5], 0);
    EXPECT_EQ(doc.m_cgSeen[11][25], 0);
    EXPECT_EQ(doc.m_nEndingHeroine, -1);
    // The records are not part of the reset; the line added above survives.
    EXPECT_EQ(doc.m_records[1].GetCount(), 1u);

    doc.m_nMode = kModeEnding;
    doc.m_nStep = 77;
    doc.m_nHeroine = 5;
    doc.m_nVisit = 3;
    doc.m_score[0] = 12;
    // Different from the live 12, so both copies must be cleared, not just one copied over the
    // other.
    doc.m_dayStart.m_score[0] = 99;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_nMode, kModePlay);
    EXPECT_EQ(doc.m_nStep, 0);
    EXPECT_EQ(doc.m_nHeroine, 0);
    EXPECT_EQ(doc.m_nVisit, 0);
    EXPECT_EQ(doc.m_score[0], 0);
    // The start-of-day copy follows the cleared state.
    EXPECT_EQ(doc.m_dayStart.m_score[0], 0);
}

TEST_F(Document, NewDocumentReleasesMediaAndResetsTheCommandState) {
    CVoskDoc doc;
    // Uses up the first start, so the call under test below is a later one.
    doc.OnNewDocument();
    doc.m_strMusic = "BGM_03.ogg";
    doc.m_nVoice = 17;
    doc.m_pTitle = std::make_unique<CTitleShow>();
    doc.m_pEnding = std::make_unique<CEndingSequence>(2);
    doc.m_cmdState.SetState(2);
    doc.m_cmdState.SetValue(5);
    doc.OnNewDocument();
    EXPECT_TRUE(doc.m_strMusic.empty());
    EXPECT_EQ(doc.m_nVoice, -1);
    EXPECT_EQ(doc.m_pTitle, nullptr);
    EXPECT_EQ(doc.m_pEnding, nullptr);
    EXPECT_EQ(doc.m_cmdState.GetState(), 0);
    EXPECT_EQ(doc.m_cmdState.GetValue(), 0);
}

TEST_F(Document, FileHandedOverWaitsInTheProfileUntilTheNextNewGame) {
    CVoskDoc doc;
    doc.Serialize("/somewhere/day.vld", true); // storing does nothing
    EXPECT_EQ(platform::GetProfileString("file", "load", "none"), "none");

    // Loading reads nothing yet: it only stores the path under "load" for OnNewDocument to pick
    // up.
    doc.Serialize("/somewhere/day.vld", false);
    EXPECT_EQ(platform::GetProfileString("file", "load", ""), "/somewhere/day.vld");
    // The file cannot be read: the title prepared before goes on.
    doc.OnNewDocument();
    // The entry is emptied even though the load failed, so the same file is not tried again. The
    // fallback "none" tells an emptied entry from one that was never written.
    EXPECT_EQ(platform::GetProfileString("file", "load", "none"), "");
    EXPECT_EQ(doc.m_nMode, kModeTitle);
}

// A panel table of counters: which slots were created, destroyed and reset,
// in which order. The panels are not real windows here, so `get` reports a
// slot as existing through the flags below.
std::vector<std::string> g_calls;
// Stands in for the document's panel pointers: create sets a slot's flag, destroy clears it and
// get reports it.
bool g_exists[kPanelCount];

// The slot number is a template argument, so the lambdas can use it without a capture.
template <int N> PanelSlot CountingSlot(bool withReset) {
    PanelSlot slot;
    slot.name = "slot";
    slot.get = [](const CVoskDoc&) -> CPanelDlg* {
        // The flag's address serves as a non-null marker; there is no panel behind it, so it must
        // not be dereferenced.
        return g_exists[N] ? reinterpret_cast<CPanelDlg*>(&g_exists[N]) : nullptr;
    };
    slot.create = [](CVoskDoc&, wxWindow*) {
        g_calls.push_back("create" + std::to_string(N));
        g_exists[N] = true;
    };
    slot.destroy = [](CVoskDoc&) {
        g_calls.push_back("destroy" + std::to_string(N));
        g_exists[N] = false;
    };
    // Without this the reset member stays empty, as for a slot that has nothing to reset.
    if (withReset)
        slot.reset = [](CVoskDoc&) { g_calls.push_back("reset" + std::to_string(N)); };
    return slot;
}

TEST_F(Document, PanelTableIsWalkedInOrderAndNothingIsCreatedWithoutAMainWindow) {
    const PanelSlot slots[] = {CountingSlot<0>(true), CountingSlot<1>(false),
                               CountingSlot<2>(true)};
    SetPanelSlotsForTests(slots);
    g_calls.clear();
    std::memset(g_exists, 0, sizeof g_exists);
    {
        CVoskDoc doc;
        doc.CreatePanels();
        EXPECT_TRUE(g_calls.empty());

        // Slot 1 stays absent, so both walks have to pass over a gap in the middle of the table.
        g_exists[0] = g_exists[2] = true;
        doc.ResetPanels();
        EXPECT_EQ(g_calls, (std::vector<std::string>{"reset0", "reset2"}));
        g_calls.clear();
        doc.DestroyPanels();
        EXPECT_EQ(g_calls, (std::vector<std::string>{"destroy0", "destroy2"}));
        g_calls.clear();
        // The first walk cleared the flags, so a second one finds no panel to destroy.
        doc.DestroyPanels();
        EXPECT_TRUE(g_calls.empty());
    }
    // Done after the inner block, so the document is both made and destroyed with the counting
    // table in place.
    SetPanelSlotsForTests({});
}

TEST_F(Document, BuiltInPanelTableFollowsTheCreationOrder) {
    const auto slots = PanelSlots();
    ASSERT_EQ(slots.size(), static_cast<size_t>(kPanelCount));
    // The position in the table is the creation order, which does not follow the ids: slot 3 has
    // template 139 and, in the array below, is not hidden by a script show.
    const int templates[kPanelCount] = {130, 135, 134, 139, 131, 136, 133, 132,
                                        137, 138, 141, 142, 144, 145, 140};
    const bool scriptShow[kPanelCount] = {true,  true, true,  false, true,  true,  false, true,
                                          false, true, false, false, false, false, false};
    for (int i = 0; i < kPanelCount; ++i) {
        EXPECT_EQ(slots[i].templateId, templates[i]) << i;
        EXPECT_EQ(slots[i].hideByScriptShow, scriptShow[i]) << i;
    }
}

TEST_F(Document, TitleModeStartsTheSlideshowOnTheFirstIdleStep) {
    CVoskDoc doc;
    doc.OnNewDocument();
    ASSERT_EQ(doc.m_nMode, kModeTitle);
    EXPECT_EQ(doc.m_pTitle, nullptr);
    // The show is made here and not by OnNewDocument, which left the pointer null.
    EXPECT_TRUE(doc.OnIdleStep(0));
    ASSERT_NE(doc.m_pTitle, nullptr);
    EXPECT_EQ(doc.m_pTitle->GetStep(), 0);
    // However far the clock jumps, one idle step moves the show on by one: 0 to 1 after 10000
    // ticks.
    now += 10000;
    doc.OnIdleStep(1);
    EXPECT_EQ(doc.m_pTitle->GetStep(), 1);
}

TEST_F(Document, EndingModeRunsToItsEndAndStaysThere) {
    struct Case {
        int heroine;
        bool allSeen;
        int lastStep;
    };
    // Without a heroine the last step is 8; heroine 3 goes on to 16, and to 17 once her 20 album
    // slots are seen.
    for (const Case c : {Case{-1, false, 8}, Case{3, false, 16}, Case{3, true, 17}}) {
        CVoskDoc doc;
        doc.OnNewDocument();
        // The second call leaves title mode, so the ending starts from a document already in play.
        doc.OnNewDocument();
        doc.m_nMode = kModeEnding;
        doc.m_nEndingHeroine = c.heroine;
        // Set only for heroine 3; with -1 the index would lie before the array.
        if (c.allSeen)
            for (int slot = 0; slot < 20; ++slot)
                doc.m_cgSeen[c.heroine][slot] = 1;
        int last = 0;
        for (int pass = 0; pass < 200; ++pass) {
            doc.OnIdleStep(pass);
            ASSERT_NE(doc.m_pEnding, nullptr);
            const int step = doc.m_pEnding->GetStep();
            // Keeps the last real step, since the finished marker replaces it in GetStep and stays
            // for the remaining passes.
            if (step != CEndingSequence::kFinished)
                last = step;
            // 200 passes of 1000 ticks are more than the longest case needs, so the later ones
            // also check that nothing follows the end.
            now += 1000;
        }
        EXPECT_EQ(last, c.lastStep) << c.heroine;
        EXPECT_EQ(doc.m_pEnding->GetStep(), CEndingSequence::kFinished);
        EXPECT_EQ(doc.m_nMode, kModeEnding);
    }
}

TEST_F(Document, UnknownModeDoesNothing) {
    CVoskDoc doc;
    // 7 is no mode the idle step handles: it still returns true but makes neither show.
    doc.m_nMode = 7;
    EXPECT_TRUE(doc.OnIdleStep(0));
    EXPECT_EQ(doc.m_pTitle, nullptr);
    EXPECT_EQ(doc.m_pEnding, nullptr);
}

} // namespace
