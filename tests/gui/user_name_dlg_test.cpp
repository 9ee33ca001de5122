// The user-name dialog in its display and entry modes, its buttons, its rules
// for names and the alert box it runs.
#include <wx/textctrl.h>

#include "panels/AlertDlg.h"
#include "panels/UserNameDlg.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"

namespace {

using vlmtest::PixelAt;

// One colour for each picture and button state, so that reading one pixel tells which image is
// drawn there.
constexpr uint32_t kBackground = 0x336699;
constexpr uint32_t kOkNormal = 0x00FF00;
constexpr uint32_t kOkPressed = 0x008000;
constexpr uint32_t kCancelNormal = 0xFF0000;
constexpr uint32_t kCancelPressed = 0x800000;
constexpr uint32_t kAlertColour = 0xFFCC00;

// PART_PRS.BMP: the background, then at y 360 the four 77 x 32 button images.
std::string NameSheet() {
    // Only the top 360 lines are shown as the dialog, hence its client size of 410 x 360. The
    // strip below them is just a store of button images.
    return vlmtest::MakeBmp24(410, 392, [](int x, int y) -> uint32_t {
        if (y < 360)
            return kBackground;
        const uint32_t images[] = {kOkNormal, kOkPressed, kCancelNormal, kCancelPressed};
        // x / 77 picks the image: 0 to 76 is the normal OK, 77 to 153 the pressed one, and 307 the
        // last column of the pressed Cancel. The limit of 308 also keeps the index below 4.
        return x < 308 ? images[x / 77] : 0;
    });
}

// Both pictures are in the archive, the font question is answered by m_fontInstalled, and alerts
// are counted instead of shown.
class UserNameDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.WriteBmpArchive(
            {{"PART_PRS.BMP", NameSheet()},
             {"AREAT.BMP", vlmtest::MakeBmp24(322, 75, [](int, int) { return kAlertColour; })}});
        // Set before any dialog is created. The query reads the member through this, so a test can
        // change the answer from one dialog to the next.
        CUserNameDlg::SetFontQuery([this] { return m_fontInstalled; });
    }
    // The query is static and outlives the fixture whose pointer it holds. If it stayed set, a
    // dialog in a later test could call it with a dangling pointer.
    void TearDown() override { CUserNameDlg::SetFontQuery({}); }

    // A dialog created (not run) with an alert that only counts.
    std::unique_ptr<CUserNameDlg, void (*)(CUserNameDlg*)> MakeDialog() {
        // In wxWidgets, Destroy on a top-level window only schedules the deletion. The deleter
        // therefore pumps events, so that the dialog is really gone before the next one is made.
        std::unique_ptr<CUserNameDlg, void (*)(CUserNameDlg*)> dlg(new CUserNameDlg,
                                                                   [](CUserNameDlg* d) {
                                                                       d->Destroy();
                                                                       vlmtest::Pump(10);
                                                                   });
        // EXPECT and not ASSERT, because GoogleTest's fatal macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_TRUE(dlg->Create());
        // Stands in for the modal alert, which would wait for a key or click and hold up the test.
        dlg->SetAlertRunner([this] { ++m_alerts; });
        return dlg;
    }

    // The keys do not follow the parameter names: the given name, shown in the left box, is kept
    // under "surname", and the family name of the right box under "firstname". Checks with Stored
    // have to use the same pairing.
    static void Store(const std::string& given, const std::string& family) {
        platform::WriteProfileString("UserName", "surname", given);
        platform::WriteProfileString("UserName", "firstname", family);
    }
    // The fallback text tells a value that was never written from one stored as empty.
    static std::string Stored(const char* value) {
        return platform::GetProfileString("UserName", value, "<none>");
    }

    vlmtest::PanelDataFolder m_data;
    bool m_fontInstalled = true;
    int m_alerts = 0;
};

TEST_F(UserNameDlgTest, FirstStartAsksWithEmptyBoxes) {
    auto dlg = MakeDialog();
    EXPECT_FALSE(dlg->IsDisplayMode());
    dlg->Show();
    vlmtest::Pump(50);
    EXPECT_EQ(dlg->GetClientSize(), wxSize(410, 360)) << "once on screen";
    ASSERT_TRUE(dlg->GetLeftBox()->IsShown());
    EXPECT_EQ(dlg->GetLeftBox()->GetValue(), "");
    EXPECT_EQ(dlg->GetRightBox()->GetValue(), "");
    EXPECT_EQ(dlg->GetLeftBox()->GetRect(), wxRect(122, 250, 108, 20));
    EXPECT_EQ(dlg->GetRightBox()->GetRect(), wxRect(242, 250, 108, 20));
    const wxImage back = dlg->GetBackImage();
    // The OK image is 77 x 32 from (122, 290), so its last pixel is (122 + 76, 290 + 31) = (198,
    // 321).
    EXPECT_EQ(PixelAt(back, 122, 290), kOkNormal);
    EXPECT_EQ(PixelAt(back, 198, 321), kOkNormal);
    EXPECT_EQ(PixelAt(back, 211, 290), kCancelNormal);
    EXPECT_EQ(PixelAt(back, 150, 330), kBackground); // below the image
}

