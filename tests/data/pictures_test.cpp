// Every picture the two programs can ask for is in the built picture archive,
// and every sheet is large enough for the rectangles its panel copies.
#include "tests/data/DemoData.h"

#include "core/script/ScriptFiles.h"
#include "core/script/ScriptList.h"
#include "media/Bitmap.h"
#include "res/AlbumTables.h"

#include <cstdio>
#include <set>

namespace {

using demo::DataFolder;

std::string Two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// The smallest size each fixed-name picture must have, from the rectangles
// its users copy out of it.
struct Need {
    const char* name;
    int width, height;
};
const Need kFixed[] = {
    {"TITLE.BMP", 640, 480},     {"PRO_ALLD.BMP", 470, 1645}, {"END_BACK.BMP", 640, 480},
    {"LOADBACK.BMP", 640, 480},  {"DEFAULT.BMP", 1, 1},       {"PART_MSG.BMP", 425, 356},
    {"PART_ANS.BMP", 350, 370},  {"PART_TOP.BMP", 304, 425},  {"PART_SLC.BMP", 400, 394},
    {"PART_LSL.BMP", 353, 394},  {"PART_COM.BMP", 340, 140},  {"PART_TIU.BMP", 280, 241},
    {"PART_DTE.BMP", 285, 723},  {"DTE_SPCL.BMP", 166, 80},   {"PART_ANC.BMP", 280, 553},
    {"PART_PBL.BMP", 285, 746},  {"PART_MAP.BMP", 216, 140},  {"VOSK_MAP.BMP", 1248, 540},
    {"PART_OBJ.BMP", 304, 356},  {"PART_DIA.BMP", 348, 303},  {"PART_PCT.BMP", 218, 359},
    {"PART_PRF.BMP", 348, 151},  {"PART_ALB.BMP", 324, 467},  {"PART_LAL.BMP", 324, 517},
    {"PART_CONF.BMP", 324, 344}, {"PART_PRS.BMP", 410, 392},  {"AREAT.BMP", 322, 75},
    {"ANC_AFTR.BMP", 256, 64},   {"ANC_ROUD.BMP", 256, 64},   {"ANC_LNLY.BMP", 256, 64},
    {"ANC_EVEG.BMP", 256, 64},   {"ANC_MIDN.BMP", 256, 64},   {"ANC_DNIT.BMP", 256, 64},
};

// Pictures named by a rule of the programs: per heroine, per speaker, per
// ending, per album slot.
std::vector<Need> PatternPictures() {
    std::vector<Need> out;
    static std::vector<std::string> names; // keeps the c_str()s alive
    names.clear();
    names.reserve(1000);
    auto add = [&](std::string name, int w, int h) {
        names.push_back(std::move(name));
        out.push_back({names.back().c_str(), w, h});
    };
    for (int n : {0, 1, 2, 5, 6, 8, 9, 10, 11, 12, 15, 16})
        add("BGRND0" + Two(n) + ".BMP", 640, 480);
    for (int s = 0; s < 15; ++s)
        add("MSG_FC" + Two(s) + ".BMP", 320, 102); // four 80x80 faces, the 100x22 plate below
    for (int h = 0; h <= 12; ++h) {
        add("END_GA" + Two(h) + ".BMP", 900, 818);
        add("END_GB" + Two(h) + ".BMP", 900, 1154);
    }
    for (int h = 0; h < 12; ++h) {
        add("ANC_MN" + Two(h) + ".BMP", 256, 64);
        add("PRF_TL" + Two(h) + ".BMP", 696, 650);
        add("ALB_AL" + Two(h) + ".BMP", 256, 384); // slots 26..29 sit in a fifth-row band at y 336
        for (int p = 0; p < 3; ++p)
            add("PCT_" + Two(h) + Two(p) + ".BMP", 200, 320);
        for (int n = 0; n < album::kViewerSlots; ++n)
            add("LVCG" + Two(h) + Two(n) + ".BMP", 640, 480);
    }
    add("OBJCG000.BMP", 262, 94); // the guide's default object
    return out;
}

CBitmap LoadEntry(const std::string& name) {
    CBitmap bmp;
    EXPECT_TRUE(LoadBitmapEntry(DataFolder() + "Bmp\\" + name, &bmp)) << name;
    return bmp;
}

void ExpectAtLeast(const Need& need) {
    const CBitmap bmp = LoadEntry(need.name);
    EXPECT_GE(bmp.GetWidth(), need.width) << need.name;
    EXPECT_GE(bmp.GetHeight(), need.height) << need.name;
}

TEST(DemoPictures, FixedNamesLoadAtTheirLayoutSize) {
    for (const Need& need : kFixed)
        ExpectAtLeast(need);
}

TEST(DemoPictures, NamesMadeByRuleLoadAtTheirLayoutSize) {
    for (const Need& need : PatternPictures())
        ExpectAtLeast(need);
}

// What a script line names after its command word (□ＣＧＭ, □ＣＧＳ).
std::string Argument(const std::string& line, const std::string& word) {
    std::string rest = line.substr(line.find(word) + word.size());
    const std::string space = demo::J("　");
    while (rest.rfind(space, 0) == 0)
        rest.erase(0, space.size());
    return rest;
}

TEST(DemoPictures, EveryPictureAScriptShowsExistsAndFillsTheView) {
    const std::string cgm = demo::J("□ＣＧＭ"), cgs = demo::J("□ＣＧＳ");
    std::set<std::string> shown, guide;
    std::vector<std::string> scripts;
    for (int h = 0; h < 12; ++h) {
        for (int d = 0; d < script::kDayCount; ++d)
            scripts.push_back(script::DayScriptName(h, d));
        scripts.push_back(script::EndingScriptName(h));
    }
    scripts.push_back(script::kPrologueName);
    scripts.push_back(script::kFinaleName);
    for (const std::string& name : scripts) {
        CScriptList list;
        ASSERT_TRUE(script::LoadScriptFile(DataFolder(), name, list)) << name;
        for (const std::string& line : list.GetLines()) {
            if (platform::MbContains(line, cgm))
                shown.insert(Upper(Argument(line, cgm)) + ".BMP");
            if (platform::MbContains(line, cgs))
                guide.insert(Upper(Argument(line, cgs)) + ".BMP");
        }
    }
    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(guide.empty());
    for (const std::string& name : shown)
        ExpectAtLeast({name.c_str(), 640, 480});
    for (const std::string& name : guide)
        ExpectAtLeast({name.c_str(), 262, 94});
}

TEST(DemoPictures, ArchiveHoldsEachNameOnceAndEveryEntryIsAPicture) {
    const std::vector<std::string> names = demo::EntryNames("Bmp.arc");
    ASSERT_FALSE(names.empty());
    std::set<std::string> seen;
    for (const std::string& name : names) {
        EXPECT_TRUE(seen.insert(Upper(name)).second) << "twice: " << name;
        EXPECT_EQ(Upper(name).substr(name.size() - 4), ".BMP") << name;
    }
}

// The pressed-thumbnail masks darken by AND: no mask pixel may keep every bit
// of a colour (that would show no press), and none may clear a whole pixel.
TEST(DemoPictures, AlbumMasksDarkenWithoutBlackingOut) {
    for (const auto& [sheet, y] :
         {std::pair<const char*, int>{"PART_ALB.BMP", 419}, {"PART_LAL.BMP", 469}}) {
        const CBitmap bmp = LoadEntry(sheet);
        ASSERT_GE(bmp.GetHeight(), y + 48);
        const int cx = 192 + 32, cy = y + 24; // centre of the mask
        // 24-bit rows are stored bottom-up
        const uint8_t* px =
            bmp.GetBits() + size_t(bmp.GetHeight() - 1 - cy) * bmp.GetStride() + 3 * size_t(cx);
        for (int c = 0; c < 3; ++c) {
            EXPECT_LT(px[c], 0xFF) << sheet;
            EXPECT_GT(px[c], 0x00) << sheet;
        }
    }
}

} // namespace

