// Every parts sheet of the demo data holds every rectangle that its panel or
// dialog copies out of it: a table of sheet -> the source rectangles its user
// reads (backgrounds, pressed images, glyphs, labels, portraits, cells), each
// checked against the sheet's loaded size.
#include "tests/data/DemoData.h"

#include "core/script/ScriptFiles.h"
#include "core/script/ScriptList.h"
#include "media/Bitmap.h"
#include "media/TextUtil.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

using demo::DataFolder;

// Right and bottom edges are exclusive: the bounds test compares x + w and y + h with the sheet's
// size, so a rectangle flush with the edge passes. The tables below fill the fields by position,
// so their order must stay x, y, w, h.
struct Rect {
    int x, y, w, h;
};

// An aggregate filled by position. The name serves both as a path part when the sheet is loaded
// and as a key compared with upper-cased archive names, so a PART_ name must be written in
// capitals. The user text appears only in failure messages.
struct Sheet {
    std::string name; // entry of "Bmp.arc"
    std::string user; // who copies from it
    std::vector<Rect> rects;
};

// Pads to two digits, so 3 gives "03" and 11 gives "11"; the numbered sheet names below depend on
// that width.
std::string Two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Rectangles of one size at several places.
void AddAll(std::vector<Rect>& out, std::initializer_list<std::pair<int, int>> at, int w, int h) {
    // Each pair is a top-left corner; the size is shared by the whole call.
    for (const auto& [x, y] : at)
        out.push_back({x, y, w, h});
}

// The first two pictures are stacked, so the sheet must be at least 425 x 356 (141 + 215). The
// other rectangles lie inside the first one; the 41-row strip at y 100 is its bottom edge, ending
// at 141.
Sheet MessageSheet() {
    return {"PART_MSG.BMP",
            "message panel",
            {{0, 0, 425, 141},
             {0, 141, 425, 215},
             {0, 100, 425, 41},
             {39, 16, 15, 10},
             {10, 16, 14, 14},
             {25, 16, 14, 14}}};
}

// Four 80 x 80 faces side by side with one 100 x 22 plate below them, so each of these sheets
// needs at least 320 x 102.
Sheet FaceSheet(int speaker) {
    Sheet s{"MSG_FC" + Two(speaker) + ".BMP", "message panel (faces, name plates)", {}};
    for (int face = 0; face < 4; ++face)
        s.rects.push_back({80 * face, 0, 80, 80});
    s.rects.push_back({0, 80, 100, 22});
    return s;
}

// The three 309 x 20 rows start at y 310, below the second picture, which ends at 307. The last
// row ends at 370, which sets the least height.
Sheet AnswerSheet() {
    Sheet s{"PART_ANS.BMP",
            "answer panel",
            {{0, 0, 350, 113}, {0, 113, 350, 194}, {19, 19, 320, 66}, {0, 310, 15, 10}}};
    AddAll(s.rects, {{21, 310}, {21, 330}, {21, 350}}, 309, 20);
    return s;
}

// The second picture ends at 239 + 126 = 365, exactly where the three 20-pixel rows begin; they
// run down to 425.
Sheet TopicSheet() {
    Sheet s{"PART_TOP.BMP",
            "topic panel",
            {{0, 0, 304, 239}, {0, 239, 304, 126}, {22, 136, 260, 68}, {0, 365, 15, 10}}};
    AddAll(s.rects, {{22, 365}, {22, 385}, {22, 405}}, 260, 20);
    return s;
}

// The index panel's button places, by heroine; the album viewer's index uses
// the same ones.
constexpr std::pair<int, int> kIndexPlaces[12] = {{140, 30}, {36, 30},   {140, 54}, {244, 30},
                                                  {140, 78}, {244, 54},  {36, 54},  {36, 78},
                                                  {244, 78}, {244, 102}, {36, 102}, {140, 102}};

// Below the 130-row background each k owns one 22-pixel row of four 100-pixel cells. Row 11 starts
// at 130 + 242 = 372 and ends at 394, and the cells need a width of 400, more than the
// background's 353.
Sheet IndexSheet() {
    Sheet s{"PART_SLC.BMP", "index panel", {{0, 0, 353, 130}}};
    for (int k = 0; k < 12; ++k) {
        for (int x : {0, 100, 200, 300})
            s.rects.push_back({x, 130 + 22 * k, 100, 22});
        // an absent heroine's place is erased from the sheet's own pixels
        s.rects.push_back({kIndexPlaces[k].first, kIndexPlaces[k].second, 100, 22});
    }
    return s;
}

