// The topic panel: three conversation topics during a visit. The driver opens
// it with six fields (three Japanese, three English topics, each ended by a
// full-width space, names already filled in), shows it and polls it until a
// topic is chosen. English topics are centred on their rows with at most one
// italic span each; with the "Translation" option on, an extension below
// them shows the Japanese topics.
#pragma once

#include <array>
#include <string>

#include <wx/font.h>

#include "panels/PanelDlg.h"

class CTopicPanel : public CPanelDlg {
public:
    CTopicPanel();
    ~CTopicPanel() override;

    // Creates the hidden window; double clicks are not presses here.
    bool Create(wxWindow* owner = nullptr);

    // Sets up and draws the topics from six fields each ended by "　",
    // returns to the collapsed size and centres the panel. Does not show it.
    void Open(const std::string& text);
    bool HasResult() const { return m_nResult >= 0; }
    // The chosen topic 0..2, or -1.
    int GetResult() const { return m_nResult; }

    void OnLButtonDown(const wxPoint& point) override;
    void OnLButtonUp(const wxPoint& point) override;

    wxFont m_fontNormal;
    wxFont m_fontItalic;
    int m_nResult = -1;
    std::array<std::string, 3> m_aJapanese;
    std::array<std::string, 3> m_aEnglish;

protected:
    void CreateFonts() override;
    void InitMembers() override;
    int HitButton(const wxPoint& point, wxRect& rect) override;
    void DrawButton(int number, bool pressed) override;
    void DrawToggleGlyph() override;
    void DrawCollapsedLayout() override;
    void DrawExpandedLayout() override;

private:
    void DrawEnglishTopics();
    void DrawEnglishTopic(int row, bool pressed);
    void DrawJapaneseTopics();
};
