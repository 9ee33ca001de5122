// The diary signs of one heroine on one day: the two fortune lines (Japanese
// and English) and the love, mating and dating signs.
#pragma once

#include <string>

struct CDaySign {
    std::string m_strJapanese; // the fortune line in Japanese
    std::string m_strEnglish;  // the same in English, empty when there is none
    bool m_bLove = false;
    bool m_bMating = false;
    bool m_bDating = false;
};