// Seven 96 x 32 cells below the background, three in the first row and two in each of the next
// two, ending at y 140.
Sheet CommandSheet() {
    Sheet s{"PART_COM.BMP", "command panel", {{0, 0, 340, 44}}};
    AddAll(s.rects, {{0, 44}, {96, 44}, {192, 44}, {0, 76}, {96, 76}, {0, 108}, {96, 108}}, 96, 32);
    return s;
}

// Here it is the last of the three rows that holds a third cell, at x 154; the cells end at y 241.
Sheet LeaveSheet() {
    Sheet s{"PART_TIU.BMP", "leave panel", {{0, 0, 280, 145}}};
    AddAll(s.rects, {{0, 145}, {77, 145}, {0, 177}, {77, 177}, {0, 209}, {77, 209}, {154, 209}}, 77,
           32);
    return s;
}

// The blocks are stacked, so moving one shifts those after it: portraits three to a row from 147
// to 467, then labels two to a row down to 599, and five 16-pixel strips from 643 to 723. For h =
// 7 the portrait is at (80, 307) and the label at (100, 533).
Sheet DateSheet() {
    Sheet s{
        "PART_DTE.BMP", "date panel", {{0, 0, 285, 147}, {184, 112, 80, 22}, {80, 621, 80, 22}}};
    for (int h = 0; h < 12; ++h) {
        s.rects.push_back({(h % 3) * 80, 147 + 80 * (h / 3), 80, 80});
        s.rects.push_back({(h % 2) * 100, 467 + 22 * (h / 2), 100, 22});
    }
    for (int kind = 0; kind < 5; ++kind)
        s.rects.push_back({0, 643 + 16 * kind, 118, 16});
    return s;
}

// The 28 day strips fill two columns of 14, top to bottom: d = 17 lands at (140, 201). They end at
// 135 + 308 = 443, where the four rows of paired strips start, and those end at 531, where the two
// 80 x 22 images start.
Sheet AnnounceSheet() {
    Sheet s{"PART_ANC.BMP",
            "announce panel",
            {{0, 0, 280, 135}, {12, 79, 256, 22}, {0, 531, 80, 22}, {80, 531, 80, 22}}};
    for (int d = 0; d < 28; ++d)
        s.rects.push_back({140 * (d / 14), 135 + 22 * (d % 14), 140, 22});
    for (int j = 0; j < 4; ++j) {
        s.rects.push_back({0, 443 + 22 * j, 116, 22});
        s.rects.push_back({116, 443 + 22 * j, 116, 22});
    }
    return s;
}

// Portraits run from 247 to 567 and labels from 567 to 699, followed by the 25 x 25 cells and, at
// 724, the last row.
Sheet BellSheet() {
    Sheet s{"PART_PBL.BMP",
            "bell panel",
            {{0, 0, 285, 159},
             {0, 159, 285, 88},
             {0, 724, 80, 22},
             {80, 724, 80, 22},
             {160, 724, 10, 10},
             {115, 39, 145, 22},
             {115, 178, 145, 22}}};
    for (int h = 0; h < 12; ++h) {
        s.rects.push_back({(h % 3) * 80, 247 + 80 * (h / 3), 80, 80});
        s.rects.push_back({(h % 2) * 100, 567 + 22 * (h / 2), 100, 22});
    }
    // The day cells stand to the right of the labels, which end at x 200. They reach down to y
    // 707, beside the row of 25 x 25 cells, whose last one ends at x 207, just short of 208.
    for (int d = 0; d < 28; ++d)
        s.rects.push_back({208 + 35 * (d / 14), 567 + 10 * (d % 14), 35, 10});
    AddAll(s.rects, {{52, 699}, {78, 699}, {104, 699}, {130, 699}, {156, 699}, {182, 699}}, 25, 25);
    return s;
}

// Two backgrounds of different height are read from the same corner; the taller one reaches ten
// rows into the picture that starts at y 242.
Sheet GuideSheet() {
    return {"PART_OBJ.BMP",
            "guide panel",
            {{0, 0, 304, 242},
             {0, 0, 304, 252},
             {0, 242, 304, 114},
             {0, 223, 304, 19},
             {0, 332, 15, 10}}};
}

