// The fixed words of the script language, as the code page 932 bytes that the
// script files hold. Comments show each word as it reads.
#pragma once

#include <string_view>

namespace script {

// Separators and brackets.
constexpr std::string_view kIdeoSpace = "\x81\x40";    // 　 (full-width space)
constexpr std::string_view kColon = "\x81\x46";        // ：
constexpr std::string_view kBullet = "\x81\x45";       // ・
constexpr std::string_view kOpenBracket = "\x81\x6D";  // ［
constexpr std::string_view kCloseBracket = "\x81\x6E"; // ］
constexpr std::string_view kDiamond = "\x81\x9F";      // ◆

// Lines of every script.
constexpr std::string_view kEndLine = "\x81\xA0\x82\x64\x82\x77\x82\x73"; // □ＥＸＴ
constexpr std::string_view kComment = "\x81\xA0\x82\x71\x82\x64\x82\x6C"; // □ＲＥＭ
constexpr std::string_view kLabel = "\x81\xA0\x82\x6B\x82\x61\x82\x6B";   // □ＬＢＬ
// ［スクリプト：
constexpr std::string_view kBlockHeader =
    "\x81\x6D\x83\x58\x83\x4E\x83\x8A\x83\x76\x83\x67\x81\x46";

// Section values and conditions.
constexpr std::string_view kAbsolute = "\x81\xA0\x82\x60\x82\x61\x82\x72";      // □ＡＢＳ
constexpr std::string_view kCheck = "\x81\xA0\x82\x62\x82\x67\x82\x6A";         // □ＣＨＫ
constexpr std::string_view kTableRow = "\x81\xA0\x82\x73\x82\x61\x82\x6B";      // □ＴＢＬ
constexpr std::string_view kFalse = "\x82\x65\x82\x60\x82\x6B\x82\x72\x82\x64"; // ＦＡＬＳＥ
constexpr std::string_view kOr = "\x82\x6E\x82\x71";                            // ＯＲ

// Section words.
constexpr std::string_view kSecOpening = "\x81\x9F\x91\x4F\x95\xD2";   // ◆前編
constexpr std::string_view kSecVisit = "\x81\x9F\x96\x7B\x95\xD2";     // ◆本編
constexpr std::string_view kSecTopic = "\x81\x9F\x98\x62\x91\xE8";     // ◆話題
constexpr std::string_view kSecLeave = "\x81\x9F\x8E\xAB\x8B\x8E";     // ◆辞去
constexpr std::string_view kSecClosing = "\x81\x9F\x8C\xE3\x95\xD2";   // ◆後編
constexpr std::string_view kSecSameDay = "\x81\x9F\x91\xA6\x93\xFA";   // ◆即日
constexpr std::string_view kSecBell = "\x81\x9F\x8C\xC4\x97\xE9";      // ◆呼鈴
constexpr std::string_view kSecMonologue = "\x81\x9F\x93\xC6\x94\x92"; // ◆独白
constexpr std::string_view kSecRecord = "\x81\x9F\x8B\x4C\x98\x5E";    // ◆記録
constexpr std::string_view kSecSigns = "\x81\x9F\x8B\x4C\x8D\x86";     // ◆記号
constexpr std::string_view kSecFortune = "\x81\x9F\x90\xE8\x82\xA2";   // ◆占い

// Words of the sign lines.
constexpr std::string_view kSignLove = "\x88\xA4\x8F\xEE";   // 愛情
constexpr std::string_view kSignMating = "\x8C\xF0\x94\xF6"; // 交尾
constexpr std::string_view kSignDating = "\x8C\xF0\x8D\xDB"; // 交際
constexpr std::string_view kSignOn = "\x82\x6E\x82\x6D";     // ＯＮ

} // namespace script
