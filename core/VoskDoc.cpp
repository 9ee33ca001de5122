/*
 * Runs the lifecycle of the single document and advances the game one idle step at a time.
 * OnIdleStep picks the title, play or ending step from m_nMode; the title and ending objects are
 * built lazily by their first step and dropped by ReleaseMediaObjects. Opening a save takes a
 * detour: Serialize stores the path in the profile and posts New game, and OnNewDocument collects
 * the path after clearing the state. Panels are reached through the PanelSlots table, whose
 * entries may lack a function or a live panel, so each use tests for both.
 */
#include "core/VoskDoc.h"

#include <cstring>

#include <wx/app.h>
#include <wx/window.h>

#include "core/EndingSequence.h"
#include "core/IdlePace.h"
#include "core/PanelSlots.h"
#include "core/ProgramInfo.h"
#include "core/TitleShow.h"
#include "core/VoskView.h"
#include "media/DataFolder.h"
#include "media/Sound.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "res/Cast.h"
#include "res/Menus.h"

CVoskDoc* g_pDoc = nullptr;

namespace {

constexpr const char* kPref = "pref";
constexpr const char* kUserName = "UserName";
constexpr const char* kFile = "file";
constexpr const char* kTitleMusic = "TITLE.ogg";

// Text that cannot be converted becomes an empty string.
std::string Cp932(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value_or("");
}

// The main window when it exists as a real window; panels are owned by it.
wxWindow* MainWindowForPanels() {
    if (!wxTheApp)
        return nullptr;
    wxWindow* top = wxTheApp->GetTopWindow();
    // A top window object can exist before its native window does; panels need the latter as
    // owner.
    if (!top || !top->GetHandle())
        return nullptr;
    return top;
}

} // namespace

CGameSettings::CGameSettings()
    : m_strName{cast::kPlayerGivenLatin, cast::kPlayerFamilyLatin},
      m_strNameJ{Cp932(cast::kPlayerFamilyJ), Cp932(cast::kPlayerGivenJ)} {}

// The integer fallbacks repeat the member initialisers in the header, so a default must be changed
// in both places.
void CGameSettings::Read() {
    m_nScreen = platform::GetProfileInt(kPref, "screen", 0);
    m_bBgm = platform::GetProfileInt(kPref, "bgm", 1);
    m_bVoice = platform::GetProfileInt(kPref, "voice", 1);
    m_nBgmVol = platform::GetProfileInt(kPref, "bgm_vol", 3);
    m_nVoiceVol = platform::GetProfileInt(kPref, "voice_vol", 3);
    m_nType = platform::GetProfileInt(kPref, "type", 1);
    m_bJap = platform::GetProfileInt(kPref, "jap", 0);
    m_bOrgName = platform::GetProfileInt(kPref, "name", 0);
    const CGameSettings defaults;
    m_strName[0] = platform::GetProfileString(kUserName, "surname", defaults.m_strName[0]);
    m_strName[1] = platform::GetProfileString(kUserName, "firstname", defaults.m_strName[1]);
    m_strNameJ[0] = platform::GetProfileString(kUserName, "si", defaults.m_strNameJ[0]);
    m_strNameJ[1] = platform::GetProfileString(kUserName, "mei", defaults.m_strNameJ[1]);
}

// The player names are not written here, although Read loads them.
void CGameSettings::WritePref() const {
    platform::WriteProfileInt(kPref, "screen", m_nScreen);
    platform::WriteProfileInt(kPref, "bgm", m_bBgm);
    platform::WriteProfileInt(kPref, "voice", m_bVoice);
    platform::WriteProfileInt(kPref, "bgm_vol", m_nBgmVol);
    platform::WriteProfileInt(kPref, "voice_vol", m_nVoiceVol);
    platform::WriteProfileInt(kPref, "type", m_nType);
    platform::WriteProfileInt(kPref, "jap", m_bJap);
    platform::WriteProfileInt(kPref, "name", m_bOrgName);
}

