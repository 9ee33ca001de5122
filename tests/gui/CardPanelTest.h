// Fixture of the card panel tests: a fresh document, the card's pictures in
// the panel data folder and the card created and shown over them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>

#include "core/VoskDoc.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/gui/SyntheticInput.h"

namespace vlmtest {

template <class Panel> class CardPanelTest : public ::testing::Test {
protected:
    // Writes the pictures, then creates and shows the card.
    void OpenCard(const std::vector<std::pair<std::string, std::string>>& pictures) {
        m_data.WriteBmpArchive(pictures);
        m_doc = std::make_unique<CVoskDoc>();
        m_panel = new Panel;
        ASSERT_TRUE(m_panel->Create(nullptr));
        m_panel->Show();
        Pump(20);
    }
    void TearDown() override {
        if (m_panel)
            m_panel->Destroy();
        Pump(10);
        m_doc.reset();
    }
    uint32_t At(const wxPoint& p) { return PixelAt(m_panel->GetBackImage(), p.x, p.y); }

    PanelDataFolder m_data;
    std::unique_ptr<CVoskDoc> m_doc;
    Panel* m_panel = nullptr;
};

} // namespace vlmtest
