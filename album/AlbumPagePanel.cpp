/*
 * Turns the stored unlock record into the table of open slots and keeps the page in step with it.
 * SetPage is the centre: it drops any press in progress, rereads the record, then draws and
 * repaints. Choosing a heroine and activating the window both go through it. A released back
 * button leads to ReturnToIndex, which swaps this page for the index.
 */
#include "album/AlbumPagePanel.h"

#include "album/AlbumIndexPanel.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "res/AlbumTables.h"

const AlbumLayout kViewerAlbumLayout{"Bmp\\PART_LAL.BMP",
                                     kAlbumMaxSlots,
                                     {324, 469},
                                     {211, 422, 96, 32},
                                     {0, 469},
                                     {96, 469},
                                     {192, 469},
                                     CAlbumPagePanel::kBackButton};

namespace {

std::string ValueName(int index) {
    // Two digits with a leading zero: 7 gives "07", 12 gives "12". Holds for 0 to 99.
    return {char('0' + index / 10), char('0' + index % 10)};
}

uint32_t LittleEndianWord(const uint8_t* bytes, std::size_t size) {
    uint32_t word = 0;
    for (std::size_t i = 0; i < size; ++i)
        word |= uint32_t{bytes[i]} << (8 * i);
    return word;
}

// One value of the record as the bytes a 4-byte read returns.
uint32_t ReadRecordWord(const std::string& name) {
    if (const auto dword = platform::RegQueryDword(cg::kRecordKey, name))
        return *dword;
    // Data longer than four bytes counts as 0 and is not cut short.
    if (const auto binary = platform::RegQueryBinary(cg::kRecordKey, name))
        return binary->size() <= 4 ? LittleEndianWord(binary->data(), binary->size()) : 0;
    if (const auto text = platform::RegQueryString(cg::kRecordKey, name)) {
        // A string value's data ends with its terminating zero.
        if (text->size() + 1 > 4)
            return 0;
        // "AB" takes three bytes with its zero and reads as 0x4241; four characters would need
        // five bytes and give 0.
        return LittleEndianWord(reinterpret_cast<const uint8_t*>(text->c_str()), text->size() + 1);
    }
    return 0;
}

} // namespace

cg::Record ReadUnlockRecord() {
    cg::Record record{};
    if (!platform::RegKeyExists(cg::kRecordKey))
        return record;
    for (int i = 0; i < cg::kWords; ++i)
        record[i] = ReadRecordWord(ValueName(i));
    // One failed check clears the whole record, so no word of it is used alone.
    if (!cg::IsValid(record))
        record.fill(0);
    return record;
}

CAlbumPagePanel::CAlbumPagePanel() : CAlbumPanel(res::kAlbumPageTemplate, kViewerAlbumLayout) {}

bool CAlbumPagePanel::Create(wxWindow* /*owner*/) {
    if (!CreateUnowned())
        return false;
    Bind(wxEVT_ACTIVATE, &CAlbumPagePanel::OnActivate, this);
    return true;
}

void CAlbumPagePanel::ReadUnlocks() {
    const cg::Record record = ReadUnlockRecord();
    for (int page = 0; page < kAlbumPages; ++page) {
        for (int slot = 0; slot < kAlbumMaxSlots; ++slot) {
            const int number = album::g_aSlotCg[page][slot];
            // The page picks the word and the CG number the bit: page 2, number 5 tests bit 5 of
            // word 2.
            m_bUnlocked[page][slot] = (record[page] >> number) & 1u;
        }
    }
}

void CAlbumPagePanel::SetPage(int page) {
    m_nPage = page;
    m_rcPressed = wxRect();
    m_nPressed = 0;
    m_bCloseRequested = false;
    ReadUnlocks();
    DrawPage();
    RepaintNow();
}

bool CAlbumPagePanel::IsSlotOpen(int page, int slot) const {
    // The range tests come first, so the table is not indexed out of bounds.
    return page >= 0 && page < kAlbumPages && slot >= 0 && slot < kAlbumMaxSlots &&
           m_bUnlocked[page][slot] != 0;
}

int CAlbumPagePanel::CgNumberOf(int page, int slot) const {
    return album::g_aSlotCg[page][slot];
}

void CAlbumPagePanel::OnPictureChosen(const std::string& picturePath) {
    if (g_pView) {
        g_pView->ShowPicture(picturePath);
        g_pView->Refresh(false);
    }
}

void CAlbumPagePanel::OnLButtonUp(const wxPoint& point) {
    // The base handler goes first; the close flag is read after it, and the next SetPage clears
    // it.
    CAlbumPanel::OnLButtonUp(point);
    if (m_bCloseRequested)
        ReturnToIndex();
}

void CAlbumPagePanel::ReturnToIndex() {
    // The cast is needed for DrawButtons of the derived index; without such an index the page
    // stays open.
    auto* index = g_pDoc ? dynamic_cast<CAlbumIndexPanel*>(g_pDoc->m_pIndexPanel) : nullptr;
    if (!index)
        return;
    index->DrawButtons(0);
    ScriptShow(SW_HIDE);
    index->Show();
}

void CAlbumPagePanel::OnActivate(wxActivateEvent& event) {
    // Skip lets wxWidgets carry on with its own handling of the event.
    event.Skip();
    if (event.GetActive())
        SetPage(m_nPage);
}
