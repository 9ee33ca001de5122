// The document's menu commands: the View menu's panel toggles and their
// update handlers, Translation reaching the translation panels in order,
// Original name, Settings, and music and voices switched off and on while
// they play. The panels are small stand-ins in a test slot table.
#include <algorithm>
#include <array>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>

#include "core/MainFrame.h"
#include "core/PanelSlots.h"
#include "panels/ConfigDlg.h"
#include "res/Menus.h"
#include "tests/gui/DocSoundFixture.h"
#include "tests/gui/GuiTestEnv.h"

namespace {

// What SetJapaneseOption was told, in order: (slot, value).
std::vector<std::pair<int, bool>> g_japaneseCalls;

// A panel of one slot: the real template's window, nothing drawn.
class SlotPanel : public CPanelDlg {
public:
    SlotPanel(int templateId, int slot) : CPanelDlg(templateId), m_slot(slot) {}
    void SetJapaneseOption(bool on) override { g_japaneseCalls.emplace_back(m_slot, on); }

protected:
    // Neither sheets nor drawing are needed, so these panels work without any picture archive; the
    // tests look at visibility and calls alone.
    void LoadSheets() override {}
    void DrawInitialImage() override {}

private:
    int m_slot;
};

// Filled and emptied by the slots' create and destroy below. A null entry means the panel does not
// exist, which is what the document sees through get.
std::array<SlotPanel*, kPanelCount> g_panels{};

// Slot and template are template arguments, so the lambdas need no captures and each instance is
// tied to its own entry of g_panels.
template <int Slot, int TemplateId> PanelSlot TestSlot() {
    PanelSlot slot;
    slot.name = "test panel";
    slot.templateId = TemplateId;
    slot.hideByScriptShow = res::FindPanelTemplate(TemplateId)->viewMenuPanel;
    slot.get = [](const CVoskDoc&) -> CPanelDlg* { return g_panels[Slot]; };
    slot.create = [](CVoskDoc&, wxWindow* owner) {
        g_panels[Slot] = new SlotPanel(TemplateId, Slot);
        g_panels[Slot]->Create(owner);
    };
    // Clearing the pointer makes get report no panel again and lets destroy run twice: the last
    // test destroys the panels itself and TearDown does it once more.
    slot.destroy = [](CVoskDoc&) {
        delete g_panels[Slot];
        g_panels[Slot] = nullptr;
    };
    return slot;
}

// The document's slot order with each slot's template.
const std::array<PanelSlot, kPanelCount> kSlots{
    TestSlot<0, res::IDD_MESSAGE>(), TestSlot<1, res::IDD_PHOTO>(),
    TestSlot<2, res::IDD_PROFILE>(), TestSlot<3, res::IDD_TOPIC>(),
    TestSlot<4, res::IDD_MAP>(),     TestSlot<5, res::IDD_JOURNAL>(),
    TestSlot<6, res::IDD_INDEX>(),   TestSlot<7, res::IDD_GUIDE>(),
    TestSlot<8, res::IDD_COMMAND>(), TestSlot<9, res::IDD_ALBUM>(),
    TestSlot<10, res::IDD_BELL>(),   TestSlot<11, res::IDD_ANNOUNCE>(),
    TestSlot<12, res::IDD_ANSWER>(), TestSlot<13, res::IDD_LEAVE>(),
    TestSlot<14, res::IDD_DATE>(),
};

// The seven toggles and the slot of the panel each one reaches.
struct Toggle {
    // The slot is an index into both kSlots and g_panels, so it must agree with the order of
    // kSlots: the city map's 4 is the entry made with IDD_MAP.
    int command;
    int slot;
};
constexpr Toggle kToggles[] = {
    {res::ID_CITY_MAP, 4}, {res::ID_CITY_GUIDE, 7}, {res::ID_ACTIVITY_DIARY, 5}, {res::ID_PHOTO, 1},
    {res::ID_PROFILE, 2},  {res::ID_CHAT, 0},       {res::ID_PHOTO_ALBUM, 9},
};

// The set flags tell whether a handler touched the property at all. Without them an item left
// alone would look the same as one explicitly unchecked.
struct UiState {
    bool setEnabled, enabled, setChecked, checked;
};

class DocMenuTest : public vlmtest::DocSoundTest {
protected:
    void SetUp() override {
        DocSoundTest::SetUp();
        // Has to be in place before a test calls CreatePanels, as the panels are made through this
        // table.
        SetPanelSlotsForTests(kSlots);
        g_japaneseCalls.clear();
        m_main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 100), wxSize(660, 540));
        // The Settings test expects its dialog to be owned by this frame.
        wxTheApp->SetTopWindow(m_main);
        m_main->Show();
        vlmtest::Pump(20);
    }
    // The order matters: the panels go first, while the test slots that know how to destroy them
    // are still installed, then the document, and the frame last.
    void TearDown() override {
        if (m_doc)
            m_doc->DestroyPanels();
        m_doc.reset();
        SetPanelSlotsForTests({});
        wxTheApp->SetTopWindow(nullptr);
        m_main->Destroy();
        vlmtest::Pump(20);
        DocSoundTest::TearDown();
    }

    // Runs a command as the menu, its accelerator or its toolbar button does.
    void Command(int command) {
        // ProcessEventLocally asks the document's own handlers and does not pass the event on to
        // the application, so true means that the document itself handled the command.
        wxCommandEvent event(wxEVT_MENU, command);
        EXPECT_TRUE(Doc().ProcessEventLocally(event)) << command;
    }
    UiState Update(int command) {
        wxUpdateUIEvent event(command);
        EXPECT_TRUE(Doc().ProcessEventLocally(event)) << "no update handler for " << command;
        return {event.GetSetEnabled(), event.GetEnabled(), event.GetSetChecked(),
                event.GetChecked()};
    }
    static void Pump() { vlmtest::Pump(20); }

    wxFrame* m_main = nullptr;
};

