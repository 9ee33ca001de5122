// The document's menu commands: the View menu's panel toggles, the
// translation and original-name options, the settings dialog and the music
// and voice switches, each with its update handler.
#include "core/VoskDoc.h"

#include "core/PanelSlots.h"
#include "core/script/CueRules.h"
#include "media/Sound.h"
#include "panels/ConfigDlg.h"
#include "panels/PanelDlg.h"
#include "res/Menus.h"

namespace {

// The translation panels in the order the option reaches them.
constexpr int kTranslationOrder[] = {kMessageSlot, kGuideSlot,   kTopicSlot, kAnswerSlot,
                                     kJournalSlot, kProfileSlot, kBellSlot};

constexpr int kSilent = -10000;

// An empty slot makes the command a no-op. Otherwise the panel's current visibility decides the
// direction, so no separate toggle state has to be kept in step.
void TogglePanel(CPanelDlg* panel) {
    if (!panel)
        return;
    panel->MenuShow(panel->IsShown() ? SW_HIDE : SW_SHOW);
}

// Enabling and checking follow two different panel states: whether the script has the panel shown,
// and whether it is visible now. An item can therefore be enabled yet unchecked, which lets the
// player bring a hidden panel back.
void UpdatePanelToggle(const CPanelDlg* panel, wxUpdateUIEvent& cmdUI) {
    if (!panel) {
        cmdUI.Enable(false);
        return;
    }
    cmdUI.Enable(panel->IsScriptShown());
    cmdUI.Check(panel->IsShown());
}

// Switches one kind of sound off (silent, still playing) or on again at its
// stored level (an out-of-range level plays at 0 and becomes 3).
void ToggleSound(int& on, int& level, CSound* sound) {
    // The switch flips before the null check, so the setting changes even while no sound object
    // exists.
    on = on ? 0 : 1;
    if (!sound)
        return;
    // Only the chosen branch runs, so switching off leaves the stored level untouched for the next
    // switch on.
    sound->SetVolume(on ? cues::LevelVolume(true, level) : kSilent);
}

} // namespace

void CVoskDoc::OnCityMap() {
    TogglePanel(GetPanel(kMapSlot));
}
void CVoskDoc::OnCityGuide() {
    TogglePanel(GetPanel(kGuideSlot));
}
void CVoskDoc::OnActivityDiary() {
    TogglePanel(GetPanel(kJournalSlot));
}
void CVoskDoc::OnPhoto() {
    TogglePanel(GetPanel(kPhotoSlot));
}
void CVoskDoc::OnProfile() {
    TogglePanel(GetPanel(kProfileSlot));
}
// The chat item works on the panel in the message slot.
void CVoskDoc::OnChat() {
    TogglePanel(GetPanel(kMessageSlot));
}
// The album has its own slot, separate from the photo panel toggled by OnPhoto.
void CVoskDoc::OnPhotoAlbum() {
    TogglePanel(GetPanel(kAlbumSlot));
}

// Each update handler must name the same slot as its command; otherwise the check mark would
// report a different panel from the one the item toggles.
void CVoskDoc::OnUpdateCityMap(wxUpdateUIEvent& cmdUI) {
    UpdatePanelToggle(GetPanel(kMapSlot), cmdUI);
}
void CVoskDoc::OnUpdateCityGuide(wxUpdateUIEvent& cmdUI) {
    UpdatePanelToggle(GetPanel(kGuideSlot), cmdUI);
}
void CVoskDoc::OnUpdateActivityDiary(wxUpdateUIEvent& cmdUI) {
    UpdatePanelToggle(GetPanel(kJournalSlot), cmdUI);
}
void CVoskDoc::OnUpdatePhoto(wxUpdateUIEvent& cmdUI) {
    UpdatePanelToggle(GetPanel(kPhotoSlot), cmdUI);
}
void CVoskDoc::OnUpdateProfile(wxUpdateUIEvent& cmdUI) {
    UpdatePanelToggle(GetPanel(kProfileSlot), cmdUI);
}
void CVoskDoc::OnUpdateChat(wxUpdateUIEvent& cmdUI) {
    UpdatePanelToggle(GetPanel(kMessageSlot), cmdUI);
}
void CVoskDoc::OnUpdatePhotoAlbum(wxUpdateUIEvent& cmdUI) {
    UpdatePanelToggle(GetPanel(kAlbumSlot), cmdUI);
}

// The setting flips first, so the panels receive the new value. Slots without a panel are skipped.
void CVoskDoc::OnTranslation() {
    m_settings.m_bJap = !m_settings.m_bJap;
    for (int slot : kTranslationOrder)
        if (CPanelDlg* panel = GetPanel(slot))
            panel->SetJapaneseOption(m_settings.m_bJap);
}