// The row at y 283 is packed without gaps: three 48-wide images up to x 144, six 20-wide ones up
// to 264, then the 15 x 10 one.
Sheet DiarySheet() {
    Sheet s{"PART_DIA.BMP",
            "journal panel",
            {{0, 0, 348, 167},
             {8, 4, 61, 21},
             {69, 4, 61, 21},
             {264, 283, 15, 10},
             {0, 167, 348, 116}}};
    AddAll(s.rects, {{144, 283}, {164, 283}, {184, 283}, {204, 283}, {224, 283}, {244, 283}}, 20,
           20);
    AddAll(s.rects, {{0, 283}, {48, 283}, {96, 283}}, 48, 18);
    return s;
}

// Everything lies inside the 218 x 359 background, so that rectangle alone sets the size needed.
// The six cells are 56 wide at x 9, 65 and 120, so the last two columns share one pixel column.
Sheet PhotoSheet() {
    Sheet s{"PART_PCT.BMP",
            "photo panel",
            {{0, 0, 218, 359}, {4, 4, 183, 21}, {4, 4, 61, 21}, {65, 4, 61, 21}}};
    AddAll(s.rects, {{9, 30}, {65, 30}, {120, 30}, {9, 45}, {65, 45}, {120, 45}}, 56, 15);
    return s;
}

// Again the background contains all the others: the fifth column ends at x 284 and the lower row
// at y 95.
Sheet ProfileSheet() {
    Sheet s{"PART_PRF.BMP",
            "profile panel",
            {{0, 0, 348, 151}, {9, 4, 304, 24}, {9, 4, 60, 24}, {70, 4, 60, 24}, {11, 95, 10, 10}}};
    for (int k = 0; k < 5; ++k) {
        s.rects.push_back({4 + 56 * k, 64, 56, 15});
        s.rects.push_back({4 + 56 * k, 80, 56, 15});
    }
    return s;
}

// Two columns side by side with different row heights: five of 130 on the left, five of 92 on the
// right. The sheet therefore needs 696 x 650.
Sheet ProfilePages(int heroine) {
    Sheet s{"PRF_TL" + Two(heroine) + ".BMP", "profile panel (pages, Japanese boxes)", {}};
    for (int k = 0; k < 5; ++k) {
        s.rects.push_back({0, 130 * k, 348, 130});
        s.rects.push_back({348, 92 * k, 348, 92});
    }
    return s;
}

// Heroine and tab are both padded, so heroine 3 with tab 1 gives "PCT_0301.BMP".
Sheet PhotoPicture(int heroine, int tab) {
    return {"PCT_" + Two(heroine) + Two(tab) + ".BMP", "photo panel (photo)", {{0, 0, 200, 320}}};
}

// The page height is also the y of the row below the page. The 48-pixel cell is the tallest there,
// so a page of 419 needs a sheet 467 high.
Sheet AlbumSheet(const char* name, const char* user, int pageHeight) {
    return {name,
            user,
            {{0, 0, 324, pageHeight},
             {0, pageHeight, 96, 32},
             {96, pageHeight, 96, 32},
             {192, pageHeight, 64, 48}}};
}

// The thumbnail cells: 26 of the game's album in rows of four (the fourth row
// holds two), and the viewer's four further cells in a row at y 336.
Sheet AlbumPage(int heroine) {
    Sheet s{"ALB_AL" + Two(heroine) + ".BMP", "album panels (thumbnails)", {}};
    for (int slot = 0; slot < 26; ++slot) {
        // The short fourth row shifts everything after it, hence the three ranges: slot 13 is row
        // 3, column 1, and slot 14 starts row 4 at column 0. Slot 25 is in row 6, which ends at
        // 336, where the viewer's cells begin.
        const int row = slot < 12 ? slot / 4 : slot < 14 ? 3 : 4 + (slot - 14) / 4;
        const int column = slot < 12 ? slot % 4 : slot < 14 ? slot - 12 : (slot - 14) % 4;
        s.rects.push_back({64 * column, 48 * row, 64, 48});
    }
    for (int column = 0; column < 4; ++column)
        s.rects.push_back({64 * column, 336, 64, 48});
    return s;
}

