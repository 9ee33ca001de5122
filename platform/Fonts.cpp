/*
 * Turns a requested face name into the name of an installed font family by asking fontconfig.
 * ResolveFontFamily looks in a cache first and calls Resolve on a miss, which ranks the Japanese
 * fonts for "MS Gothic" and uses fontconfig's own matching for other names. Fontconfig objects are
 * held in owning pointers, so early returns release them too.
 */
#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using ObjectSet = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

std::string Lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // of a non-ASCII name would give where char is signed.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string FamilyOf(const FcPattern* font) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr)
        return {};
    // The text belongs to the pattern, so it is copied into the result before the pattern can be
    // destroyed.
    return reinterpret_cast<const char*>(family);
}

// Every installed font that covers Japanese, with its family and spacing.
FontSet ListJapaneseFonts() {
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja")));
    // Listed fonts carry only the properties named here; without FC_SPACING, GothicScore could not
    // tell fixed width from proportional.
    ObjectSet objects(FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr));
    if (!pattern || !objects)
        return nullptr;
    return FontSet(FcFontList(nullptr, pattern.get(), objects.get()));
}

// A gothic family of even width is the closest stand-in for the game's face.
int GothicScore(const FcPattern* font, const std::string& family) {
    // Spacing outweighs the name: a dual-width "X Gothic" scores 3, a monospaced "X Mincho" 2 and
    // a proportional "X Gothic" 1.
    int spacing = 0;
    int score = 0;
    if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch &&
        (spacing == FC_MONO || spacing == FC_DUAL))
        score += 2;
    if (Lower(family).find("gothic") != std::string::npos)
        score += 1;
    return score;
}

std::string FindJapaneseGothic() {
    const FontSet fonts = ListJapaneseFonts();
    std::string best;
    // Starts below the lowest score, so a font scoring 0 is still chosen when nothing better
    // exists.
    int bestScore = -1;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        const std::string family = FamilyOf(fonts->fonts[i]);
        if (family.empty())
            continue;
        const int score = GothicScore(fonts->fonts[i], family);
        // Ties go to the name that sorts first, so the choice does not depend on the order of
        // fontconfig's list.
        if (score > bestScore || (score == bestScore && family < best)) {
            best = family;
            bestScore = score;
        }
    }
    return best;
}

// The family fontconfig picks for a name, after its usual substitutions.
std::string MatchFamily(const std::string& name) {
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())));
    if (!pattern)
        return {};
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    return match ? FamilyOf(match.get()) : std::string();
}

std::string Resolve(const std::string& face) {
    if (face == "MS Gothic") {
        const std::string gothic = FindJapaneseGothic();
        if (!gothic.empty())
            return gothic;
    } else if (!face.empty() && Lower(MatchFamily(face)) == Lower(face)) {
        return MatchFamily(face); // the face itself is installed
    }
    return MatchFamily("monospace");
}

} // namespace

bool IsShiftJisFontInstalled() {
    const FontSet fonts = ListJapaneseFonts();
    return fonts && fonts->nfont > 0;
}

std::string ResolveFontFamily(const std::string& face) {
    static std::mutex mutex;
    static std::map<std::string, std::string> cache;
    // Held during the lookup as well, so concurrent callers resolve a face once. Results last as
    // long as the process, and fonts installed later do not change a cached answer.
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = cache.find(face);
    if (found != cache.end())
        return found->second;
    return cache[face] = Resolve(face);
}

} // namespace platform