void CVoskDoc::OnUpdateTranslation(wxUpdateUIEvent& cmdUI) {
    cmdUI.Enable(true);
    cmdUI.Check(m_settings.m_bJap);
}

// Changes the setting alone; unlike OnTranslation, it passes nothing on to the panels.
void CVoskDoc::OnOriginalName() {
    m_settings.m_bOrgName = !m_settings.m_bOrgName;
}

void CVoskDoc::OnUpdateOriginalName(wxUpdateUIEvent& cmdUI) {
    cmdUI.Enable(true);
    cmdUI.Check(m_settings.m_bOrgName);
}

// The dialog lives on the stack for the length of the modal run and works on this document by
// reference. If it cannot be created, the command ends without showing anything.
void CVoskDoc::OnSettings() {
    CConfigDlg dialog(*this);
    if (!dialog.Create())
        return;
    dialog.ShowModal();
}

// The switch and level are passed by reference, so the toggle writes straight into the settings.
// The sound pointer may be null.
void CVoskDoc::OnMusicReplay() {
    ToggleSound(m_settings.m_bBgm, m_settings.m_nBgmVol, m_pBgm.get());
}

void CVoskDoc::OnSoundReplay() {
    ToggleSound(m_settings.m_bVoice, m_settings.m_nVoiceVol, m_pVoice.get());
}

// The check mark follows the setting, not playback, so it stays correct while no music is loaded.
void CVoskDoc::OnUpdateMusicReplay(wxUpdateUIEvent& cmdUI) {
    cmdUI.Enable(true);
    cmdUI.Check(m_settings.m_bBgm);
}

void CVoskDoc::OnUpdateSoundReplay(wxUpdateUIEvent& cmdUI) {
    cmdUI.Enable(true);
    cmdUI.Check(m_settings.m_bVoice);
}

// Binds every table entry on the document itself, so the commands work only when events are routed
// to this handler. A new menu item needs a row here as well as its methods.
void CVoskDoc::BindMenuCommands() {
    using Command = void (CVoskDoc::*)();
    using Update = void (CVoskDoc::*)(wxUpdateUIEvent&);
    struct Entry {
        int id;
        Command command;
        Update update; // null: the item keeps its state (always enabled)
    };
    static constexpr Entry kEntries[] = {
        {res::ID_CITY_MAP, &CVoskDoc::OnCityMap, &CVoskDoc::OnUpdateCityMap},
        {res::ID_CITY_GUIDE, &CVoskDoc::OnCityGuide, &CVoskDoc::OnUpdateCityGuide},
        {res::ID_ACTIVITY_DIARY, &CVoskDoc::OnActivityDiary, &CVoskDoc::OnUpdateActivityDiary},
        {res::ID_PHOTO, &CVoskDoc::OnPhoto, &CVoskDoc::OnUpdatePhoto},
        {res::ID_PROFILE, &CVoskDoc::OnProfile, &CVoskDoc::OnUpdateProfile},
        {res::ID_CHAT, &CVoskDoc::OnChat, &CVoskDoc::OnUpdateChat},
        {res::ID_PHOTO_ALBUM, &CVoskDoc::OnPhotoAlbum, &CVoskDoc::OnUpdatePhotoAlbum},
        {res::ID_TRANSLATION, &CVoskDoc::OnTranslation, &CVoskDoc::OnUpdateTranslation},
        {res::ID_ORIGINAL_NAME, &CVoskDoc::OnOriginalName, &CVoskDoc::OnUpdateOriginalName},
        {res::ID_SETTINGS, &CVoskDoc::OnSettings, nullptr},
        {res::ID_MUSIC_REPLAY, &CVoskDoc::OnMusicReplay, &CVoskDoc::OnUpdateMusicReplay},
        {res::ID_SOUND_REPLAY, &CVoskDoc::OnSoundReplay, &CVoskDoc::OnUpdateSoundReplay},
    };
    for (const Entry& entry : kEntries) {
        // The member pointers are copied into locals so that each lambda holds its own values.
        // Capturing this is sound because the bindings belong to the same object.
        const Command command = entry.command;
        Bind(
            wxEVT_MENU, [this, command](wxCommandEvent&) { (this->*command)(); }, entry.id);
        const Update update = entry.update;
        // The settings item's update handler does nothing: answering the
        // event keeps the frame from greying the item.
        Bind(
            wxEVT_UPDATE_UI,
            [this, update](wxUpdateUIEvent& cmdUI) {
                if (update)
                    (this->*update)(cmdUI);
            },
            entry.id);
    }
}