// Follows the toggles through three states: no panels, where the item is disabled and its check
// untouched; panels the script has not shown, disabled and unchecked; and shown panels, which the
// command hides and shows again.
TEST_F(DocMenuTest, TogglesAreDisabledUntilThePanelsExistAndTheScriptShowsThem) {
    for (const Toggle& t : kToggles) {
        const UiState before = Update(t.command);
        EXPECT_TRUE(before.setEnabled && !before.enabled) << t.command;
        EXPECT_FALSE(before.setChecked) << "the check is left alone";
        Command(t.command); // nothing to toggle
    }
    Doc().CreatePanels();
    for (const Toggle& t : kToggles) {
        ASSERT_TRUE(g_panels[t.slot]) << t.slot;
        const UiState created = Update(t.command);
        EXPECT_TRUE(created.setEnabled && !created.enabled) << t.command;
        EXPECT_TRUE(created.setChecked && !created.checked) << t.command;
        // Sent although the item is disabled, to see that the handler itself refuses to show a
        // panel the script has not shown.
        Command(t.command);
        Pump();
        EXPECT_FALSE(g_panels[t.slot]->IsShown()) << "the script has not shown " << t.slot;
    }
    // Panels are shown one after another and each is visible again at the end of its turn. Those
    // already handled therefore serve as witnesses that a later command leaves them alone.
    for (const Toggle& t : kToggles) {
        g_panels[t.slot]->ScriptShow(SW_SHOW);
        Pump();
        const UiState shown = Update(t.command);
        EXPECT_TRUE(shown.enabled && shown.checked) << t.command;
        // Each command reaches its own panel only.
        Command(t.command);
        Pump();
        // IsScriptShown skips the panels whose turn has not come yet; they are hidden for a
        // different reason.
        for (const Toggle& other : kToggles) {
            if (other.slot != t.slot && g_panels[other.slot]->IsScriptShown()) {
                EXPECT_TRUE(g_panels[other.slot]->IsShown()) << t.command << " hid " << other.slot;
            }
        }
        EXPECT_FALSE(g_panels[t.slot]->IsShown()) << t.command;
        // Hiding from the menu leaves the script's own state as it was, so the item stays enabled
        // and the next command can bring the panel back.
        const UiState hidden = Update(t.command);
        EXPECT_TRUE(hidden.enabled && !hidden.checked) << t.command;
        Command(t.command);
        Pump();
        EXPECT_TRUE(g_panels[t.slot]->IsShown()) << t.command;
    }
}

