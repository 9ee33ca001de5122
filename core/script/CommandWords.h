// The command words that the script commands look for inside their own
// lines, as code page 932 bytes. Comments show each word as it reads.
#pragma once

#include <string_view>

namespace script {

constexpr std::string_view kBranchWord = "\x81\xA0\x82\x61\x82\x71\x82\x60";  // □ＢＲＡ
constexpr std::string_view kShowCgWord = "\x81\xA0\x82\x62\x82\x66\x82\x6C";  // □ＣＧＭ
constexpr std::string_view kGuideCgWord = "\x81\xA0\x82\x62\x82\x66\x82\x72"; // □ＣＧＳ
constexpr std::string_view kMapWord = "\x81\xA0\x82\x6C\x82\x60\x82\x6F";     // □ＭＡＰ
constexpr std::string_view kSelectWord = "\x81\xA0\x82\x72\x82\x6B\x82\x73";  // □ＳＬＴ

} // namespace script