Sheet ConfigSheet() {
    Sheet s{"PART_CONF.BMP",
            "configuration dialog",
            {{0, 0, 324, 322},
             {0, 0, 324, 250},
             {0, 247, 324, 75},
             {0, 322, 80, 22},
             {80, 322, 80, 22},
             {160, 322, 15, 15}}};
    // unselected radios are redrawn from the sheet's own pixels
    for (int y : {48, 102})
        AddAll(s.rects, {{56, y}, {126, y}, {196, y}}, 15, 15);
    // This row has no middle radio, so x 126 is left out.
    AddAll(s.rects, {{56, 156}, {196, 156}}, 15, 15);
    return s;
}

Sheet NameSheet() {
    Sheet s{"PART_PRS.BMP", "user-name dialog", {{0, 0, 410, 360}}};
    AddAll(s.rects, {{0, 360}, {77, 360}, {154, 360}, {231, 360}}, 77, 32);
    return s;
}

// Same row positions as in the index panel's sheet, but only two cells a row, so 353 pixels of
// width are enough.
Sheet ViewerIndexSheet() {
    Sheet s{"PART_LSL.BMP", "album viewer index panel", {{0, 0, 353, 130}}};
    for (int k = 0; k < 12; ++k)
        AddAll(s.rects, {{0, 130 + 22 * k}, {100, 130 + 22 * k}}, 100, 22);
    return s;
}

// What a script line names after its command word.
std::string Argument(const std::string& line, const std::string& word) {
    // The word must occur in the line; CityMap calls this only after MbContains has matched it.
    std::string rest = line.substr(platform::MbFind(line, word) + word.size());
    const std::string space = demo::J("　");
    // Strips only leading full-width spaces; single-byte blanks are left for MapView to trim
    // around the number.
    while (rest.rfind(space, 0) == 0)
        rest.erase(0, space.size());
    return rest;
}

std::vector<std::string> AllScriptNames() {
    std::vector<std::string> names;
    for (int h = 0; h < 12; ++h) {
        for (int d = 0; d < script::kDayCount; ++d)
            names.push_back(script::DayScriptName(h, d));
        names.push_back(script::EndingScriptName(h));
    }
    names.push_back(script::kPrologueName);
    names.push_back(script::kFinaleName);
    return names;
}

// The map panel's view of a cell such as "Ｃ ３": the letter Ａ..Ｌ gives the
// column (0 for anything else), the full-width number after it the row.
Rect MapView(const std::string& cell) {
    // Letters are compared as two-byte units, so the text must be in the game's double-byte
    // encoding, which J supplies.
    const std::string letters = demo::J("ＡＢＣＤＥＦＧＨＩＪＫＬ");
    const std::string letter = cell.substr(0, 2);
    int column = 0;
    for (int i = 0; i < 12; ++i)
        if (letters.compare(2 * size_t(i), 2, letter) == 0)
            column = i;
    // A cell of two bytes or fewer has no separate number part and is read whole as the number.
    std::string rest = cell.size() > 2 ? cell.substr(2) : cell;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!rest.empty() && blank(rest.front()))
        rest.erase(0, 1);
    while (!rest.empty() && blank(rest.back()))
        rest.pop_back();
    int row = 0;
    ParseFullWidthNumber(rest, &row);
    // A step is half a view in each direction, so neighbouring views overlap. "Ｃ ３" is column 2,
    // row 3 and gives (192, 180); "Ｌ ０" is column 11 and needs a picture 1248 wide.
    return {column * 96, row * 60, 192, 120};
}

// The city picture: the default cell, the last column, and every cell that a
// script moves the map to.
Sheet CityMap() {
    Sheet s{"VOSK_MAP.BMP", "map panel (city picture)", {MapView(demo::J("Ｃ ３"))}};
    s.rects.push_back(MapView(demo::J("Ｌ ０")));
    const std::string map = demo::J("□ＭＡＰ");
    // A set, so a cell named by many script lines is checked once.
    std::set<std::string> cells;
    for (const std::string& name : AllScriptNames()) {
        CScriptList list;
        // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that
        // returns a value; a failed load is recorded and the scan goes on.
        EXPECT_TRUE(script::LoadScriptFile(DataFolder(), name, list)) << name;
        for (const std::string& line : list.GetLines())
            if (platform::MbContains(line, map))
                cells.insert(Argument(line, map));
    }
    // Without this check, a marker that matched no line would leave just the two fixed views, and
    // the test could pass without testing any script.
    EXPECT_FALSE(cells.empty()) << "no script moves the map";
    for (const std::string& cell : cells)
        s.rects.push_back(MapView(cell));
    return s;
}