// Display mode needs two usable parts. If one is bad the dialog asks again, empties only the box
// of the bad part and keeps the other.
TEST_F(UserNameDlgTest, BadStoredPartIsAskedForAgain) {
    // given and family are what is stored, left and right what the boxes then hold. The 11 letters
    // of Christopher are too many, and the bytes C3 BC are the UTF-8 form of a single letter
    // outside ASCII.
    struct Case {
        std::string given, family;
        wxString left, right;
    } const cases[] = {
        {"Christopher", "Smith", "", "Smith"}, // 11 bytes
        {"Anna", "M\xC3\xBCller", "Anna", ""}, // not ASCII
        {"", "Smith", "", "Smith"},
    };
    for (const Case& c : cases) {
        Store(c.given, c.family);
        auto dlg = MakeDialog();
        EXPECT_FALSE(dlg->IsDisplayMode()) << c.given;
        EXPECT_EQ(dlg->GetLeftBox()->GetValue(), c.left) << c.given;
        EXPECT_EQ(dlg->GetRightBox()->GetValue(), c.right) << c.given;
    }
}

TEST_F(UserNameDlgTest, StoredNameIsShownAndConfirmedByClickOrEnter) {
    Store("Ken", "Mori");
    for (int way = 0; way < 2; ++way) {
        auto dlg = MakeDialog();
        ASSERT_TRUE(dlg->IsDisplayMode());
        EXPECT_FALSE(dlg->GetLeftBox()->IsShown());
        EXPECT_FALSE(dlg->GetRightBox()->IsEnabled());
        // The name line is drawn in the band at y 280; the buttons are not.
        const wxImage back = dlg->GetBackImage();
        // Every pixel that is not background counts as text. This works only because the buttons
        // are absent: their images would reach into the band from y 290.
        int ink = 0;
        for (int y = 280; y < 300; ++y)
            for (int x = 0; x < 410; ++x)
                ink += PixelAt(back, x, y) != kBackground;
        EXPECT_GT(ink, 20);
        EXPECT_EQ(PixelAt(back, 130, 320), kBackground);
        if (way == 0) {
            // In display mode the press alone confirms, without a release, and it need not be near
            // a button.
            dlg->OnLButtonDown(wxPoint(5, 5));
        } else {
            // A dialog gets wxEVT_CHAR_HOOK before its child controls see the key. The event is
            // handed over directly, so the test does not depend on keyboard focus.
            wxKeyEvent enter(wxEVT_CHAR_HOOK);
            enter.m_keyCode = WXK_RETURN;
            dlg->ProcessWindowEvent(enter);
        }
        EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
    }
    EXPECT_EQ(m_alerts, 0);
}

TEST_F(UserNameDlgTest, EscapeCancelsInBothModes) {
    for (bool stored : {false, true}) {
        // Empty parts bring up entry mode and a full name display mode, so the two rounds cover
        // both.
        Store(stored ? "Ken" : "", stored ? "Mori" : "");
        auto dlg = MakeDialog();
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        dlg->ProcessWindowEvent(escape);
        EXPECT_EQ(dlg->GetReturnCode(), wxID_CANCEL);
    }
}

