// The About box: "Velmora Version" with the program icon, the version line,
// one notice line and an OK button.
#pragma once

#include <wx/dialog.h>

class CAboutDlg : public wxDialog {
public:
    static constexpr const char* kCaption = "Velmora Version";
    static constexpr const char* kVersionLine = "Velmora Version 2.0";
    static constexpr const char* kNoticeLine = "Copyright (C) Kestrin. All rights reserved.";

    explicit CAboutDlg(wxWindow* parent);
};
