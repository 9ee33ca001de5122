// The configuration dialog: its two layouts, the radios taking effect at once
// on the playing music and voice, and the Japanese name taken only by OK.
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "panels/ConfigDlg.h"
#include "platform/CodePage.h"
#include "platform/System.h"
#include "tests/gui/DocSoundFixture.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/support/Cp932Text.h"

namespace {

using vlmtest::PixelAt;

// PART_CONF.BMP: the background in three bands (so that the compact layout's
// splice shows) with the OK button drawn at its place, then at y 322 the OK
// images and the selected radio.
constexpr uint32_t kTop = 0x336699;    // rows 0..174
constexpr uint32_t kMiddle = 0x996633; // rows 175..246: the name area
constexpr uint32_t kBottom = 0x669933; // rows 247..321
constexpr uint32_t kOkNormal = 0x00FF00;
constexpr uint32_t kOkPressed = 0x008000;
constexpr uint32_t kSelected = 0xFFFF00;

// The first 322 rows are the full layout and rows 322 to 343 hold the loose images: the normal OK
// button at x 0 to 79, the pressed one at 80 to 159, then the radio.
std::string ConfigSheet() {
    return vlmtest::MakeBmp24(324, 344, [](int x, int y) -> uint32_t {
        // This test has to come before the bands. The button's rows 277 to 298 also pass y < 322
        // and would otherwise come out as kBottom.
        if (x >= 122 && x < 202 && y >= 277 && y < 299)
            return kOkNormal;
        if (y < 175)
            return kTop;
        if (y < 247)
            return kMiddle;
        if (y < 322)
            return kBottom;
        if (x < 80)
            return kOkNormal;
        if (x < 160)
            return kOkPressed;
        // The radio image is 15 by 15, x 160 to 174 and y 322 to 336, which is why RadioSelected
        // looks 14 pixels further on.
        return x < 175 && y < 337 ? kSelected : 0;
    });
}

using vlmtest::Cp932;

// Names the encoding of the literal, because a plain wxString conversion from char would go by the
// current locale.
wxString Utf8(const char* text) {
    return wxString::FromUTF8(text);
}

wxPoint Centre(const wxRect& rect) {
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// Each test gets the synthetic sheet and starts with the Japanese font on. The dialog is driven
// through its handlers and judged by its back image, the document's settings and the stored
// profile strings.
class ConfigDlgTest : public vlmtest::DocSoundTest {
protected:
    void SetUp() override {
        DocSoundTest::SetUp();
        WriteBmpArchive({{"PART_CONF.BMP", ConfigSheet()}});
        SetJapaneseFont(true);
    }
    void TearDown() override {
        SetJapaneseFont(true);
        DocSoundTest::TearDown();
    }

    using Dialog = std::unique_ptr<CConfigDlg, void (*)(CConfigDlg*)>;
    // The deleter calls Destroy instead of delete, since wxWidgets puts off deleting a top-level
    // window. The pump lets that happen before the test goes on. Create is checked with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    Dialog MakeDialog() {
        Dialog dlg(new CConfigDlg(Doc()), [](CConfigDlg* d) {
            d->Destroy();
            vlmtest::Pump(10);
        });
        EXPECT_TRUE(dlg->Create());
        return dlg;
    }

    // Calls the handlers directly, so the dialog need not be shown or have the mouse. Press and
    // release share one point, which is what completes a click on a button or radio.
    static void Click(CConfigDlg& dlg, const wxPoint& point) {
        dlg.OnLButtonDown(point);
        dlg.OnLButtonUp(point);
    }
    // Looks at two opposite corners of the 15 by 15 image, so a radio drawn one pixel off fails.
    // The back image is fetched anew for each call and shows the latest drawing.
    static bool RadioSelected(CConfigDlg& dlg, int x, int y) {
        const wxImage back = dlg.GetBackImage();
        return PixelAt(back, x, y) == kSelected && PixelAt(back, x + 14, y + 14) == kSelected;
    }
    static std::string Stored(const char* value) {
        return platform::GetProfileString("UserName", value, "<none>");
    }
};

// Runs the layout without the name area first. The second case presses OK with the name boxes
// shown, which can store a name and would spoil the check that "si" is absent.
TEST_F(ConfigDlgTest, LayoutFollowsTheJapaneseFont) {
    struct Case {
        bool font;
        // Both numbers differ by the 72 rows of the name area (175 to 246): 322 - 72 = 250 for the
        // height and 277 - 72 = 205 for the button.
        int height, okY;
    } const cases[] = {{false, 250, 205}, {true, 322, 277}};
    for (const Case& c : cases) {
        SetJapaneseFont(c.font);
        auto dlg = MakeDialog();
        dlg->Show();
        vlmtest::Pump(50);
        EXPECT_EQ(dlg->GetClientSize(), wxSize(324, c.height)) << c.font;
        const wxImage back = dlg->GetBackImage();
        // This point and the next are opposite corners of the 80 by 22 button: x 122 to 201, and
        // okY to okY + 21.
        EXPECT_EQ(PixelAt(back, 122, c.okY), kOkNormal) << c.font;
        EXPECT_EQ(PixelAt(back, 201, c.okY + 21), kOkNormal) << c.font;
        // The row just above the button must still be background, so a button drawn too high is
        // caught.
        EXPECT_EQ(PixelAt(back, 150, c.okY - 1), kBottom) << c.font;
        EXPECT_EQ(PixelAt(back, 5, 174), kTop) << c.font;
        // Without the name area the sheet's rows from 247 follow at y 175.
        EXPECT_EQ(PixelAt(back, 5, 175), c.font ? kMiddle : kBottom) << c.font;
        EXPECT_EQ(dlg->GetFamilyBox()->IsShown(), c.font);
        EXPECT_EQ(dlg->GetGivenBox()->IsShown(), c.font);
        if (c.font) {
            EXPECT_EQ(dlg->GetFamilyBox()->GetRect(), wxRect(61, 237, 80, 25));
            EXPECT_EQ(dlg->GetGivenBox()->GetRect(), wxRect(201, 237, 80, 25));
            // The labels 姓 at (42, 244) and 名 at (182, 244), left of the boxes.
            for (int left : {42, 182}) {
                // Counts pixels of neither background colour. Both must be left out because the
                // window, rows 240 to 261, crosses the band border at 247. The shape of a glyph
                // depends on the font, so more than 10 of the 396 pixels is enough.
                int ink = 0;
                for (int y = 240; y < 262; ++y)
                    for (int x = left - 2; x < left + 16; ++x)
                        ink += PixelAt(back, x, y) != kMiddle && PixelAt(back, x, y) != kBottom;
                EXPECT_GT(ink, 10) << left;
            }
        }
        // OK: the button's release inside itself ends the dialog.
        const wxPoint ok(130, c.okY + 5);
        // Press and release are sent apart here, not through Click, so that the pressed image can
        // be seen in between.
        dlg->OnLButtonDown(ok);
        EXPECT_EQ(PixelAt(dlg->GetBackImage(), 122, c.okY), kOkPressed);
        dlg->OnLButtonUp(ok);
        EXPECT_EQ(PixelAt(dlg->GetBackImage(), 122, c.okY), kOkNormal);
        EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
        if (!c.font) {
            EXPECT_EQ(Stored("si"), "<none>") << "OK without a name area writes nothing";
        }
    }
}

// Replaces the real screen's work area with a fixed one, so the expected edges do not depend on
// the machine that runs the test.
class FixedWorkArea : public platform::SystemInfo {
public:
    wxRect WorkArea() const override { return {0, 0, 1280, 1024}; }
};

TEST_F(ConfigDlgTest, CentredOverItsOwnerAndKeptOnScreen) {
    FixedWorkArea system;
    platform::SetSystemInfoForTests(&system);
    // The first owner's centre is (630, 470), where a dialog of about 324 by 322 fits. The
    // second's is (1250, 1000): half the width, 162, would reach x 1412, past the 1280 wide work
    // area, so the dialog has to move left and up.
    struct Case {
        wxRect owner;
        bool centred; // else pulled back inside the work area
    } const cases[] = {{{300, 200, 660, 540}, true}, {{1100, 900, 300, 200}, false}};
    for (const Case& c : cases) {
        auto* owner =
            new wxFrame(nullptr, wxID_ANY, "owner", c.owner.GetPosition(), c.owner.GetSize());
        owner->Show();
        vlmtest::Pump(30);
        {
            // This deleter does not pump. The dialog is destroyed at the end of the inner scope,
            // ahead of its owner, and the pump after the owner's Destroy serves both.
            Dialog dlg(new CConfigDlg(Doc()), [](CConfigDlg* d) { d->Destroy(); });
            ASSERT_TRUE(dlg->Create(owner));
            const wxRect rect = dlg->GetRect();
            // Asks the frame where it really is, as the window system may not have honoured the
            // requested place. The tolerance of 1 below allows for halving odd sizes.
            const wxRect ownerRect = owner->GetRect();
            EXPECT_EQ(dlg->GetSize(), dlg->WindowSizeForClient(wxSize(324, 322)));
            if (c.centred) {
                EXPECT_NEAR(rect.x + rect.width / 2, ownerRect.x + ownerRect.width / 2, 1);
                EXPECT_NEAR(rect.y + rect.height / 2, ownerRect.y + ownerRect.height / 2, 1);
            } else {
                // GetRight and GetBottom name the last pixel inside the rectangle, so a dialog
                // flush with the 1280 by 1024 area ends at 1279 and 1023.
                EXPECT_EQ(rect.GetRight(), 1279);
                EXPECT_EQ(rect.GetBottom(), 1023);
            }
        }
        owner->Destroy();
        vlmtest::Pump(20);
    }
    // Takes the override away while the local object it points to still exists.
    platform::SetSystemInfoForTests(nullptr);
}

// Goes through the dialog's own radio table, with music and a voice playing, and checks that a
// click changes its own setting and leaves the other sound's volume alone.
TEST_F(ConfigDlgTest, EachRadioTakesEffectAtOnceOnThePlayingSound) {
    Doc().PlayMusic(kMusic, true);
    Doc().PlayVoice(kVoice, false);
    ASSERT_TRUE(Doc().m_pBgm && Doc().m_pVoice);
    auto dlg = MakeDialog();
    // Indexed by level - 1: level 1 gives -1500, level 2 gives -500 and level 3 gives 0.
    const int volumes[] = {-1500, -500, 0};
    for (const CConfigDlg::Radio& radio : CConfigDlg::kRadios) {
        // From the other end of the group, so that every click changes something.
        Doc().m_settings.m_nBgmVol = Doc().m_settings.m_nVoiceVol = radio.value == 1 ? 3 : 1;
        // For the language radios this picks the other of 0 and 1: radio 1 starts from 0 and radio
        // 0 from 1.
        Doc().m_settings.m_nType = 1 - radio.value;
        // Writing the settings above does not touch the sounds, so these are still the volumes
        // left by earlier clicks. A click that applied both levels would move the other sound to
        // the level just written and fail the comparison.
        const int musicBefore = VolumeOf(*Doc().m_pBgm);
        const int voiceBefore = VolumeOf(*Doc().m_pVoice);
        Click(*dlg, Centre(radio.hit));
        const CGameSettings& s = Doc().m_settings;
        switch (radio.group) {
        case CConfigDlg::Group::MusicLevel:
            EXPECT_EQ(s.m_nBgmVol, radio.value);
            EXPECT_EQ(VolumeOf(*Doc().m_pBgm), volumes[radio.value - 1]);
            EXPECT_EQ(VolumeOf(*Doc().m_pVoice), voiceBefore);
            break;
        case CConfigDlg::Group::VoiceLevel:
            EXPECT_EQ(s.m_nVoiceVol, radio.value);
            EXPECT_EQ(VolumeOf(*Doc().m_pVoice), volumes[radio.value - 1]);
            EXPECT_EQ(VolumeOf(*Doc().m_pBgm), musicBefore);
            break;
        case CConfigDlg::Group::VoiceLanguage:
            EXPECT_EQ(s.m_nType, radio.value);
            break;
        }
        EXPECT_TRUE(RadioSelected(*dlg, radio.hit.x, radio.hit.y))
            << radio.hit.x << "," << radio.hit.y;
        // The hit rectangle ends before its right and bottom edges.
        const wxPoint corner(radio.hit.GetRight() + 1, radio.hit.GetBottom() + 1);
        // A copy, whereas s is a reference into the document and follows the second click.
        const CGameSettings before = s;
        Click(*dlg, corner);
        EXPECT_EQ(s.m_nBgmVol, before.m_nBgmVol);
        EXPECT_EQ(s.m_nVoiceVol, before.m_nVoiceVol);
        EXPECT_EQ(s.m_nType, before.m_nType);
    }
    // The last click drew levels 1 and Japanese voices; the other radios show
    // the sheet's own pixels.
    EXPECT_TRUE(RadioSelected(*dlg, 56, 48));
    EXPECT_TRUE(RadioSelected(*dlg, 56, 102));
    EXPECT_TRUE(RadioSelected(*dlg, 196, 156));
    // Adding 7 gives the middle of the radio. The rows looked at are 55, 109 and 163, all above
    // 175, so the sheet's colour there is kTop.
    for (const wxPoint& unselected : {wxPoint(196, 48), wxPoint(126, 102), wxPoint(56, 156)})
        EXPECT_EQ(PixelAt(dlg->GetBackImage(), unselected.x + 7, unselected.y + 7), kTop);
}

// Music is switched off before it starts. The level chosen meanwhile is stored, yet the volume
// stays at -10000.
TEST_F(ConfigDlgTest, SoundSwitchedOffStaysSilentUntilSwitchedOn) {
    Doc().m_settings.m_bBgm = false;
    Doc().PlayMusic(kMusic, true);
    auto dlg = MakeDialog();
    Click(*dlg, {60, 50}); // music level 1
    EXPECT_EQ(Doc().m_settings.m_nBgmVol, 1);
    EXPECT_EQ(VolumeOf(*Doc().m_pBgm), -10000);
    // Clicking the selected radio again applies its level again.
    Doc().m_settings.m_bBgm = true;
    Click(*dlg, {60, 50});
    EXPECT_EQ(VolumeOf(*Doc().m_pBgm), -1500);
    // Escape keeps what the radios did.
    Click(*dlg, {130, 105}); // voice level 2, no voice playing
    // The key event is built by hand and handed straight to the dialog, so the test does not
    // depend on keyboard focus.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    dlg->ProcessWindowEvent(escape);
    EXPECT_EQ(dlg->GetReturnCode(), wxID_CANCEL);
    EXPECT_EQ(Doc().m_settings.m_nVoiceVol, 2);
    EXPECT_EQ(Doc().m_settings.m_nBgmVol, 1);
}

// Takes one value on either side of the valid levels 1 to 3. The settings are checked right after
// Create, with no click, so it is opening the dialog that corrects them.
TEST_F(ConfigDlgTest, StoredLevelOutOfRangeShowsAndBecomesThree) {
    for (int stored : {0, 4}) {
        Doc().m_settings.m_nBgmVol = stored;
        Doc().m_settings.m_nVoiceVol = stored;
        auto dlg = MakeDialog();
        EXPECT_EQ(Doc().m_settings.m_nBgmVol, 3) << stored;
        EXPECT_EQ(Doc().m_settings.m_nVoiceVol, 3) << stored;
        EXPECT_TRUE(RadioSelected(*dlg, 196, 48)) << stored;
        EXPECT_TRUE(RadioSelected(*dlg, 196, 102)) << stored;
    }
}

TEST_F(ConfigDlgTest, JapaneseNameIsTakenOnlyByOk) {
    // Stored names are code page 932 bytes while the text boxes hold Unicode, hence Cp932 for the
    // profile and Utf8 for the boxes throughout this test.
    platform::WriteProfileString("UserName", "si", Cp932("山田"));
    {
        auto dlg = MakeDialog();
        EXPECT_EQ(dlg->GetFamilyBox()->GetValue(), Utf8("山田"));
        // "mei" is absent: the built-in default given name.
        EXPECT_EQ(dlg->GetGivenBox()->GetValue(), Utf8(cast::kPlayerGivenJ));
        // ChangeValue, unlike SetValue, sends no text event. This pair of names is accepted by OK
        // in the table below, so cancelling is the one reason it is not stored here.
        dlg->GetFamilyBox()->ChangeValue(Utf8("佐藤"));
        dlg->GetGivenBox()->ChangeValue(Utf8("花子"));
        dlg->OnCancel();
        EXPECT_EQ(dlg->GetReturnCode(), wxID_CANCEL);
        EXPECT_EQ(Stored("si"), Cp932("山田"));
        EXPECT_EQ(Stored("mei"), "<none>");
    }
    // Both names are taken or neither is: the last case has a good family name and still stores
    // nothing. The kana and kanji here take 2 bytes each in code page 932, so five make 10 bytes,
    // the sixth makes 12, and one with a letter makes 3.
    struct Case {
        const char* family;
        const char* given;
        bool taken;
    } const cases[] = {
        {"佐藤", "花子", true},
        {"あいうえお", "名", true},      // 10 and 2 bytes: the limits
        {"あいうえおか", "花子", false}, // 12 bytes
        {"佐a", "花子", false},          // 3 bytes
        {"a佐", "花子", false},          // starts with an ASCII letter
        {"", "花子", false},
        {"佐藤", "\u00e9\u00e9", false}, // not in code page 932
    };
    for (const Case& c : cases) {
        // Empty strings and the marker "before" are set ahead of the dialog, so a refused name
        // shows as all three left untouched.
        platform::WriteProfileString("UserName", "si", "");
        platform::WriteProfileString("UserName", "mei", "");
        Doc().m_settings.m_strNameJ[0] = "before";
        auto dlg = MakeDialog();
        dlg->GetFamilyBox()->ChangeValue(Utf8(c.family));
        dlg->GetGivenBox()->ChangeValue(Utf8(c.given));
        wxKeyEvent enter(wxEVT_CHAR_HOOK);
        enter.m_keyCode = WXK_RETURN;
        dlg->ProcessWindowEvent(enter);
        // The dialog closes with OK even when the names are refused; refusal shows in the stored
        // values alone.
        EXPECT_EQ(dlg->GetReturnCode(), wxID_OK) << c.family;
        EXPECT_EQ(Stored("si"), c.taken ? Cp932(c.family) : "") << c.family;
        EXPECT_EQ(Stored("mei"), c.taken ? Cp932(c.given) : "") << c.family;
        EXPECT_EQ(Doc().m_settings.m_strNameJ[0], c.taken ? Cp932(c.family) : "before") << c.family;
    }
}

// "ab" has an even count of 2 bytes and fails for its ASCII start. The half-width "ｱｲ" is two
// single-byte characters and passes, so the rule asks for an even count and a suitable first byte,
// not for true double-byte characters.
TEST(JapaneseNameRule, CountsBytesAndLeadBytes) {
    struct Case {
        const char* utf8;
        bool valid;
    } const cases[] = {
        {"名", true},   {"あいうえお", true}, {"あいうえおか", false}, {"佐a", false},
        {"a佐", false}, {"", false},          {"ab", false},           {"ｱｲ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidJapaneseName(Cp932(c.utf8)), c.valid) << c.utf8;
}

} // namespace