// OnOK judges both boxes together: bad ones are emptied, one alert is run, and the focus goes to
// the left box if it is bad, otherwise to the right. In the last case both are bad, yet there is a
// single alert and the left box gets the focus.
TEST_F(UserNameDlgTest, EntryRules) {
    struct Case {
        wxString left, right;
        bool accepted;
        wxString leftAfter, rightAfter; // when refused
        int focused;                    // IDC of the box that gets the focus
    } const cases[] = {
        {"Ken", "Mori", true, "", "", 0},
        {"", "Mori", false, "", "Mori", CUserNameDlg::IDC_LEFT},
        {"Ken", "M\u00fcller", false, "Ken", "", CUserNameDlg::IDC_RIGHT},
        {"", "", false, "", "", CUserNameDlg::IDC_LEFT},
        {"K\u00e9n", "", false, "", "", CUserNameDlg::IDC_LEFT},
    };
    for (const Case& c : cases) {
        // The first case stores Ken and Mori. Without this reset the next dialog would open in
        // display mode, and the check that nothing is written would find Ken.
        Store("", "");
        m_alerts = 0;
        auto dlg = MakeDialog();
        dlg->Show();
        vlmtest::Pump(20);
        // ChangeValue sets the text without sending wxEVT_TEXT, unlike SetValue.
        dlg->GetLeftBox()->ChangeValue(c.left);
        dlg->GetRightBox()->ChangeValue(c.right);
        dlg->OnOK();
        if (c.accepted) {
            EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
            EXPECT_EQ(m_alerts, 0);
            EXPECT_EQ(Stored("surname"), c.left.ToStdString());
            EXPECT_EQ(Stored("firstname"), c.right.ToStdString());
            continue;
        }
        EXPECT_EQ(m_alerts, 1) << c.left << "|" << c.right;
        EXPECT_TRUE(dlg->IsShown());
        EXPECT_EQ(dlg->GetLeftBox()->GetValue(), c.leftAfter);
        EXPECT_EQ(dlg->GetRightBox()->GetValue(), c.rightAfter);
        EXPECT_EQ(Stored("surname"), "") << "nothing is written";
        // Lets pending focus events be handled before the focus is asked for.
        vlmtest::Pump(20);
        wxWindow* focus = wxWindow::FindFocus();
        EXPECT_TRUE(focus && focus->GetId() == c.focused) << c.left << "|" << c.right;
    }
}

// A click counts when press and release both fall in the hit rectangle of one button. These
// rectangles reach down to y 347, while the images end at y 321.
TEST_F(UserNameDlgTest, ButtonsPressAndRelease) {
    Store("", "");
    {
        // A press just below the OK image still presses OK.
        auto dlg = MakeDialog();
        dlg->GetLeftBox()->ChangeValue("Ken");
        dlg->GetRightBox()->ChangeValue("Mori");
        dlg->OnLButtonDown(wxPoint(150, 330));
        EXPECT_EQ(dlg->GetPressedRect(), CUserNameDlg::kOkHit);
        EXPECT_EQ(PixelAt(dlg->GetBackImage(), 150, 300), kOkPressed);
        // The last pixel of the OK rectangle still counts; x 198 is 122 + 76.
        dlg->OnLButtonUp(wxPoint(198, 347));
        EXPECT_EQ(PixelAt(dlg->GetBackImage(), 150, 300), kOkNormal);
        EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
        EXPECT_EQ(Stored("firstname"), "Mori");
    }
    {
        // Released outside: the button is drawn normally and nothing happens.
        Store("", "");
        auto dlg = MakeDialog();
        dlg->OnLButtonDown(wxPoint(220, 300));
        EXPECT_EQ(PixelAt(dlg->GetBackImage(), 220, 300), kCancelPressed);
        // One line below the hit rectangle, so the press is given up.
        dlg->OnLButtonUp(wxPoint(220, 348));
        EXPECT_EQ(PixelAt(dlg->GetBackImage(), 220, 300), kCancelNormal);
        EXPECT_TRUE(dlg->GetPressedRect().IsEmpty());
        // A return code of 0 shows that the dialog has not been ended.
        EXPECT_EQ(dlg->GetReturnCode(), 0);
        // A press beside the buttons and a release over Cancel do nothing.
        dlg->OnLButtonDown(wxPoint(205, 300));
        dlg->OnLButtonUp(wxPoint(220, 300));
        EXPECT_EQ(dlg->GetReturnCode(), 0);
        // Press and release at opposite corners of Cancel still make one click.
        dlg->OnLButtonDown(wxPoint(287, 347));
        dlg->OnLButtonUp(wxPoint(211, 290));
        EXPECT_EQ(dlg->GetReturnCode(), wxID_CANCEL);
    }
    EXPECT_EQ(m_alerts, 0);
}

TEST_F(UserNameDlgTest, FontCheckSetsTheFlagForTheRun) {
    // The second false matters: each new dialog sets the flag afresh, so an earlier true does not
    // stick.
    for (bool installed : {false, true, false}) {
        m_fontInstalled = installed;
        auto dlg = MakeDialog();
        EXPECT_EQ(IsJapaneseFont(), installed);
        EXPECT_EQ(GetTextFontFace(), installed ? "MS Gothic" : "Courie");
    }
}

