// The About box: its caption, lines and button, and the program's own icon.
#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "core/AboutDlg.h"
#include "res/Icons.h"
#include "tests/gui/GuiTestEnv.h"

namespace {

// Returns only direct children of the type, in the window's own child order, which wxWidgets keeps
// as creation order. The caller that compares label texts as a list depends on that order.
template <typename Child> std::vector<Child*> ChildrenOf(wxWindow& parent) {
    std::vector<Child*> found;
    for (wxWindow* child : parent.GetChildren())
        if (auto* typed = dynamic_cast<Child*>(child))
            found.push_back(typed);
    return found;
}

// Compares the raw RGB data, three bytes per pixel; alpha and masks take no part. The size check
// must come first, because std::equal reads as many bytes from b as a holds.
bool SamePixels(const wxImage& a, const wxImage& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return false;
    const size_t bytes = static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3;
    return std::equal(a.GetData(), a.GetData() + bytes, b.GetData());
}

TEST(AboutDlg, ShowsTheProgramIconAndItsLines) {
    CAboutDlg dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), CAboutDlg::kCaption);

    std::vector<wxString> lines;
    for (wxStaticText* text : ChildrenOf<wxStaticText>(dialog))
        lines.push_back(text->GetLabel());
    EXPECT_EQ(lines, (std::vector<wxString>{CAboutDlg::kVersionLine, CAboutDlg::kNoticeLine}));
    const std::vector<wxButton*> buttons = ChildrenOf<wxButton>(dialog);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->GetId(), wxID_OK);

    // One bitmap child is required before icons[0] is read. Both sides go through wxBitmap and
    // back to wxImage, so they are compared after the same conversion.
    const std::vector<wxStaticBitmap*> icons = ChildrenOf<wxStaticBitmap>(dialog);
    ASSERT_EQ(icons.size(), 1u);
    const wxImage shown = icons[0]->GetBitmap().ConvertToImage();
    const wxImage program = wxBitmap(res::kMainIconXpm).ConvertToImage();
    EXPECT_TRUE(SamePixels(shown, program)) << "the program's icon, not a stock one";
}

} // namespace
