/*
 * Holds two constant tables of the cast's names in Japanese, Latin, English and katakana spelling.
 * kCharacters has one row per person, with family and given name side by side plus voice and
 * colour; kNameTable has one row per single name, given or family. The given names found in both
 * carry the same spellings, so a renamed character must be changed in both tables. Rows are filled
 * by position, so the columns must follow the member order of the row types.
 */
#include "res/Cast.h"

namespace cast {

// clang-format off
const std::array<Character, kCharacterCount> kCharacters = {{
    // family   given     initial latin       english     katakana        voice       colour
    {"桜井",   "美咲",   "美", "Misaki",   "Melissa",  "メリッサ",     "Melissa",  0xE87A90},
    {"藤原",   "彩花",   "彩", "Ayaka",    "Abigail",  "アビゲイル",   "Abigail",  0xF4A259},
    {"長谷川", "千尋",   "千", "Chihiro",  "Cheryl",   "シェリル",     "Cheryl",   0x5B8E7D},
    {"小野",   "さくら", "さ", "Sakura",   "Sabrina",  "サブリナ",     "Sabrina",  0xF7B2C4},
    {"高原",   "陽菜",   "陽", "Hina",     "Hannah",   "ハンナ",       "Hannah",   0xF2C14E},
    {"水瀬",   "琴音",   "琴", "Kotone",   "Colette",  "コレット",     "Colette",  0x6C8EBF},
    {"森本",   "結花",   "結", "Yuika",    "Yvonne",   "イヴォンヌ",   "Yvonne",   0xB084CC},
    {"青木",   "菜摘",   "菜", "Natsumi",  "Natalie",  "ナタリー",     "Natalie",  0x7FB069},
    {"神崎",   "玲奈",   "玲", "Reina",    "Rachel",   "レイチェル",   "Rachel",   0xC0392B},
    {"白石",   "栞里",   "栞", "Shiori",   "Sheila",   "シーラ",       "Sheila",   0x48A9A6},
    {"五十嵐", "みずき", "み", "Mizuki",   "Miranda",  "ミランダ",     "Miranda",  0x4D6CFA},
    {"早瀬",   "楓花",   "楓", "Fuuka",    "Fiona",    "フィオナ",     "Fiona",    0xD9A05B},
    {"村上",   "健吾",   "健", "Kengo",    "Kevin",    "ケヴィン",     "",         0x8D99AE},
    {"大河内", "源蔵",   "源", "Genzou",   "Gordon",   "ゴードン",     "",         0x6D4C41},
    {"相沢",   "拓海",   "拓", "Takumi",   "Takumi",   "タクミ",       "",         0x34495E},
}};

// The first twelve rows repeat the given names of the first twelve characters in the same order;
// after them given and family names are mixed. The last column is null except where the first one
// is written in brackets, and there it holds the same name without them: "（椿）" goes with "椿". Code
// that reads this column must test for null first. The array size is fixed by kNameRowCount: a
// surplus row does not compile, but a missing one leaves a blank row at the end without an error.
const std::array<NameRow, kNameRowCount> kNameTable = {{
    {"美咲",   "Misaki",   "Melissa",  "メリッサ",   nullptr},
    {"彩花",   "Ayaka",    "Abigail",  "アビゲイル", nullptr},
    {"千尋",   "Chihiro",  "Cheryl",   "シェリル",   nullptr},
    {"さくら", "Sakura",   "Sabrina",  "サブリナ",   nullptr},
    {"陽菜",   "Hina",     "Hannah",   "ハンナ",     nullptr},
    {"琴音",   "Kotone",   "Colette",  "コレット",   nullptr},
    {"結花",   "Yuika",    "Yvonne",   "イヴォンヌ", nullptr},
    {"菜摘",   "Natsumi",  "Natalie",  "ナタリー",   nullptr},
    {"玲奈",   "Reina",    "Rachel",   "レイチェル", nullptr},
    {"栞里",   "Shiori",   "Sheila",   "シーラ",     nullptr},
    {"みずき", "Mizuki",   "Miranda",  "ミランダ",   nullptr},
    {"楓花",   "Fuuka",    "Fiona",    "フィオナ",   nullptr},
    {"長谷川", "Hasegawa", "Harrison", "ハリソン",   nullptr},
    {"桜井",   "Sakurai",  "Sterling", "スターリング", nullptr},
    {"藤原",   "Fujiwara", "Fielder",  "フィールダー", nullptr},
    {"水瀬",   "Minase",   "Mitchell", "ミッチェル", nullptr},
    {"神崎",   "Kanzaki",  "Kendall",  "ケンダル",   nullptr},
    {"健吾",   "Kengo",    "Kevin",    "ケヴィン",   nullptr},
    {"（椿）", "Tsubaki",  "Camille",  "カミーユ",   "椿"},
    {"源蔵",   "Genzou",   "Gordon",   "ゴードン",   nullptr},
    {"村上",   "Murakami", "Morgan",   "モーガン",   nullptr},
    {"白石",   "Shiraishi","Whitley",  "ホイットリー", nullptr},
    {"（雫）", "Shizuku",  "Drew",     "ドリュー",   "雫"},
    {"早瀬",   "Hayase",   "Hayes",    "ヘイズ",     nullptr},
    {"高原",   "Takahara", "Thornton", "ソーントン", nullptr},
    {"大河内", "Okouchi",  "Oakley",   "オークリー", nullptr},
}};
// clang-format on

} // namespace cast