// Builds the whole table afresh on each call, including the reading of every script in CityMap;
// both tests below call it.
std::vector<Sheet> AllSheets() {
    std::vector<Sheet> sheets = {
        MessageSheet(),
        AnswerSheet(),
        TopicSheet(),
        IndexSheet(),
        CommandSheet(),
        LeaveSheet(),
        DateSheet(),
        {"DTE_SPCL.BMP", "date panel (special picture)", {{0, 0, 166, 80}}},
        AnnounceSheet(),
        BellSheet(),
        {"PART_MAP.BMP", "map panel", {{0, 0, 216, 140}}},
        CityMap(),
        GuideSheet(),
        {"OBJCG000.BMP", "guide panel (default object)", {{0, 0, 262, 94}}},
        DiarySheet(),
        PhotoSheet(),
        ProfileSheet(),
        AlbumSheet("PART_ALB.BMP", "album panel", 419),
        ConfigSheet(),
        NameSheet(),
        {"AREAT.BMP", "alert box", {{0, 0, 322, 75}}},
        AlbumSheet("PART_LAL.BMP", "album viewer page panel", 469),
        ViewerIndexSheet(),
    };
    for (int speaker = 0; speaker < 15; ++speaker)
        sheets.push_back(FaceSheet(speaker));
    for (int h = 0; h < 12; ++h) {
        sheets.push_back(ProfilePages(h));
        sheets.push_back(AlbumPage(h));
        for (int tab = 0; tab < 3; ++tab)
            sheets.push_back(PhotoPicture(h, tab));
    }
    for (const char* card : {"ANC_AFTR.BMP", "ANC_ROUD.BMP", "ANC_LNLY.BMP", "ANC_EVEG.BMP",
                             "ANC_MIDN.BMP", "ANC_DNIT.BMP"})
        sheets.push_back({card, "announce panel (card picture)", {{0, 0, 256, 64}}});
    for (int h = 0; h < 12; ++h)
        sheets.push_back(
            {"ANC_MN" + Two(h) + ".BMP", "announce panel (card picture)", {{0, 0, 256, 64}}});
    return sheets;
}

TEST(DemoSheets, EveryRectangleAPanelCopiesLiesInsideItsSheet) {
    for (const Sheet& sheet : AllSheets()) {
        CBitmap bmp;
        // A sheet that fails to load ends the test, since its size would mean nothing, while a bad
        // rectangle only records a failure, so one run lists all of them for the sheets loaded.
        ASSERT_TRUE(LoadBitmapEntry(DataFolder() + "Bmp\\" + sheet.name, &bmp)) << sheet.name;
        for (const Rect& r : sheet.rects) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= bmp.GetWidth() &&
                        r.y + r.h <= bmp.GetHeight())
                << sheet.name << " (" << bmp.GetWidth() << "x" << bmp.GetHeight() << ", "
                << sheet.user << ") lacks the rectangle (" << r.x << ", " << r.y << "), " << r.w
                << "x" << r.h;
        }
    }
}

// The opposite direction to the test above: it starts from the archive, so a new PART_ sheet
// without a table entry fails. Entries with other prefixes are skipped.
TEST(DemoSheets, EveryPartsSheetOfTheArchiveHasItsRectangles) {
    std::set<std::string> listed;
    for (const Sheet& sheet : AllSheets())
        listed.insert(sheet.name);
    int parts = 0;
    for (std::string name : demo::EntryNames("Bmp.arc")) {
        // Archive names may differ in case from the table. The lambda takes unsigned char because
        // toupper is undefined for negative values.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        if (name.rfind("PART_", 0) != 0)
            continue;
        ++parts;
        EXPECT_TRUE(listed.count(name)) << name << " has no rectangles in the table";
    }
    // The table itself has 19 PART_ sheets; this keeps the test from passing on an empty or
    // shortened listing.
    EXPECT_GE(parts, 19);
}

} // namespace