// Closing by the player must count like hiding from the menu, unchecked but still enabled, whereas
// hiding by the script also disables the item.
TEST_F(DocMenuTest, PanelClosedByThePlayerIsShownAgainFromTheMenu) {
    Doc().CreatePanels();
    for (const Toggle& t : kToggles) {
        SlotPanel* panel = g_panels[t.slot];
        panel->ScriptShow(SW_SHOW);
        Pump();
        if (t.command == res::ID_PHOTO_ALBUM) {
            panel->OnCancel(); // Escape: the album has no close box
        } else {
            panel->Close(); // the close box
        }
        Pump();
        ASSERT_FALSE(panel->IsShown()) << t.command;
        const UiState closed = Update(t.command);
        EXPECT_TRUE(closed.enabled && !closed.checked) << t.command;
        Command(t.command);
        Pump();
        EXPECT_TRUE(panel->IsShown()) << t.command;
        // Hidden by the script, the panel stays hidden and the item greyed.
        panel->ScriptShow(SW_HIDE);
        // A greyed item could not be chosen, but the command goes directly to the document here,
        // so its handler has to refuse too.
        Command(t.command);
        Pump();
        EXPECT_FALSE(panel->IsShown()) << t.command;
        EXPECT_FALSE(Update(t.command).enabled) << t.command;
    }
}

TEST_F(DocMenuTest, TranslationReachesTheTranslationPanelsInOrder) {
    Doc().m_settings.m_bJap = false;
    Command(res::ID_TRANSLATION); // no panel yet: only the setting changes
    EXPECT_TRUE(Doc().m_settings.m_bJap);
    EXPECT_TRUE(g_japaneseCalls.empty());
    const UiState on = Update(res::ID_TRANSLATION);
    EXPECT_TRUE(on.enabled && on.checked);

    Doc().CreatePanels();
    Command(res::ID_TRANSLATION);
    EXPECT_FALSE(Doc().m_settings.m_bJap);
    // This is not the slot order. Comparing the whole list also proves that the other slots, such
    // as 1 and 4, are not told and that none is told twice. The value is false because this second
    // command turns the option off again.
    const std::vector<std::pair<int, bool>> order = {
        {0, false}, {7, false}, {3, false}, {12, false}, {5, false}, {2, false}, {10, false}};
    EXPECT_EQ(g_japaneseCalls, order);
    const UiState off = Update(res::ID_TRANSLATION);
    EXPECT_TRUE(off.enabled && off.setChecked && !off.checked);
}

TEST_F(DocMenuTest, OriginalNameFlipsTheOption) {
    Doc().m_settings.m_bOrgName = false;
    Command(res::ID_ORIGINAL_NAME);
    EXPECT_TRUE(Doc().m_settings.m_bOrgName);
    EXPECT_TRUE(Update(res::ID_ORIGINAL_NAME).checked);
    Command(res::ID_ORIGINAL_NAME);
    EXPECT_FALSE(Doc().m_settings.m_bOrgName);
    EXPECT_FALSE(Update(res::ID_ORIGINAL_NAME).checked);
}