TEST_F(UserNameDlgTest, RunsModallyAndTheRealAlertClosesOnAKey) {
    Store("", "Mori");
    CUserNameDlg dlg;
    ASSERT_TRUE(dlg.Create());
    int alertsSeen = 0;
    // The real alert box: its picture fills it, a key closes it.
    dlg.SetAlertRunner([&] {
        CAlertDlg alert;
        ASSERT_TRUE(alert.Create(&dlg));
        EXPECT_EQ(PixelAt(alert.GetBackImage(), 10, 10), kAlertColour);
        // Queued before ShowModal and run by its event loop. The reference stays valid because the
        // alert lives until ShowModal has returned.
        alert.CallAfter([&alert] {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = 'Q';
            alert.ProcessWindowEvent(key);
        });
        EXPECT_EQ(alert.ShowModal(), wxID_OK);
        ++alertsSeen;
    });
    // Runs inside the modal loop of dlg. The first OnOK comes back only when the nested loop of
    // the alert has ended, so the box is filled in after the refusal and the second OnOK can
    // succeed.
    dlg.CallAfter([&dlg] {
        dlg.OnOK(); // left box empty: the alert, then the dialog stays
        dlg.GetLeftBox()->ChangeValue("Ken");
        dlg.OnOK();
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(alertsSeen, 1);
    EXPECT_EQ(Stored("surname"), "Ken");
    dlg.Destroy();
}

// Takes over the fixture for its archive, which holds the alert's picture AREAT.BMP.
class AlertDlgTest : public UserNameDlgTest {};

TEST_F(AlertDlgTest, AnyKeyOrClickCloses) {
    const std::function<void(CAlertDlg&)> reactions[] = {
        [](CAlertDlg& a) {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            a.ProcessWindowEvent(key);
        },
        [](CAlertDlg& a) {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_RETURN;
            a.ProcessWindowEvent(key);
        },
        [](CAlertDlg& a) {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = 'x';
            a.ProcessWindowEvent(key);
        },
        [](CAlertDlg& a) {
            wxMouseEvent click(wxEVT_LEFT_DOWN);
            // Close to the lower right corner of the 322 x 75 box: the click need not hit anything
            // special.
            click.SetPosition(wxPoint(300, 70));
            a.ProcessWindowEvent(click);
        },
        [](CAlertDlg& a) {
            wxMouseEvent click(wxEVT_RIGHT_DOWN);
            a.ProcessWindowEvent(click);
        },
    };
    // Each reaction gets a fresh alert, since one that is already closed could not show whether
    // the next reaction works.
    for (const auto& react : reactions) {
        CAlertDlg alert;
        ASSERT_TRUE(alert.Create());
        alert.Show();
        vlmtest::Pump(10);
        EXPECT_EQ(alert.GetClientSize(), wxSize(322, 75));
        react(alert);
        EXPECT_FALSE(alert.IsShown());
        // Only a code other than 0 is asked for, so the reactions are free to end with different
        // codes.
        EXPECT_NE(alert.GetReturnCode(), 0);
        alert.Destroy();
    }
}

TEST_F(AlertDlgTest, ClosesWhenAnotherWindowIsActivated) {
    CAlertDlg alert;
    ASSERT_TRUE(alert.Create());
    alert.Show();
    // A deactivation before it was ever active (while it is being mapped)
    // does not close it.
    wxActivateEvent early(wxEVT_ACTIVATE, false);
    alert.ProcessWindowEvent(early);
    EXPECT_TRUE(alert.IsShown());
    // From here on the alert has been active, so the next deactivation closes it with wxID_OK.
    wxActivateEvent active(wxEVT_ACTIVATE, true);
    alert.ProcessWindowEvent(active);
    wxActivateEvent away(wxEVT_ACTIVATE, false);
    alert.ProcessWindowEvent(away);
    EXPECT_FALSE(alert.IsShown());
    EXPECT_EQ(alert.GetReturnCode(), wxID_OK);
    alert.Destroy();
}

TEST_F(AlertDlgTest, MissingPictureStillCloses) {
    // This archive has no AREAT.BMP. Create must succeed all the same and a click must still close
    // the box, or a modal alert without its picture would lock up the program.
    m_data.WriteBmpArchive({{"OTHER.BMP", NameSheet()}});
    CAlertDlg alert;
    ASSERT_TRUE(alert.Create());
    alert.Show();
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    alert.ProcessWindowEvent(click);
    EXPECT_FALSE(alert.IsShown());
    alert.Destroy();
}

} // namespace