namespace {

uint32_t PixelAt(const CBitmap& bmp, int x, int y) {
    // 24-bit rows are stored bottom-up
    const uint8_t* px =
        bmp.GetBits() + size_t(bmp.GetHeight() - 1 - y) * bmp.GetStride() + 3 * size_t(x);
    return uint32_t(px[0]) | uint32_t(px[1]) << 8 | uint32_t(px[2]) << 16;
}

// A Japanese extension is copied below the collapsed card, not at its own
// place in the sheet: the corners of the text it shows must fall inside the
// extension's text box, which is drawn like the sheet's other text boxes.
TEST(DemoPictures, JapaneseTextOfAnOpenExtensionFallsInItsBox) {
    struct Corner {
        const char* sheet;
        int refX, refY; // inside a text box of the collapsed card
        int x, y;       // a corner of the Japanese text, as the sheet holds it
    };
    // Guide: extension (0, 242) shown at (0, 223), lines at y 248..292 from x 25,
    // 34 bytes wide. Bell: lower part (0, 159) shown at (0, 96), line box
    // (115, 116) 145x22.
    const Corner corners[] = {
        {"PART_OBJ.BMP", 152, 183, 25, 248 - 223 + 242},
        {"PART_OBJ.BMP", 152, 183, 25 + 34 * 7, 292 - 223 + 242},
        {"PART_PBL.BMP", 187, 50, 116, 117 - 96 + 159},
        {"PART_PBL.BMP", 187, 50, 259, 137 - 96 + 159},
    };
    for (const Corner& c : corners) {
        const CBitmap bmp = LoadEntry(c.sheet);
        ASSERT_GT(bmp.GetHeight(), c.y) << c.sheet;
        EXPECT_EQ(PixelAt(bmp, c.x, c.y), PixelAt(bmp, c.refX, c.refY))
            << c.sheet << " at " << c.x << ", " << c.y;
    }
}

TEST(DemoPictures, AnswerChoiceRowsLieInsideTheirWell) {
    // Both backgrounds of the answer sheet (collapsed at y 0, expanded at
    // y 113): the well's border runs round the three choice rows, outside
    // them on every side.
    const CBitmap bmp = LoadEntry("PART_ANS.BMP");
    for (const int top : {0, 113}) {
        const uint32_t border = PixelAt(bmp, 21, top + 18);
        EXPECT_NE(border, PixelAt(bmp, 10, top + 50)) << "no well at y " << top;
        for (const auto& [x, y] :
             {std::pair{21, 30}, {329, 30}, {175, 18}, {175, 85}, {21, 76}, {329, 76}})
            EXPECT_EQ(PixelAt(bmp, x, top + y), border) << x << ", " << top + y;
        for (int row = 0; row < 3; ++row)
            EXPECT_NE(PixelAt(bmp, 175, top + 19 + 23 * row), border) << "row " << row;
    }
}

TEST(DemoPictures, DiaryDateBoxEndsBeforeTheNextDayArrow) {
    // The panel draws its next-day arrow at (136, 28), 20 x 20, and the
    // longest date ("Wed., June10", 12 characters of 6 pixels) from x 49.
    const CBitmap bmp = LoadEntry("PART_DIA.BMP");
    const uint32_t body = PixelAt(bmp, 38, 38);
    const uint32_t inside = PixelAt(bmp, 49 + 12 * 6, 38);
    EXPECT_NE(inside, body);
    for (const int x : {134, 135})
        EXPECT_EQ(PixelAt(bmp, x, 38), body) << x;
}

TEST(DemoPictures, ContinueGlyphSitsOnTheColourOfTheTextBoxItBlinksIn) {
    // The message panel blinks the 14 x 14 images at (10, 16) and (25, 16)
    // after the last English character, in the text box at (112, 12).
    const CBitmap bmp = LoadEntry("PART_MSG.BMP");
    const uint32_t box = PixelAt(bmp, 200, 60);
    for (const int x : {10, 25})
        for (const auto& [dx, dy] : {std::pair{0, 0}, {13, 0}, {0, 13}, {13, 13}})
            EXPECT_EQ(PixelAt(bmp, x + dx, 16 + dy), box) << x + dx << ", " << 16 + dy;
}

} // namespace