TEST_F(DocMenuTest, MusicOffAndOnContinuesTheTrack) {
    Doc().m_settings.m_nBgmVol = 2;
    Doc().PlayMusic(kMusic, true);
    ASSERT_TRUE(Doc().m_pBgm);
    // Kept to compare identity later: a restarted track would be a different object in m_pBgm.
    const CSound* track = Doc().m_pBgm.get();
    // Moves the track off its beginning, so that a later cursor can show whether it went on or
    // started over.
    PlayFor(11025);
    const uint32_t atOff = Cursor(*track);
    EXPECT_GT(atOff, 0u);
    Command(res::ID_MUSIC_REPLAY);
    EXPECT_FALSE(Doc().m_settings.m_bBgm);
    EXPECT_EQ(VolumeOf(*track), -10000);
    EXPECT_FALSE(Update(res::ID_MUSIC_REPLAY).checked);
    PlayFor(11025);
    EXPECT_TRUE(track->IsPlaying()) << "silent, still playing";
    Command(res::ID_MUSIC_REPLAY);
    EXPECT_EQ(Doc().m_pBgm.get(), track) << "the same track, not restarted";
    // The cursor has passed the point of switching off, so the track ran on while silent and was
    // not merely paused.
    EXPECT_GT(Cursor(*track), atOff);
    // The stored level 2 is applied again, which is -500.
    EXPECT_EQ(VolumeOf(*track), -500);
    EXPECT_TRUE(Doc().m_settings.m_bBgm);
    const UiState on = Update(res::ID_MUSIC_REPLAY);
    EXPECT_TRUE(on.enabled && on.checked);
}

// Level 0 is outside 1 to 3. Switching the music on treats it as full volume, 0, and writes 3 back
// to the settings, matching what the configuration dialog does.
TEST_F(DocMenuTest, StoredLevelZeroSwitchedOnPlaysAtFullAndBecomesThree) {
    Doc().m_settings.m_bBgm = false;
    Doc().m_settings.m_nBgmVol = 0;
    Doc().PlayMusic(kMusic, true);
    ASSERT_TRUE(Doc().m_pBgm);
    EXPECT_EQ(VolumeOf(*Doc().m_pBgm), -10000);
    Command(res::ID_MUSIC_REPLAY);
    EXPECT_EQ(VolumeOf(*Doc().m_pBgm), 0);
    EXPECT_EQ(Doc().m_settings.m_nBgmVol, 3);
    EXPECT_TRUE(Doc().m_settings.m_bBgm);
}

TEST_F(DocMenuTest, SoundReplaySwitchesTheVoice) {
    Doc().m_settings.m_nVoiceVol = 1;
    // The first command turns the voice off, so the test counts on the setting being on at the
    // start. Without a playing voice the handler must cope with an empty m_pVoice.
    Command(res::ID_SOUND_REPLAY); // no voice: only the setting
    EXPECT_FALSE(Doc().m_settings.m_bVoice);
    Command(res::ID_SOUND_REPLAY);
    EXPECT_TRUE(Doc().m_settings.m_bVoice);
    Doc().PlayVoice(kVoice, false);
    ASSERT_TRUE(Doc().m_pVoice);
    Command(res::ID_SOUND_REPLAY);
    EXPECT_EQ(VolumeOf(*Doc().m_pVoice), -10000);
    EXPECT_FALSE(Update(res::ID_SOUND_REPLAY).checked);
    Command(res::ID_SOUND_REPLAY);
    // Switching back on applies the stored level 1, -1500, to the voice that is still there.
    EXPECT_EQ(VolumeOf(*Doc().m_pVoice), -1500);
    EXPECT_TRUE(Update(res::ID_SOUND_REPLAY).checked);
}

