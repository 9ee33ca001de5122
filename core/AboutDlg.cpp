/*
 * Builds the dialog from nested sizers: the two text lines stack in a column, the column sits in a
 * row between icon and button, and an outer sizer adds the margin.
 */
#include "core/AboutDlg.h"

#include "res/Icons.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, kCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    auto* text = new wxBoxSizer(wxVERTICAL);
    text->Add(new wxStaticText(this, wxID_ANY, kVersionLine), 0, wxBOTTOM, 8);
    text->Add(new wxStaticText(this, wxID_ANY, kNoticeLine));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The program's own icon (resource 128), as the main window shows it.
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(res::kMainIconXpm)), 0, wxRIGHT, 12);
    row->Add(text, 1, wxEXPAND);
    row->Add(new wxButton(this, wxID_OK, "OK"), 0, wxLEFT | wxALIGN_TOP, 12);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(row, 1, wxEXPAND | wxALL, 12);
    // Fits the window to its contents first, because the centring below uses the final size.
    SetSizerAndFit(outer);
    // Escape then acts as a press of OK.
    SetEscapeId(wxID_OK);
    CentreOnParent();
}