CVoskDoc::CVoskDoc() {
    // A program that keeps no settings runs on the defaults, and the destructor then skips the
    // write as well.
    if (GetProgram().keepsSettings)
        m_settings.Read();
    m_cmdState.Reset();
    BindMenuCommands();
    g_pDoc = this;
}

CVoskDoc::~CVoskDoc() {
    // Normally released by OnCloseDocument already.
    ReleaseMediaObjects();
    DestroyPanels();
    for (auto& heroine : m_daySigns)
        for (auto& day : heroine)
            day = CDaySign{};
    for (auto& list : m_records)
        list.RemoveAll();
    for (auto& list : m_scripts)
        list.RemoveAll();
    if (GetProgram().keepsSettings)
        m_settings.WritePref();
    // Clears the pointer only if it still refers to this object, so a document constructed later
    // stays reachable.
    if (g_pDoc == this)
        g_pDoc = nullptr;
}

bool CVoskDoc::OnNewDocument() {
    // A running transition is ended first, because StepTitle and StepEnding do nothing while the
    // view is busy.
    if (g_pView && g_pView->IsBusy())
        g_pView->StopTransition();

    m_nMode = kModeTitle;
    m_nHeroine = 0;
    m_nStep = 0;
    m_nDay = 0;
    m_nVisit = 0;
    std::memset(m_score, 0, sizeof m_score);
    std::memset(m_dayFlags, 0, sizeof m_dayFlags);
    std::memset(m_cgSeen, 0, sizeof m_cgSeen);
    // The day-start copies must match the cleared state, since a save file holds these copies and
    // not the live arrays.
    std::memcpy(m_dayStart.m_score, m_score, sizeof m_score);
    std::memcpy(m_dayStart.m_dayFlags, m_dayFlags, sizeof m_dayFlags);
    std::memcpy(m_dayStart.m_cgSeen, m_cgSeen, sizeof m_cgSeen);
    m_nEndingHeroine = -1;

    // The first call of a run leads to the title; the second and later ones go straight to play at
    // step 0.
    if (m_bFirstStart) {
        m_nMode = kModeTitle;
        m_bFirstStart = false;
        if (g_pView)
            g_pView->ShowPicture(GetDataPath() + "Bmp\\TITLE.BMP");
        ScanDaySigns();
    } else {
        m_nMode = kModePlay;
        m_nStep = 0;
    }

    // With the sequence objects gone, the next title or ending step builds a new one and starts
    // its music again.
    ReleaseMediaObjects();
    HideAllPanels();
    ResetPanels();

    const std::string load = platform::GetProfileString(kFile, "load", "");
    if (!load.empty()) {
        // The entry is emptied before loading, so a refused file is not tried again at the next
        // new game.
        platform::WriteProfileString(kFile, "load", "");
        // Must come after the resets above, which would otherwise wipe the loaded state.
        LoadGame(load);
    }
    return true;
}

void CVoskDoc::Serialize(const std::string& path, bool storing) {
    if (storing)
        return;
    platform::WriteProfileString(kFile, "load", path);
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (main) {
        wxCommandEvent command(wxEVT_MENU, res::ID_FILE_NEW);
        command.SetEventObject(main);
        // Posting queues the command, so the new game starts from the event loop and not inside
        // this call.
        wxPostEvent(main, command);
    }
}

void CVoskDoc::OnCloseDocument() {
    ReleaseMediaObjects();
    DestroyPanels();
}

// The music name and voice number are cleared with their sounds, so neither describes a sound that
// no longer exists.
void CVoskDoc::ReleaseMediaObjects() {
    m_pBgm.reset();
    m_strMusic.clear();
    m_pVoice.reset();
    m_nVoice = -1;
    m_pTitle.reset();
    m_pEnding.reset();
}

void CVoskDoc::CreatePanels() {
    wxWindow* owner = MainWindowForPanels();
    if (!owner)
        return;
    // Slots that already have a panel are skipped, so a repeated call only fills gaps.
    for (const PanelSlot& slot : PanelSlots())
        if (slot.get && slot.create && !slot.get(*this))
            slot.create(*this, owner);
}