TEST_F(DocMenuTest, SettingsRunsTheConfigurationDialogModally) {
    SetJapaneseFont(true);
    // An empty archive will do, because this test looks at the dialog's size, owner and lifetime
    // and not at its pictures.
    WriteBmpArchive({});
    bool seen = false;
    wxSize client;
    const wxWindow* owner = nullptr;
    // Queued before the command, because Command does not return until the modal dialog closes.
    // The dialog's own event loop then runs this call.
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dlg = dynamic_cast<CConfigDlg*>(window);
            if (!dlg || !dlg->IsModal())
                continue;
            seen = true;
            client = dlg->GetClientSize();
            owner = dlg->GetParent();
            // Ends the modal loop; without it the command below would never return.
            dlg->OnOK();
        }
    });
    Command(res::ID_SETTINGS);
    EXPECT_TRUE(seen);
    // The height of 322 is that of the layout with the name area, which follows from the Japanese
    // font being switched on above.
    EXPECT_EQ(client, wxSize(324, 322));
    EXPECT_EQ(owner, m_main);
    // Lets any postponed deletion finish before the list of top-level windows is searched.
    Pump();
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<CConfigDlg*>(window), nullptr) << "destroyed after its run";
}

// The frame's menu asks the real document: every document command of the
// menu answers through its own update handler.
TEST_F(DocMenuTest, FrameEnablesTheDocumentsCommandsThroughTheirHandlers) {
    SetJapaneseFont(true);
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create());
    frame->SetCommandTargets(nullptr, &Doc());
    wxMenuBar* bar = frame->GetMenuBar();
    // Sends the update events for all the menus at once, as would otherwise happen when a menu is
    // opened. The items keep their old state until this runs, so it is called again after each
    // change.
    const auto updateMenus = [&] {
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            bar->GetMenu(i)->UpdateUI(frame->GetEventHandler());
    };
    updateMenus();
    for (int command :
         {res::ID_FILE_OPEN, res::ID_FILE_SAVE, res::ID_MUSIC_REPLAY, res::ID_SOUND_REPLAY,
          res::ID_ORIGINAL_NAME, res::ID_TRANSLATION, res::ID_SETTINGS})
        EXPECT_TRUE(bar->IsEnabled(res::ToMenuItemId(command))) << command;
    // The document has no panels yet, so the toggles must be grey although the other document
    // commands are enabled.
    for (const Toggle& t : kToggles)
        EXPECT_FALSE(bar->IsEnabled(res::ToMenuItemId(t.command))) << "no panel " << t.command;
    Doc().m_settings.m_bBgm = true;
    updateMenus();
    EXPECT_TRUE(bar->IsChecked(res::ToMenuItemId(res::ID_MUSIC_REPLAY)));

    // A menu item reaches the document under its command number.
    wxMenu* menu = nullptr;
    // The second argument receives the menu that holds the item, which is needed to send the event
    // from there.
    bar->FindItem(res::ToMenuItemId(res::ID_MUSIC_REPLAY), &menu);
    ASSERT_NE(menu, nullptr);
    menu->SendEvent(res::ToMenuItemId(res::ID_MUSIC_REPLAY));
    // The setting was made true above, so false shows that the command arrived and was handled
    // once.
    EXPECT_FALSE(Doc().m_settings.m_bBgm);

    Doc().CreatePanels();
    // Shows the message panel alone: its item becomes enabled and checked while the city map's
    // stays grey.
    g_panels[0]->ScriptShow(SW_SHOW);
    Pump();
    updateMenus();
    EXPECT_TRUE(bar->IsEnabled(res::ToMenuItemId(res::ID_CHAT)));
    EXPECT_TRUE(bar->IsChecked(res::ToMenuItemId(res::ID_CHAT)));
    EXPECT_FALSE(bar->IsEnabled(res::ToMenuItemId(res::ID_CITY_MAP)));
    // The panels are destroyed and the document is detached while the frame still exists. Destroy
    // may delete the frame later, and until then it must not hold a pointer to the document.
    Doc().DestroyPanels();
    frame->SetCommandTargets(nullptr, nullptr);
    frame->Destroy();
    Pump();
}

} // namespace
