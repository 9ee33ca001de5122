// The document's section handlers: the date-day check, the day records, the
// topic text and the leave block.
#include "core/VoskDoc.h"

#include "core/script/DocConditions.h"
#include "core/script/SectionHandlers.h"
#include "platform/CodePage.h"
#include "res/Cast.h"

namespace {

constexpr int kOutTogether = 0x08;
constexpr int kDateHeld = 0x40;

std::string Cp932(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value_or(std::string());
}

} // namespace

// The lowest-numbered heroine with the bit on this day becomes the current one. When none has it,
// m_nHeroine and m_bDateDay keep their values.
void CVoskDoc::CheckDateDay() {
    if (m_nDay < 0 || m_nDay >= kDays)
        return;
    for (int h = 0; h < kHeroines; ++h) {
        if (m_dayFlags[h][m_nDay] & kOutTogether) {
            m_nHeroine = h;
            m_bDateDay = true;
            m_dayFlags[h][m_nDay] |= kDateHeld;
            return;
        }
    }
}

void CVoskDoc::StoreDayRecords() {
    if (m_nDay < 0 || m_nDay >= kDays)
        return;
    const script::ConditionContext context = script::DocConditionContext(*this);
    for (int h = 0; h < kHeroines; ++h) {
        std::string record;
        // A script without the section adds nothing to its list today; StoreRecord fills that gap
        // with an empty entry when a later day is stored.
        if (script::DayRecordOf(m_scripts[h], context, record))
            script::StoreRecord(m_records[h], m_nDay, record);
    }
}

void CVoskDoc::BuildTopicList(std::string& text) {
    if (m_nHeroine < 0 || m_nHeroine >= kHeroines) {
        text.clear();
        return;
    }
    static const std::string family = Cp932(cast::kFamilyPlaceholder);
    static const std::string given = Cp932(cast::kGivenPlaceholder);
    script::PlayerNames names;
    names.familyPlaceholder = family;
    names.givenPlaceholder = given;
    // The two arrays are ordered differently: the family name is element 0 in m_strNameJ but
    // element 1 in m_strName.
    names.familyJ = m_settings.m_strNameJ[0];
    names.givenJ = m_settings.m_strNameJ[1];
    names.familyLatin = m_settings.m_strName[1];
    names.givenLatin = m_settings.m_strName[0];
    names.originalNames = m_settings.m_bOrgName;
    // text is both the section value going in and the finished titles coming out.
    text = script::BuildTopicText(m_scripts[m_nHeroine], text, names);
}

// Relies on the cursor that GetLeaveSection left on the value line of the same heroine's script; a
// search or jump in between would make it read another line.
void CVoskDoc::SelectLeaveBlock(int result) {
    if (m_nHeroine >= 0 && m_nHeroine < kHeroines)
        script::SelectLeaveBlock(m_scripts[m_nHeroine], result, script::DocConditionContext(*this));
}