void CVoskDoc::DestroyPanels() {
    for (const PanelSlot& slot : PanelSlots())
        if (slot.get && slot.destroy && slot.get(*this))
            slot.destroy(*this);
}

void CVoskDoc::HideAllPanels() {
    for (const PanelSlot& slot : PanelSlots()) {
        CPanelDlg* panel = slot.get ? slot.get(*this) : nullptr;
        if (!panel)
            continue;
        if (slot.hideByScriptShow)
            panel->ScriptShow(SW_HIDE);
        else
            panel->Hide();
    }
}

void CVoskDoc::RaiseShownPanels() {
    for (const PanelSlot& slot : PanelSlots())
        if (CPanelDlg* panel = slot.get ? slot.get(*this) : nullptr; panel && panel->IsShown())
            panel->Raise();
}

void CVoskDoc::ResetPanels() {
    const auto slots = PanelSlots();
    const auto resetSlot = [&](int index) {
        if (index < static_cast<int>(slots.size()) && slots[index].reset && slots[index].get &&
            slots[index].get(*this))
            slots[index].reset(*this);
    };
    // The message panel resets while m_cmdState still holds its old values; the remaining panels
    // reset after it is cleared.
    resetSlot(kMessageSlot);
    m_cmdState.Reset();
    for (int index = 0; index < static_cast<int>(slots.size()); ++index)
        if (index != kMessageSlot)
            resetSlot(index);
}

CPanelDlg* CVoskDoc::GetPanel(int slot) const {
    const auto slots = PanelSlots();
    // Out-of-range slots give null, as does a missing panel, so callers test the result.
    if (slot < 0 || slot >= static_cast<int>(slots.size()) || !slots[slot].get)
        return nullptr;
    return slots[slot].get(*this);
}

bool CVoskDoc::OnIdleStep(long /*count*/) {
    switch (m_nMode) {
    case kModeTitle:
        StepTitle();
        idle::AllTold(); // the slideshow and the view are all that move
        break;
    case kModePlay:
        StepScenario();
        break;
    case kModeEnding:
        StepEnding();
        idle::AllTold();
        break;
    default:
        break;
    }
    return true;
}

void CVoskDoc::StepTitle() {
    if (g_pView && g_pView->IsBusy())
        return;
    if (!m_pTitle) {
        m_pTitle = std::make_unique<CTitleShow>();
        PlayMusic(kTitleMusic, true);
    }
    if (!m_pTitle->IsDue()) {
        // Reports the next tick, so the loop can sleep until then instead of polling.
        idle::DueAt(m_pTitle->GetNextTick());
        return;
    }
    const int step = m_pTitle->NextStep();
    // Step 0 draws from the title bitmap, every other step from the sheet. The sequence advances
    // even without a view.
    if (g_pView)
        g_pView->DrawTitleStep(step, step == 0 ? m_pTitle->m_bmpTitle : m_pTitle->m_bmpSheet);
}

void CVoskDoc::StepEnding() {
    if (g_pView && g_pView->IsBusy())
        return;
    if (!m_pEnding) {
        for (int slot : {kMessageSlot, kMapSlot, kGuideSlot})
            if (CPanelDlg* panel = GetPanel(slot))
                panel->Hide();
        // Clears the script-shown flags too, as hiding a panel does not change what the script
        // allows the View menu to show.
        SetPanelFlags(0, 0, 0, 0, 0, 0, 0);
        m_pEnding = std::make_unique<CEndingSequence>(m_nEndingHeroine);
        PlayMusic(kTitleMusic, false);
        if (g_pView)
            g_pView->ShowPicture(GetDataPath() + "Bmp\\END_BACK.BMP");
    }
    if (!m_pEnding->IsStepDue()) {
        idle::DueAt(m_pEnding->GetNextTick());
        return;
    }
    const int step = m_pEnding->NextStep();
    // From kFinished on nothing more is drawn, and the last picture stays while the mode remains
    // the ending.
    if (step < CEndingSequence::kFinished && g_pView)
        g_pView->DrawEndingStep(step);
}
