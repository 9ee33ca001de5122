// Panel placement, the button hit test, the user-name rules and the window
// tables the panels are built from.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "panels/PanelDlg.h"
#include "panels/UserNameDlg.h"
#include "res/Menus.h"
#include "res/PanelTemplates.h"
#include "res/Strings.h"

namespace {

using res::DefaultAnchor;

TEST(PanelLayoutTest, DefaultPositionAroundMainWindow) {
    const wxRect main(100, 50, 655, 581); // right 755, bottom 631, centre x 427
    const wxSize size(222, 171);
    // The sums use whole halves: 655 / 2 = 327, 581 / 2 = 290, 222 / 2 = 111 and 171 / 2 = 85.
    // LeftOfTop gives x = 100 - 222 = -122, so the result is not held on the screen. CentreMiddle
    // centres across only: the panel's top edge goes to half the main window's height.
    struct Case {
        DefaultAnchor anchor;
        wxPoint expected;
    } const cases[] = {
        {DefaultAnchor::LeftBottom, {100, 631}},
        {DefaultAnchor::RightTop, {755, 50}},
        {DefaultAnchor::LeftOfTop, {-122, 50}},
        {DefaultAnchor::CentreHalfBelow, {100 + 327 - 111, 631 - 85}},
        {DefaultAnchor::LeftOfCentreBottom, {100 + 327 - 222 - 5, 631 - 83}},
        {DefaultAnchor::RightOfCentreBottom, {100 + 327 + 10, 631 - 83}},
        {DefaultAnchor::CentreMiddle, {100 + 327 - 111, 50 + 290}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panel_layout::DefaultPosition(c.anchor, &main, size), c.expected)
            << static_cast<int>(c.anchor);
}

TEST(PanelLayoutTest, OddSizesHalveDownward) {
    // Odd sizes of a main window above and left of the screen: each half is
    // of a size, so it drops the odd pixel.
    const wxRect main(-400, -300, 99, 41);
    // Here 99 / 2 = 49 and 3 / 2 = 1 give x = -352. Halving the sum of the edges, (-400 + -301) /
    // 2, would truncate toward zero to a centre of -350 where -351 is wanted.
    EXPECT_EQ(panel_layout::DefaultPosition(DefaultAnchor::CentreHalfBelow, &main, wxSize(3, 5)),
              wxPoint(-400 + 49 - 1, -259 - 2));
    EXPECT_EQ(panel_layout::DefaultPosition(DefaultAnchor::CentreMiddle, &main, wxSize(3, 5)),
              wxPoint(-400 + 49 - 1, -300 + 20));
}

TEST(PanelLayoutTest, WithoutMainWindowEveryPanelStartsAt100) {
    // Walks the real templates, so the fallback is tried with each anchor in use; without a main
    // window neither anchor nor size matters.
    for (const res::PanelTemplate& row : res::PanelTemplates())
        EXPECT_EQ(panel_layout::DefaultPosition(row.anchor, nullptr, wxSize(10, 10)),
                  wxPoint(100, 100))
            << row.className;
}

TEST(PanelLayoutTest, HitRectExcludesRightAndBottomEdges) {
    // Covers x from 122 to 198 and y from 290 to 347, since 122 + 77 = 199 and 290 + 58 = 348 are
    // the first places outside.
    const wxRect ok(122, 290, 77, 58);
    struct Case {
        wxPoint point;
        bool hit;
    } const cases[] = {
        {{122, 290}, true},  {{198, 347}, true},  {{199, 300}, false}, {{150, 348}, false},
        {{121, 300}, false}, {{150, 289}, false}, {{150, 330}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panel_layout::HitRect(ok, c.point), c.hit) << c.point.x << "," << c.point.y;
    // An empty rectangle contains no point, not even its own corner.
    EXPECT_FALSE(panel_layout::HitRect(wxRect(), wxPoint(0, 0)));
}

TEST(PanelLayoutTest, CentredOverOwnerAndHeldOnWorkArea) {
    const wxRect work(0, 0, 1280, 1024);
    const wxRect owner(100, 100, 646, 560);
    // Half the difference in size is added to the owner's corner: 100 + (646 - 286) / 2 = 280 and
    // 100 + (560 - 148) / 2 = 306. Without an owner the work area takes its place.
    EXPECT_EQ(panel_layout::CentredPosition(&owner, wxSize(286, 148), work), wxPoint(280, 306));
    EXPECT_EQ(panel_layout::CentredPosition(nullptr, wxSize(410, 360), work), wxPoint(435, 332));
    // An owner near the corner: the panel stays inside the work area.
    const wxRect corner(1100, 950, 400, 300);
    // Centring alone would give 1157, 1026. The panel is pulled back to 1280 - 286 = 994 and 1024
    // - 148 = 876, so that its far edges meet those of the work area.
    EXPECT_EQ(panel_layout::CentredPosition(&corner, wxSize(286, 148), work), wxPoint(994, 876));
    const wxRect offLeft(-600, -500, 300, 300);
    EXPECT_EQ(panel_layout::CentredPosition(&offLeft, wxSize(286, 148), work), wxPoint(0, 0));
}

// The limit counts bytes, and a byte of 0x80 or more refuses the name in whatever encoding it was
// typed. Spaces and punctuation are accepted.
TEST(UserNameRuleTest, OneToTenAsciiBytes) {
    struct Case {
        std::string name;
        bool valid;
    } const cases[] = {
        {"", false},
        {"A", true},
        {"Alexandria", true},   // 10 bytes
        {"Alexandrina", false}, // 11 bytes
        {"Jo Ann", true},
        {"~!@#$%^&*(", true},
        {"Ren\xC3\xA9", false},        // UTF-8 accent
        {"\x82\xA0", false},           // a Shift-JIS character
        {std::string("A\x7F"), true},  // highest byte below 0x80
        {std::string("A\x80"), false}, // lowest refused byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUserName(c.name), c.valid) << c.name;
        // A refused name becomes empty as a whole; an eleven-byte name is not cut to ten.
        EXPECT_EQ(SanitizeUserName(c.name), c.valid ? c.name : std::string()) << c.name;
    }
}

TEST(ResourceTablesTest, EveryMenuCommandHasItsPromptAndUniqueId) {
    // One set serves all popups, so an id used twice in different menus fails too.
    std::set<int> ids;
    for (const res::MenuPopup& popup : res::MainMenu())
        for (const res::MenuItem& item : popup.items) {
            if (item.kind == res::ItemKind::Separator)
                continue;
            EXPECT_TRUE(ids.insert(item.id).second) << item.id;
            EXPECT_NE(res::FindCommandString(item.id), nullptr) << item.id;
            // Compares addresses: the lookup has to return the entry in the menu table itself, not
            // a copy, and MainMenu has to give the same table on each call.
            EXPECT_EQ(res::FindMainMenuItem(item.id), &item);
        }
    EXPECT_EQ(res::FindMainMenuItem(0), nullptr);
    // A command id may exist without an entry in the main menu; the lookup then gives null.
    EXPECT_EQ(res::FindMainMenuItem(res::ID_FILE_PRINT), nullptr);
}

TEST(ResourceTablesTest, PromptAndTipSplitAtNewline) {
    // One string holds both texts, the prompt before the newline and the tip after it. An unknown
    // id gives an empty text for either.
    EXPECT_EQ(res::CommandPrompt(res::ID_FILE_NEW), "Start new game");
    EXPECT_EQ(res::CommandTip(res::ID_FILE_NEW), "new game");
    EXPECT_EQ(res::CommandPrompt(12345), "");
    EXPECT_EQ(res::CommandTip(12345), "");
}

TEST(ResourceTablesTest, ShellErrorsFallBackToGeneralMessage) {
    EXPECT_STREQ(res::ShellErrorMessage(2), "指定されたファイルが見つかりませんでした。");
    EXPECT_STREQ(res::ShellErrorMessage(0), "メモリまたはリソースが不足しています。");
    // Codes without a message of their own, negative ones included, share the general one, so a
    // caller gets a text for them too.
    for (int other : {1, 4, 33, -1})
        EXPECT_STREQ(res::ShellErrorMessage(other), "Velmoraのヘルプを開けませんでした");
}

TEST(ResourceTablesTest, PanelTemplatesAreConsistent) {
    std::set<int> ids;
    for (const res::PanelTemplate& row : res::PanelTemplates()) {
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_EQ(res::FindPanelTemplate(row.id), &row);
        EXPECT_LE(row.width, row.expandedWidth) << row.className;
        EXPECT_LE(row.height, row.expandedHeight) << row.className;
        // Only the translation panels and the configuration dialog have a
        // second size.
        if (!row.translation && row.id != res::IDD_CONFIG) {
            // Only the height is held equal here; for the width the check above merely asks that
            // the expanded one is not smaller.
            EXPECT_EQ(row.height, row.expandedHeight) << row.className;
        }
        // Saved placement, a profile section and saveOnDestroy belong together: a saved row needs
        // a section name, and the flag must be set for saved rows and clear for the others.
        const bool saved = row.placement == res::Placement::Saved;
        if (saved) {
            EXPECT_NE(std::string(row.profileSection), "") << row.className;
        }
        EXPECT_EQ(row.saveOnDestroy, saved) << row.className;
        // rfind with position 0 can match at the start only, which makes this a prefix test.
        EXPECT_EQ(std::string(row.partsSheet).rfind("Bmp\\", 0), 0u) << row.className;
    }
    EXPECT_EQ(res::FindPanelTemplate(146), nullptr);
}

} // namespace
