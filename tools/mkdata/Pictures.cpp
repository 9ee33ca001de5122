/*
 * Paints the game's bitmaps in code, from full-screen scenes to sheets of panel parts.
 * PictureCatalogue() returns a list of jobs, each with a file name, a size and a closure that
 * creates its own Canvas, paints it and returns the BMP bytes, so nothing is drawn until a job is
 * run. The painters share constant tables and a few motifs (panel body, well, figure, scene) and
 * place them at absolute pixel positions, which must agree with the sizes given in the catalogue.
 * Scatter comes from seeded integer arithmetic, so the same job paints the same picture each time.
 */
#include "tools/mkdata/Pictures.h"

#include "res/AlbumTables.h"
#include "res/Cast.h"
#include "tools/mkdata/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>

namespace mkdata {
namespace {

// House palette of the panels.
const Rgb kPaper = Rgb::Hex(0xFBF6EE);
const Rgb kPaperDark = Rgb::Hex(0xEDE3D3);
const Rgb kInk = Rgb::Hex(0x2E3A59);
const Rgb kAccent = Rgb::Hex(0x3D6E9E);
const Rgb kWell = Rgb::Hex(0xFFFFFF);

const char* const kMonths[] = {"May", "June"};
const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Pads to two digits, so 7 becomes "07" and 12 stays "12"; the file names are built from this.
std::string Two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// The index goes straight into the cast table without a range check, so callers handle the
// "nobody" value 12 before they get here.
Rgb HeroineColour(int h) {
    return Rgb::Hex(cast::kCharacters[h].colour);
}
std::string EnglishName(int h) {
    return cast::kCharacters[h].englishName;
}

// Day index 0 is the 19th and index 12 the 31st of May; from 13 on the count restarts, so 13 is 1
// June and 27, the last index used here, is 15 June.
int DayOfMonth(int d) {
    return d < 13 ? 19 + d : d - 12;
}
// Index 0 is a Monday. For d = 13 the weekday is 13 % 7 = 6 and the month has just changed, which
// gives "Sun June 1".
std::string DateText(int d) {
    return std::string(kWeekdays[d % 7]) + " " + kMonths[d < 13 ? 0 : 1] + " " +
           std::to_string(DayOfMonth(d));
}

// The closure holds its own copies of the size and the painter, so a job can run long after the
// catalogue has returned. The canvas exists for the length of one run.
PictureJob Job(std::string name, int w, int h, std::function<void(Canvas&)> draw) {
    return {name, w, h, [w, h, draw] {
                Canvas c(w, h);
                draw(c);
                return c.EncodeBmp24();
            }};
}

// ---- shared motifs --------------------------------------------------------

// A panel body: paper with a coloured rim and a title strip.
void PanelBody(Canvas& c, const Box& b, const Rgb& rim) {
    // The rim is what stays visible of this first fill, 3 pixels on each side, so a panel has to
    // be more than 6 pixels wide and high.
    c.Fill(b, rim);
    c.Fill({b.x + 3, b.y + 3, b.w - 6, b.h - 6}, kPaper);
}

// The box includes its one-pixel border: {21, 18, 309, 68} leaves a white area of 307 x 66
// starting at (22, 19). Callers that put rows inside a well count from that inner corner.
void Well(Canvas& c, const Box& b) {
    c.Fill(b, kPaperDark.Darker(0.15));
    c.Fill({b.x + 1, b.y + 1, b.w - 2, b.h - 2}, kWell);
}

// A small right-pointing triangle marks the translation toggle; an open
// extension shows it pointing down at the same place, where a click closes it.
void ToggleGlyph(Canvas& c, double x, double y, double w, double h, bool open = false) {
    // The whole cell is painted first, so the glyph can replace whatever mark was at its place.
    c.Fill({x, y, w, h}, kPaper);
    cairo_t* cr = c.Cr();
    if (open) {
        // In a 15 x 10 cell the open mark has its corners at (1, 2), (14, 2) and (7.5, 9); the
        // closed one has them at (2, 1), (13, 5) and (2, 9).
        cairo_move_to(cr, x + 1, y + 2);
        cairo_line_to(cr, x + w - 1, y + 2);
        cairo_line_to(cr, x + w / 2, y + h - 1);
    } else {
        cairo_move_to(cr, x + 2, y + 1);
        cairo_line_to(cr, x + w - 2, y + h / 2);
        cairo_line_to(cr, x + 2, y + h - 1);
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, kAccent.r, kAccent.g, kAccent.b);
    cairo_fill(cr);
}

void NamePlate(Canvas& c, const Box& b, int who) {
    // Indices from 15 up take the house accent instead of a cast colour.
    const Rgb col = who < 15 ? Rgb::Hex(cast::kCharacters[who].colour) : kAccent;
    c.Fill(b, col.Darker(0.3));
    c.Fill({b.x + 1, b.y + 1, b.w - 2, b.h - 2}, col.Lighter(0.65));
    // A strip of the full colour marks the left edge; the name's box starts at x + 8 to keep clear
    // of it.
    c.Fill({b.x + 1, b.y + 1, 6, b.h - 2}, col);
    const std::string name = who == cast::kPlayer ? "You" : cast::kCharacters[who].englishName;
    c.Text({b.x + 8, b.y, b.w - 10, b.h}, name, {12, kInk, Align::Centre, true});
}

// A stylised figure of a character: the face expression class 0..3 changes
// eyes and mouth; the palette comes from the cast.
void Figure(Canvas& c, double cx, double top, double scale, int who, int face) {
    // Every offset is in figure units, multiplied by the scale and counted from (cx, top). The
    // figure is 68 units wide and ends 110 units below top, so a scale of 0.72 makes it about 49
    // pixels wide and ends it about 79 pixels down. The parts are painted from back to front.
    cairo_t* cr = c.Cr();
    const Rgb col = Rgb::Hex(cast::kCharacters[who].colour);
    const Rgb hair = col.Darker(0.55);
    const Rgb skin = Rgb::Hex(0xF6D7C3);
    const double s = scale;
    const bool heroine = who < cast::kHeroineCount;
    // shoulders
    cairo_save(cr);
    // Drops any path the caller left open, which would otherwise be filled together with the
    // shoulders.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 34 * s, top + 110 * s);
    cairo_curve_to(cr, cx - 30 * s, top + 72 * s, cx + 30 * s, top + 72 * s, cx + 34 * s,
                   top + 110 * s);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, col.r, col.g, col.b);
    cairo_fill(cr);
    // hair behind the head
    if (heroine) {
        // The index varies the length in four steps: heroines 0, 4 and 8 get 24 units, heroines 3,
        // 7 and 11 get 51. The head is painted afterwards and covers the middle.
        const double len = 24 + (who % 4) * 9;
        c.RoundRect({cx - 24 * s, top + 14 * s, 48 * s, len * s + 26 * s}, 14 * s, hair);
    }
    c.Circle(cx, top + 40 * s, 21 * s, skin);
    // fringe
    cairo_new_path(cr);
    // Cairo's y axis points down, so the arc from pi to 2 pi is the upper half of the circle.
    // Closing the path gives the fringe its straight lower edge, 2 units above the centre of the
    // head.
    cairo_arc(cr, cx, top + 38 * s, 23 * s, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, hair.r, hair.g, hair.b);
    cairo_fill(cr);
    // eyes
    const Rgb eye = Rgb::Hex(0x2B2B3A);
    // Side takes the values -1 and 1, one eye 8 units to each side of the centre.
    for (int side = -1; side <= 1; side += 2) {
        const double ex = cx + side * 8 * s, ey = top + 44 * s;
        if (face == 3) {
            cairo_new_path(cr);
            // An arc between 0 and pi runs through the lower half, so a closed eye is a line that
            // sags in the middle. The 0.1 at each end shortens it slightly.
            cairo_arc(cr, ex, ey - 1 * s, 3.5 * s, 0.1, M_PI - 0.1);
            cairo_set_source_rgb(cr, eye.r, eye.g, eye.b);
            cairo_set_line_width(cr, 1.6 * s);
            cairo_stroke(cr);
        } else {
            // The troubled face differs from the open-eyed others by its smaller eyes, radius 2.3
            // instead of 3.
            c.Circle(ex, ey, (face == 1 ? 2.3 : 3.0) * s, eye);
        }
    }
    // cheeks
    if (face >= 2) {
        c.Circle(cx - 13 * s, top + 51 * s, 3.5 * s, Rgb::Hex(0xF29CA3));
        c.Circle(cx + 13 * s, top + 51 * s, 3.5 * s, Rgb::Hex(0xF29CA3));
    }
    // mouth
    cairo_new_path(cr);
    // Class 1 runs over the top of a circle centred lower down, so the corners of the mouth hang.
    // The other classes use the lower half of a circle, which gives a smile.
    if (face == 1)
        cairo_arc_negative(cr, cx, top + 58 * s, 5 * s, -0.3, -M_PI + 0.3);
    else
        cairo_arc(cr, cx, top + 52 * s, 6 * s, 0.4, M_PI - 0.4);
    cairo_set_source_rgb(cr, 0.6, 0.25, 0.3);
    cairo_set_line_width(cr, 1.5 * s);
    cairo_stroke(cr);
    // Gives the caller back its own line width and source colour.
    cairo_restore(cr);
}

// Places of the city, used by backgrounds, event pictures and the guide.
struct Scene {
    Rgb sky, ground, accent;
    int kind; // 0 street, 1 park, 2 room, 3 river, 4 shop
};

// The index picks the place by its remainder, so callers may pass sums such as heroine plus
// picture number. Evening from 0 to 1 blends the day sky towards orange; the limit of 1.01 keeps
// exactly 1 as dusk, while 2 switches to the night sky. SceneFor(8, 0.4) gives kind 3, a river,
// with the sky 40 % of the way to dusk.
Scene SceneFor(int index, double evening) {
    static const unsigned skies[] = {0xAFD3F0, 0xCFE6F5, 0xF5D6A8, 0x27305A};
    const int k = index % 5;
    Rgb sky = Rgb::Hex(skies[0]).Mix(Rgb::Hex(0xF3B27A), evening);
    if (evening > 1.01)
        sky = Rgb::Hex(skies[3]);
    const unsigned grounds[] = {0xB9B4A8, 0x8DBF7A, 0xD8C3A5, 0x7FA7C9, 0xD9CBB8};
    return {sky, Rgb::Hex(grounds[k]), Rgb::Hex(0x6A7FA8), k};
}

// Fills the whole canvas, with the horizon at 58 % of its height. To paint a scene into part of a
// picture, go through DrawSceneInto or a canvas of its own.
void DrawScene(Canvas& c, const Scene& s, unsigned seed) {
    const double W = c.Width(), H = c.Height();
    const double horizon = H * 0.58;
    // A room returns before the scatter below, so the seed makes no difference to it.
    if (s.kind == 2) { // a room: wall, window, floor
        c.Fill({0, 0, W, H}, Rgb::Hex(0xEFE2CF));
        c.Fill({W * 0.12, H * 0.12, W * 0.34, H * 0.36}, s.sky);
        c.Frame({W * 0.12, H * 0.12, W * 0.34, H * 0.36}, 0, Rgb::Hex(0x9C7B5B), 6);
        c.Fill({W * 0.29 - 3, H * 0.12, 6, H * 0.36}, Rgb::Hex(0x9C7B5B));
        // The floor starts at 68 % of the height, where the brown box painted next ends, so that
        // box stands on it. The part of the fill beyond the canvas is cut off.
        c.Fill({0, horizon + H * 0.1, W, H}, Rgb::Hex(0xB48A63));
        c.Fill({W * 0.6, H * 0.3, W * 0.3, H * 0.38}, Rgb::Hex(0xC9A77E));
        return;
    }
    c.Fill({0, 0, W, horizon}, s.sky);
    c.Fill({0, horizon, W, H - horizon}, s.ground);
    // Unsigned overflow wraps, which makes the sequence the same on every run. The shift drops the
    // low bits, the weakest ones of such a generator. An extra call to next() would change every
    // value drawn after it, and so the look of the finished pictures.
    unsigned r = seed * 2654435761u + 12345;
    auto next = [&r] { return (r = r * 1103515245u + 12345u) >> 8; };
    // The water covers 70 % to 86 % of the height with a light streak on it. The loop below still
    // puts buildings on the horizon behind the river.
    if (s.kind == 3) { // river
        c.Fill({0, horizon + H * 0.12, W, H * 0.16}, Rgb::Hex(0x5E8FC2));
        c.Fill({W * 0.2, horizon + H * 0.16, W * 0.6, 3}, Rgb::Hex(0x9CC3E6));
    }
    const int n = s.kind == 1 ? 6 : 9;
    for (int i = 0; i < n; ++i) {
        // Each object has a slot of W / n pixels and is moved right by 0 to 19 of them, so the row
        // looks uneven without changing its order.
        const double x = W * i / n + (next() % 20);
        const double w = W / n - 8;
        if (s.kind == 1) { // trees
            c.Fill({x + w / 2 - 4, horizon - 30, 8, 40}, Rgb::Hex(0x7A5A3C));
            c.Circle(x + w / 2, horizon - 48, 28 + next() % 10, Rgb::Hex(0x5E9E5A));
        } else { // buildings
            // At 480 pixels high a building gets 86.4 plus 0 to 104 pixels. The modulus must not
            // be zero, so a canvas with buildings has to be at least 5 pixels high.
            const double h = H * 0.18 + (next() % int(H * 0.22));
            const Rgb wall = s.sky.Mix(Rgb::Hex(0x8A8FA8), 0.55 + (next() % 20) / 100.0);
            c.Fill({x, horizon - h, w, h}, wall);
            // The blue part of the sky tells night from day: the night sky has 0x5A / 255, about
            // 0.35, and lights the windows; full dusk has 0x7A / 255, about 0.48, and does not.
            const bool lit = s.sky.b < 0.45;
            // Windows of 9 x 11 pixels stand on a grid of 18 x 22. Both loop limits stop early
            // enough to leave a margin of wall at the right and at the bottom.
            for (double wy = horizon - h + 10; wy < horizon - 14; wy += 22)
                for (double wx = x + 8; wx < x + w - 12; wx += 18)
                    c.Fill({wx, wy, 9, 11}, lit ? Rgb::Hex(0xF7D774) : wall.Lighter(0.35));
        }
    }
    // Painted last, over the buildings: eight stripes, each 7.5 % of the width, running from 20 %
    // to 80 %, red on even and white on odd numbers.
    if (s.kind == 4) { // shop awning
        for (int i = 0; i < 8; ++i)
            c.Fill({W * 0.2 + i * W * 0.075, horizon - H * 0.32, W * 0.075, H * 0.06},
                   i % 2 ? Rgb::Hex(0xFFFFFF) : Rgb::Hex(0xD9534F));
    }
}

// Paints `picture` (made b.w by b.h) into box b of c.
void PaintInto(Canvas& c, const Box& b, Canvas& picture) {
    // The picture's origin is moved to the corner of the box, and the rectangle limits the copy.
    // Restoring the state also lets go of the picture's surface, which the caller destroys soon
    // after.
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_set_source_surface(cr, cairo_get_target(picture.Cr()), b.x, b.y);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The scene needs a canvas of its own because DrawScene fills everything it is given. The box size
// is cut to whole pixels.
void DrawSceneInto(Canvas& c, const Box& b, const Scene& s, unsigned seed) {
    Canvas tmp(int(b.w), int(b.h));
    DrawScene(tmp, s, seed);
    PaintInto(c, b, tmp);
}

// The bar takes the bottom 34 pixels; EventPicture stands its figures on the same height, so both
// must change together.
void Caption(Canvas& c, const std::string& text) {
    const double W = c.Width(), H = c.Height();
    c.Fill({0, H - 34, W, 34}, Rgb::Hex(0x1F2438));
    c.Text({12, H - 34, W - 24, 34}, text, {15, {1, 1, 1}, Align::Left, false});
}

// ---- the full-screen pictures ---------------------------------------------

struct Backdrop {
    int number;
    const char* caption;
    double evening; // 0 day .. 1 evening, 2 night
    int kind;
};

// The number makes the file name and the scatter seed, and the last column picks the place, so two
// streets at the same hour still differ in their buildings.
const Backdrop kBackdrops[] = {
    {0, "Night. The city is asleep.", 2, 2},
    {1, "The day draws to a close.", 1, 0},
    {2, "Late at night in Brisvane.", 2, 0},
    {3, "Brisvane harbour.", 0, 3},
    {4, "The old market.", 0, 4},
    {5, "Evening on the avenue.", 1, 0},
    {6, "Morning on the way into town.", 0, 0},
    {7, "The riverside path.", 0.3, 3},
    {8, "Brisvane city square.", 0, 1},
    {9, "Where to go this morning?", 0, 0},
    {10, "Where to go at noon?", 0.2, 4},
    {11, "Where to go this afternoon?", 0.5, 1},
    {12, "A new day in Brisvane.", 0, 0},
    {13, "Rain over the rooftops.", 0.4, 0},
    {14, "The station concourse.", 0.1, 0},
    {15, "Evening falls over the city.", 1, 3},
    {16, "A bright afternoon out.", 0.1, 1},
};

void BackdropPicture(Canvas& c, const Backdrop& b) {
    DrawScene(c, SceneFor(b.kind, b.evening), unsigned(b.number + 1));
    Caption(c, b.caption);
}

// The player seen from behind, in the foreground.
void PlayerFromBehind(Canvas& c, double cx, double bottom, double scale) {
    // Offsets are counted upwards from bottom. EventPicture passes the top edge of the caption bar
    // and a scale of H / 300, which is 1.6 for a picture 480 high.
    const Rgb coat = Rgb::Hex(cast::kCharacters[cast::kPlayer].colour);
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 70 * scale, bottom);
    cairo_curve_to(cr, cx - 64 * scale, bottom - 90 * scale, cx + 64 * scale, bottom - 90 * scale,
                   cx + 70 * scale, bottom);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, coat.r, coat.g, coat.b);
    cairo_fill(cr);
    c.Circle(cx, bottom - 110 * scale, 34 * scale, Rgb::Hex(0x3B2F2F));
}

// The story's event pictures of each heroine (the scripts show 00 to 25); the
// album viewer's last slots get quieter views of her day.
struct EventScene {
    const char* caption;
    double evening; // 0 day, 1 dusk, 2 night
    double size;    // of her figure, 1 = full height
    bool withPlayer;
    int face; // expression class 0 smile, 1 troubled, 2 blushing, 3 eyes closed
};
// The position in this table is the picture number, 0 to 25, so inserting a row would renumber
// every picture after it.
const EventScene kEvents[] = {
    {"First meeting", 0, 1.0, true, 0},
    {"Talking about dreams", 0.2, 1.1, false, 0},
    {"Sunset walk", 1, 0.9, true, 2},
    {"The date", 0.1, 1.0, true, 2},
    {"A quiet moment", 1, 1.6, false, 3},
    {"Where we met", 1, 1.0, true, 0},
    {"Another visit", 0, 1.0, false, 0},
    {"A secret", 0.4, 1.3, false, 1},
    {"A promise", 2, 1.5, false, 2},
    {"Together", 2, 1.0, true, 3},
    {"Her favourite pastime", 0, 1.1, false, 0},
    {"Around the city", 0.2, 0.9, true, 0},
    {"Getting to know you", 0, 1.0, true, 0},
    {"See you tomorrow", 1, 1.0, false, 0},
    {"Just another day", 0, 0.9, false, 0},
    {"You came again", 0, 1.0, true, 0},
    {"A short walk", 1, 1.0, true, 2},
    {"Good morning", 0, 1.2, false, 0},
    {"Thinking of you", 2, 1.4, false, 2},
    {"Remembering yesterday", 0.3, 1.3, false, 2},
    {"Cheered up", 0, 1.1, false, 0},
    {"A hard road", 0.4, 1.2, false, 1},
    {"Evening already", 1, 1.0, false, 0},
    {"A little shy", 0, 1.3, false, 1},
    {"Side by side", 0.2, 1.0, true, 2},
    {"A first kiss", 1, 1.6, false, 3},
};

// Pictures past the end of the table get a generic scene that varies with n % 3: 26 is at dusk, 27
// by day with a smile, 28 by day with a blush.
void EventPicture(Canvas& c, int h, int n) {
    const bool story = n < int(std::size(kEvents));
    const EventScene e = story ? kEvents[n]
                               : EventScene{"A day in Brisvane", n % 3 == 2 ? 1.0 : 0.0, 0.9, false,
                                            n % 3 == 1 ? 2 : 0};
    DrawScene(c, SceneFor(h + n, e.evening), unsigned(h * 31 + n));
    const double W = c.Width(), H = c.Height();
    // At 480 pixels high and size 1 the scale is 3.2, so the figure starts at 446 - 112 x 3.2 =
    // 87.6. At size 1.6 the start would be about -127; the clamp to 0 below keeps the head in view
    // and lets the body run down behind the caption bar, as a close-up.
    const double scale = H / 150.0 * e.size;
    // Next to the player she always stands at 62 % of the width, since the player takes the left
    // side. Alone she stands at 35, 50 or 65 %, depending on both numbers.
    const double cx = e.withPlayer ? W * 0.62 : W * (0.35 + 0.15 * ((n * 7 + h) % 3));
    const double top = H - 34 - 112 * scale; // she stands on the caption bar
    Figure(c, cx, std::max(0.0, top), scale, h, e.face);
    if (e.withPlayer)
        PlayerFromBehind(c, W * 0.25, H - 34, H / 300.0);
    // Painted after the figures, because it has to cover what reaches below its top edge.
    Caption(c, EnglishName(h) + " - " + e.caption);
    c.Fill({W - 44, 8, 36, 20}, HeroineColour(h));
    c.Text({W - 44, 8, 36, 20}, Two(n), {12, {1, 1, 1}, Align::Centre, true});
}

void TitlePicture(Canvas& c) {
    DrawScene(c, SceneFor(0, 0.8), 7);
    // The logo box measures 470 x 130 and the dark box below 420 x 85, the same sizes as the
    // frames and the blank strip in TitleSheet.
    c.Fill({92, 96, 470, 130}, kPaper);
    c.Frame({92, 96, 470, 130}, 0, kAccent, 3);
    c.Text({92, 96, 470, 90}, "Velmora", {64, kInk, Align::Centre, true});
    c.Text({92, 176, 470, 40}, "Twenty-eight days in Brisvane", {18, kAccent, Align::Centre});
    c.Fill({117, 248, 420, 85}, Rgb::Hex(0x1F2438));
    c.Text({117, 248, 420, 85}, "Choose New game from the File menu to begin",
           {16, {1, 1, 1}, Align::Centre});
}

// The title slideshow sheet: eight logo frames, eight captions, a blank strip.
void TitleSheet(Canvas& c) {
    static const char* const captions[] = {
        "Twelve people, one early summer.",        "Visit, talk, and take your leave.",
        "Ask someone out for the weekend.",        "Keep a diary of every day.",
        "The city guide knows every corner.",      "Collect memories in the album.",
        "On the last day, choose who to be with.", "Velmora - a story of Brisvane."};
    // Frame f shows f + 1 dots and a logo of 58 + f pixels, so both grow from frame to frame. The
    // dot colours step through heroines 0, 3, 6 and 9 and then repeat.
    for (int f = 0; f < 8; ++f) {
        const Box b{0, 130.0 * f, 470, 130};
        c.Fill(b, kPaper);
        c.Frame(b, 0, kAccent, 3);
        for (int i = 0; i <= f; ++i)
            c.Circle(40 + i * 55, 130.0 * f + 30, 10, HeroineColour((i * 3) % 12));
        c.Text({0, 130.0 * f + 40, 470, 90}, "Velmora", {58.0 + f, kInk, Align::Centre, true});
    }
    // The captions follow the eight frames, from 8 x 130 = 1040 down to 1560. The blank strip
    // takes the last 85 rows and ends at 1645, the height of the sheet.
    for (int k = 0; k < 8; ++k) {
        const Box b{0, 1040.0 + 65 * k, 400, 65};
        c.Fill(b, Rgb::Hex(0x1F2438));
        c.Text(b, captions[k], {16, {1, 1, 1}, Align::Centre});
    }
    c.Fill({0, 1560, 420, 85}, Rgb::Hex(0x1F2438));
}

void EndingBackground(Canvas& c) {
    c.Fill({0, 0, 640, 480}, Rgb::Hex(0x1F2438));
    // The multipliers scatter the dots without a random source. All their centres have x from 470
    // to 629, so the left part of the picture stays plain.
    for (int i = 0; i < 40; ++i)
        c.Circle(470 + (i * 37) % 160, 20 + (i * 53) % 440, 1.5 + i % 3, Rgb::Hex(0xF7D774));
    c.Text({455, 400, 180, 60}, "Velmora", {26, {1, 1, 1}, Align::Centre, true});
}

// END_GA / END_GB: the ending pictures and captions of heroine h (12: nobody).
void EndingPictureCell(Canvas& c, const Box& b, int h, int n) {
    // Pictures 5 to 8 are at dusk, the earlier ones by day. The label painted at the end counts
    // from 1.
    const double ev = n >= 5 ? 1.0 : 0.0;
    Scene s = SceneFor(n + (h < 12 ? h : 0), ev);
    // A separate canvas also cuts the figure at the edge of the cell: in a cell 409 high she
    // starts at 102 and would reach to about 424.
    Canvas tmp(int(b.w), int(b.h));
    DrawScene(tmp, s, unsigned(h * 17 + n));
    if (h < 12)
        Figure(tmp, b.w * 0.5, b.h * 0.25, b.h / 140.0, h, n % 4);
    PaintInto(c, b, tmp);
    c.Text({b.x + 10, b.y + 10, 60, 26}, std::to_string(n + 1), {18, {1, 1, 1}, Align::Left, true});
}

void EndingCaption(Canvas& c, const Box& b, const std::string& text) {
    c.Fill(b, Rgb::Hex(0x1F2438));
    c.Text(b, text, {13, {1, 1, 1}, Align::Centre});
}

void EndingSheetA(Canvas& c, int h) {
    const Box cells[] = {
        {0, 0, 450, 409}, {0, 409, 450, 409}, {450, 0, 450, 409}, {450, 409, 450, 409}};
    // Together with the list in EndingSheetB this covers pictures 0 to 8 once each; moving a
    // number from one sheet to the other needs a change in both.
    const int order[] = {0, 1, 5, 6};
    for (int i = 0; i < 4; ++i)
        EndingPictureCell(c, cells[i], h, order[i]);
}

void EndingSheetB(Canvas& c, int h) {
    const Box cells[] = {{0, 0, 450, 409},
                         {0, 409, 450, 409},
                         {0, 818, 450, 409},
                         {450, 0, 450, 409},
                         {450, 409, 450, 409}};
    const int order[] = {2, 3, 4, 7, 8};
    for (int i = 0; i < 5; ++i)
        EndingPictureCell(c, cells[i], h, order[i]);
    // The value 12 has no entry among the heroines, so it needs a name of its own here.
    const std::string who = h < 12 ? EnglishName(h) : "an old friend";
    struct Cap {
        double y, h;
        std::string text;
    };
    // Each entry starts where the one before it ends: 818 + 28 = 846, 846 + 28 = 874, 874 + 56 =
    // 930. Two-line texts get double height. The plain strip after them runs from 1098 to 1154,
    // the bottom of the sheet.
    const Cap caps[] = {
        {818, 28, "The festival lanterns were lit one by one."},
        {846, 28, "Twenty-eight days had passed so quickly."},
        {874, 56, "Every visit, every walk home,\nevery small talk came back to mind."},
        {930, 28, "Summer was only beginning."},
        {958, 56, "\"Let's keep making memories,\"\nsaid " + who + "."},
        {1014, 28, "The city felt like home now."},
        {1042, 28, "And tomorrow, another day in Brisvane."},
        {1070, 28, "- Velmora -"},
    };
    for (const Cap& k : caps)
        EndingCaption(c, {450, k.y, 396, k.h}, k.text);
    c.Fill({450, 1098, 396, 56}, Rgb::Hex(0x1F2438));
}

// ---- cards -----------------------------------------------------------------

void CardPicture(Canvas& c, const std::string& text, const Rgb& a, const Rgb& b, int who) {
    // A negative who means a card without a figure, whose text then uses nearly the full width.
    // With a figure the text starts at 64, to the right of it. The coloured band takes the lowest
    // 20 rows.
    c.Fill({0, 0, 256, 64}, a);
    c.Fill({0, 44, 256, 20}, b);
    if (who >= 0)
        Figure(c, 32, 2, 0.55, who, 0);
    c.Text({who >= 0 ? 64.0 : 8.0, 0, who >= 0 ? 188.0 : 240.0, 44}, text,
           {17, {1, 1, 1}, Align::Centre, true});
}

// ---- panel sheets ------------------------------------------------------------

void MessageSheet(Canvas& c) {
    // The two layouts lie one above the other, 141 rows and then 215, which add up to the sheet
    // height of 356. The second has a further well below the text box.
    for (int layout = 0; layout < 2; ++layout) {
        const double y0 = layout == 0 ? 0 : 141, h = layout == 0 ? 141 : 215;
        PanelBody(c, {0, y0, 425, h}, kAccent);
        Well(c, {24, y0 + 15, 82, 82});
        Well(c, {112, y0 + 12, 303, layout ? 98.0 : 86.0});
        if (layout == 1)
            Well(c, {28, y0 + 112, 387, 68});
    }
    // The continue glyph's two blink images, on the text box's colour since
    // the panel blinks them inside that box. The first lies beside the face,
    // so the face's frame takes it in; the second and the toggle glyph lie
    // under the face.
    Well(c, {9, 15, 97, 82});
    // Each blink image is a complete 14 x 14 cell with its own background, so showing one wipes
    // out the other. The second dot is smaller and paler.
    c.Fill({10, 16, 14, 14}, kWell);
    c.Circle(17, 23, 5, kAccent);
    c.Fill({25, 16, 14, 14}, kWell);
    c.Circle(32, 23, 3, kAccent.Lighter(0.4));
    ToggleGlyph(c, 39, 16, 15, 10);
}

void FaceSheet(Canvas& c, int who) {
    const Rgb col = Rgb::Hex(cast::kCharacters[who].colour);
    // The cell number is the expression class passed to Figure, so the order of the faces must
    // follow the order of the classes.
    for (int f = 0; f < 4; ++f) {
        c.Fill({80.0 * f, 0, 80, 80}, col.Lighter(0.75));
        Figure(c, 80.0 * f + 40, 2, 0.72, who, f);
    }
    NamePlate(c, {0, 80, 100, 22}, who);
}

void AnswerSheet(Canvas& c) {
    // The wells frame the three rows the panel writes its choices into
    // ((22, 19 + 23 k), 307 x 20), one pixel of border all round.
    PanelBody(c, {0, 0, 350, 113}, kAccent);
    // The three rows are 20 high and 23 apart, which leaves 3 white pixels between them. The last
    // one ends at 19 + 46 + 20 = 85, exactly at the well's inner edge.
    Well(c, {21, 18, 309, 68});
    for (int k = 0; k < 3; ++k)
        c.Fill({22, 19 + 23.0 * k, 307, 20}, kPaper.Mix(kAccent, 0.08));
    // The taller layout repeats the same wells 113 rows further down and adds a well for three
    // more lines.
    PanelBody(c, {0, 113, 350, 194}, kAccent);
    Well(c, {21, 113 + 18, 309, 68});
    for (int k = 0; k < 3; ++k)
        c.Fill({22, 113 + 19 + 23.0 * k, 307, 20}, kPaper.Mix(kAccent, 0.08));
    Well(c, {20, 113 + 110, 312, 72});
    // Spare cream strips below both panels, ending at 370, the bottom of the sheet. They start at
    // x = 21, which leaves room for the toggle glyph at their left.
    for (int k = 0; k < 3; ++k)
        c.Fill({21, 310 + 20.0 * k, 309, 20}, Rgb::Hex(0xFCE5B6));
    ToggleGlyph(c, 0, 310, 15, 10);
}

void TopicSheet(Canvas& c) {
    PanelBody(c, {0, 0, 304, 239}, kAccent);
    c.Text({20, 14, 264, 30}, "What shall we talk about?", {15, kInk, Align::Centre, true});
    c.Text({20, 50, 264, 70}, "Pick a topic to bring up.\nThe Japanese text opens below.",
           {12, kInk.Lighter(0.3), Align::Centre});
    Well(c, {22, 136, 260, 68});
    // The extension takes rows 239 to 365, and the three cream strips after it fill the rest down
    // to 425.
    PanelBody(c, {0, 239, 304, 126}, kAccent);
    Well(c, {16, 239 + 10, 272, 100});
    for (int k = 0; k < 3; ++k)
        c.Fill({22, 365 + 20.0 * k, 260, 20}, Rgb::Hex(0xFCE5B6));
    ToggleGlyph(c, 0, 365, 15, 10);
}

void IndexSheet(Canvas& c, bool album) {
    PanelBody(c, {0, 0, 353, 130}, kAccent);
    c.Text({10, 4, 333, 24}, album ? "Choose an album page" : "Who will you visit?",
           {14, kInk, Align::Centre, true});
    // Read in pairs, these lists place the twelve names on a grid of three columns and four rows,
    // each place used once. The order is not the reading order: heroine 0 sits in the middle of
    // the top row and heroine 1 to the left of her.
    const int xs[] = {140, 36, 140, 244, 140, 244, 36, 36, 244, 244, 36, 140};
    const int ys[] = {30, 30, 54, 30, 78, 54, 54, 78, 78, 102, 102, 102};
    for (int k = 0; k < 12; ++k)
        c.Fill({double(xs[k]), double(ys[k]), 100, 22}, kPaperDark);
    for (int k = 0; k < 12; ++k) {
        const double y = 130 + 22.0 * k;
        const Rgb col = HeroineColour(k);
        c.Button({0, y, 100, 22}, EnglishName(k), col, Canvas::ButtonLook::Normal);
        c.Button({100, y, 100, 22}, EnglishName(k), col, Canvas::ButtonLook::Pressed);
        // The visit sheet has two more columns, a greyed button and a pressed one in a dulled
        // colour. The album sheet has none, which is why the catalogue can make it 353 wide
        // instead of 400.
        if (!album) {
            c.Button({200, y, 100, 22}, EnglishName(k), col, Canvas::ButtonLook::Greyed);
            c.Button({300, y, 100, 22}, EnglishName(k), col.Mix({0.6, 0.6, 0.6}, 0.6),
                     Canvas::ButtonLook::Pressed);
        }
    }
}

void CommandSheet(Canvas& c) {
    PanelBody(c, {0, 0, 340, 44}, kAccent);
    const char* labels[] = {"Visit", "Album", "Back"};
    const Rgb tints[] = {Rgb::Hex(0x3D8F5E), kAccent, Rgb::Hex(0x8D6E63)};
    for (int i = 0; i < 3; ++i) {
        // Under the 44-row bar each button has a row of 32, with its looks side by side: normal,
        // pressed and, for "Visit" alone, greyed.
        const double y = 44 + 32.0 * i;
        c.Button({0, y, 96, 32}, labels[i], tints[i], Canvas::ButtonLook::Normal, 14);
        c.Button({96, y, 96, 32}, labels[i], tints[i], Canvas::ButtonLook::Pressed, 14);
        if (i == 0)
            c.Button({192, y, 96, 32}, labels[i], tints[i], Canvas::ButtonLook::Greyed, 14);
    }
}

void LeaveSheet(Canvas& c) {
    PanelBody(c, {0, 0, 280, 145}, kAccent);
    c.Text({14, 12, 252, 40}, "Time to take your leave.", {15, kInk, Align::Centre, true});
    c.Text({14, 50, 252, 50}, "Stroll together, say goodbye,\nor ask for a date.",
           {12, kInk.Lighter(0.3), Align::Centre});
    const char* labels[] = {"Stroll", "Goodbye", "Ask out"};
    const Rgb tints[] = {Rgb::Hex(0x3D8F5E), Rgb::Hex(0x8D6E63), Rgb::Hex(0xC2185B)};
    // The same scheme as in CommandSheet with buttons 77 wide; here "Ask out" is the one with a
    // greyed look.
    for (int i = 0; i < 3; ++i) {
        const double y = 145 + 32.0 * i;
        c.Button({0, y, 77, 32}, labels[i], tints[i], Canvas::ButtonLook::Normal);
        c.Button({77, y, 77, 32}, labels[i], tints[i], Canvas::ButtonLook::Pressed);
        if (i == 2)
            c.Button({154, y, 77, 32}, labels[i], tints[i], Canvas::ButtonLook::Greyed);
    }
}

void Portrait(Canvas& c, const Box& b, int h) {
    c.Fill(b, HeroineColour(h).Lighter(0.7));
    // The width alone sets the scale: 80 / 112 is about 0.71, for a figure nearly 79 pixels high.
    // The boxes passed in here are square.
    Figure(c, b.x + b.w / 2, b.y + 2, b.w / 112.0, h, 0);
}

void OkButtons(Canvas& c, double y, double x0, double x1) {
    c.Button({x0, y, 80, 22}, "OK", kAccent, Canvas::ButtonLook::Normal);
    c.Button({x1, y, 80, 22}, "OK", kAccent, Canvas::ButtonLook::Pressed);
}

void DateSheet(Canvas& c) {
    PanelBody(c, {0, 0, 285, 147}, Rgb::Hex(0xC2185B));
    Well(c, {13, 13, 82, 82});
    c.Text({104, 14, 170, 50}, "It's a date!", {18, kInk, Align::Centre, true});
    // The normal button belongs to the panel picture itself, so the spare parts below hold just
    // the pressed one.
    c.Button({184, 112, 80, 22}, "OK", kAccent, Canvas::ButtonLook::Normal);
    // Portraits stand three to a row and name plates two to a row. Heroine 7 has her portrait in
    // column 1, row 2, at (80, 307), and her plate in column 1, row 3, at (100, 533).
    for (int h = 0; h < 12; ++h)
        Portrait(c, {double(h % 3) * 80, 147 + 80.0 * (h / 3), 80, 80}, h);
    for (int h = 0; h < 12; ++h)
        NamePlate(c, {double(h % 2) * 100, 467 + 22.0 * (h / 2), 100, 22}, h);
    c.Button({80, 621, 80, 22}, "OK", kAccent, Canvas::ButtonLook::Pressed);
    // Day indices that DateText turns into Sat May 24, Sun May 25, Sun June 1, Sun June 8 and Sat
    // June 14.
    const int days[] = {5, 6, 13, 20, 26};
    for (int k = 0; k < 5; ++k) {
        c.Fill({0, 643 + 16.0 * k, 118, 16}, Rgb::Hex(0xFCE5B6));
        c.Text({0, 643 + 16.0 * k, 118, 16}, DateText(days[k]), {11, kInk, Align::Centre, true});
    }
}

void SpecialDatePicture(Canvas& c) {
    c.Fill({0, 0, 166, 80}, Rgb::Hex(0x1F2438));
    for (int i = 0; i < 12; ++i)
        c.Circle(10 + i * 13.3, 12, 4, HeroineColour(i));
    c.Text({4, 20, 158, 56}, "Together at the\nsummer festival",
           {13, {1, 1, 1}, Align::Centre, true});
}

void AnnounceSheet(Canvas& c) {
    PanelBody(c, {0, 0, 280, 135}, kAccent);
    Well(c, {11, 8, 258, 66});
    c.Fill({12, 79, 256, 22}, kPaperDark);
    // Two columns of 14 days: index 20 goes to column 1, row 6, at (140, 267). Sundays, d % 7 ==
    // 6, are written in red.
    for (int d = 0; d < 28; ++d) {
        const Box b{140.0 * (d / 14), 135 + 22.0 * (d % 14), 140, 22};
        c.Fill(b, kPaperDark);
        c.Text({b.x + 4, b.y, 128, b.h}, DateText(d),
               {12, d % 7 == 6 ? Rgb::Hex(0xC62828) : kInk, Align::Left, true});
    }
    const char* kinds[] = {"Daytime",   "Evening",   "Night",     "Late night",
                           "1st visit", "2nd visit", "3rd visit", "Epilogue"};
    // The first four labels form the left column and the others the right one, 116 pixels further
    // on. They end at 531, where the OK buttons begin.
    for (int k = 0; k < 8; ++k) {
        const Box b{k < 4 ? 0.0 : 116.0, 443 + 22.0 * (k % 4), 116, 22};
        c.Fill(b, kPaperDark);
        c.Text(b, kinds[k], {12, kAccent, Align::Centre, true});
    }
    OkButtons(c, 531, 0, 80);
}

void BellSheet(Canvas& c) {
    PanelBody(c, {0, 0, 285, 159}, Rgb::Hex(0x7E57C2));
    Well(c, {12, 12, 82, 82});
    Well(c, {102, 12, 172, 110});
    // The card's OK button is part of the background in both layouts.
    c.Button({184, 123, 80, 22}, "OK", kAccent, Canvas::ButtonLook::Normal);
    // The lower part goes to (0, 96) of the open card: the Japanese line box
    // (115, 116) lies in its well, the name plate and OK button below it, and
    // the toggle (13, 97) keeps its mark.
    PanelBody(c, {0, 159, 285, 88}, Rgb::Hex(0x7E57C2));
    Well(c, {108, 172, 166, 36});
    ToggleGlyph(c, 13, 160, 10, 10, true);
    c.Button({184, 159 + 52, 80, 22}, "OK", kAccent, Canvas::ButtonLook::Normal);
    // The same portrait and plate grids as on DateSheet, 100 rows further down because of the
    // larger panel part.
    for (int h = 0; h < 12; ++h)
        Portrait(c, {double(h % 3) * 80, 247 + 80.0 * (h / 3), 80, 80}, h);
    for (int h = 0; h < 12; ++h)
        NamePlate(c, {double(h % 2) * 100, 567 + 22.0 * (h / 2), 100, 22}, h);
    // The small dates use the space to the right of the name plates. They reach down to y = 707,
    // beside the arrow buttons, whose last cell ends at x = 207, one pixel short of them.
    for (int d = 0; d < 28; ++d) {
        const Box b{208 + 35.0 * (d / 14), 567 + 10.0 * (d % 14), 35, 10};
        c.Fill(b, kPaperDark);
        // The month changes at the same index 13 as in DayOfMonth: index 12 gives "5/31" and index
        // 13 gives "6/1".
        c.Text(b, std::to_string(d < 13 ? 5 : 6) + "/" + std::to_string(DayOfMonth(d)),
               {8, kInk, Align::Centre, true});
    }
    // The cast from look to ButtonLook relies on the enum's order: Normal, Pressed, Greyed.
    for (int i = 0; i < 2; ++i)
        for (int look = 0; look < 3; ++look)
            c.Button({52 + 78.0 * i + 26 * look, 699, 25, 25}, i ? ">" : "<", kAccent,
                     Canvas::ButtonLook(look));
    OkButtons(c, 724, 0, 80);
    ToggleGlyph(c, 160, 724, 10, 10);
}

void MapSheet(Canvas& c) {
    PanelBody(c, {0, 0, 216, 140}, kAccent);
    Well(c, {11, 9, 194, 122});
}

const char* const kDistricts[] = {"Harbour",    "Old Market", "Station", "Riverside",
                                  "University", "Hill Park",  "Avenue",  "Gardens"};

void CityMap(Canvas& c) {
    const double W = c.Width(), H = c.Height();
    c.Fill({0, 0, W, H}, Rgb::Hex(0xE9E4D4));
    c.Fill({0, H * 0.7, W, 40}, Rgb::Hex(0x8FB8DE)); // the river
    // The streets are painted after the river and so cross it like bridges. They repeat every 96
    // pixels across and every 60 down.
    for (double x = 0; x < W; x += 96)
        c.Fill({x + 44, 0, 8, H}, Rgb::Hex(0xFFFFFF));
    for (double y = 0; y < H; y += 60)
        c.Fill({0, y + 26, W, 8}, Rgb::Hex(0xFFFFFF));
    // Multiplying by 5 before taking the remainder by 8 puts neighbouring places in different
    // rows. With twelve places and eight names, places 8 to 11 repeat the first four names.
    for (int i = 0; i < 12; ++i) {
        const double x = 96.0 * i + 10, y = 60.0 * ((i * 5) % 8) + 40;
        c.RoundRect({x, y, 76, 40}, 6, HeroineColour(i).Lighter(0.3));
        c.Text({x, y, 76, 40}, kDistricts[i % 8], {11, kInk, Align::Centre, true});
    }
    // One letter for each 96-pixel column, A to M over a width of 1248.
    for (int col = 0; col < 13; ++col)
        c.Text({96.0 * col + 2, 2, 20, 14}, std::string(1, char('A' + col)),
               {10, kAccent, Align::Left, true});
}

void GuideSheet(Canvas& c) {
    PanelBody(c, {0, 0, 304, 242}, kAccent);
    Well(c, {20, 19, 264, 96});
    Well(c, {20, 143, 264, 80});
    // The extension goes to (0, 223) of the open panel, whose client ends at
    // 313: its rows 242..331 show, holding the Japanese lines at 248, 263 and
    // 278 and the toggle's mark at (19, 224).
    PanelBody(c, {0, 242, 304, 90}, kAccent);
    Well(c, {18, 242 + 22, 268, 52});
    // The extension carries the open mark; the closed one lies as a spare under the panels, at y =
    // 332.
    ToggleGlyph(c, 19, 243, 15, 10, true);
    ToggleGlyph(c, 0, 332, 15, 10);
}

void GuideObject(Canvas& c, int n) {
    // Picture 0 shows the city itself and the others a district, so the name index is n - 1 and
    // starts again at picture 9. Every fourth picture, 3, 7 and 11, is at dusk.
    DrawScene(c, SceneFor(n, n % 4 == 3 ? 1 : 0), unsigned(n + 90));
    c.Fill({0, 70, 262, 24}, Rgb::Hex(0x1F2438));
    c.Text({6, 70, 250, 24}, n == 0 ? "Brisvane" : kDistricts[(n - 1) % 8],
           {13, {1, 1, 1}, Align::Left, true});
}

void TabShape(Canvas& c, const Box& b, bool selected) {
    c.Fill(b, kPaper);
    // Both shapes are 4 pixels taller than the tab, so their rounded lower corners fall below it.
    // A selected tab has a stronger rim and a white face.
    c.RoundRect({b.x, b.y, b.w - 1, b.h + 4}, 5, kAccent.Lighter(selected ? 0.1 : 0.5));
    c.RoundRect({b.x + 1.5, b.y + 1.5, b.w - 4, b.h + 4}, 4,
                selected ? kWell : kPaperDark.Darker(0.06));
}

void DiarySheet(Canvas& c) {
    PanelBody(c, {0, 0, 348, 167}, Rgb::Hex(0x5D8C5A));
    // The background shows the first tab selected.
    for (int t = 0; t < 4; ++t)
        TabShape(c, {8 + 61.0 * t, 4, 61, 21}, t == 0);
    // The date box lies between the day arrows (12, 28) and (136, 28).
    Well(c, {44, 28, 89, 20});
    Well(c, {76, 52, 262, 46});
    Well(c, {76, 100, 262, 46});
    const char* icons[] = {"Love", "Dating", "Mating"};
    const Rgb icol[] = {Rgb::Hex(0xE57373), Rgb::Hex(0x64B5F6), Rgb::Hex(0xBA68C8)};
    // The spare parts share one strip from y = 283: three icons of 48 pixels end at x = 144, six
    // arrow cells of 20 end at 264, and the toggle glyph follows there.
    for (int i = 0; i < 3; ++i) {
        c.RoundRect({48.0 * i, 283, 48, 18}, 4, icol[i]);
        c.Text({48.0 * i, 283, 48, 18}, icons[i], {10, {1, 1, 1}, Align::Centre, true});
    }
    for (int i = 0; i < 2; ++i)
        for (int look = 0; look < 3; ++look)
            c.Button({144 + 60.0 * i + 20 * look, 283, 20, 20}, i ? ">" : "<", kAccent,
                     Canvas::ButtonLook(look), 10);
    ToggleGlyph(c, 264, 283, 15, 10);
    // The extension goes to (0, 143) of the open panel: its wells hold the
    // Japanese lines at y 176/192 and 214/230 of the client.
    PanelBody(c, {0, 167, 348, 116}, Rgb::Hex(0x5D8C5A));
    Well(c, {76, 196, 262, 36});
    Well(c, {76, 234, 262, 36});
}

void PhotoSheet(Canvas& c) {
    PanelBody(c, {0, 0, 218, 359}, kAccent);
    for (int t = 0; t < 3; ++t)
        TabShape(c, {4 + 61.0 * t, 4, 61, 21}, t == 0);
    Well(c, {8, 29, 202, 322});
    const char* labels[] = {"Photo 1", "Photo 2", "Photo 3"};
    const double lx[] = {9, 65, 120};
    // Each label is written twice, in full ink and 15 rows lower in a paler shade, so that both
    // versions are at hand.
    for (int t = 0; t < 3; ++t) {
        c.Text({lx[t], 30, 56, 15}, labels[t], {11, kInk, Align::Centre, true});
        c.Text({lx[t], 45, 56, 15}, labels[t], {11, kInk.Lighter(0.45), Align::Centre, false});
    }
}

void PhotoPicture(Canvas& c, int h, int page) {
    // Stepping the place by 2 gives the three pages of one heroine three different places. Page 1
    // has the blushing face and page 2 the dusk sky.
    DrawScene(c, SceneFor(h + page * 2, page == 2 ? 1 : 0), unsigned(h * 3 + page));
    Figure(c, 100, 80, 1.6, h, page == 1 ? 2 : 0);
    c.Fill({0, 290, 200, 30}, Rgb::Hex(0xFFFFFF));
    c.Text({0, 290, 200, 30},
           EnglishName(h) + (page == 0   ? ""
                             : page == 1 ? " smiling"
                                         : " at dusk"),
           {13, kInk, Align::Centre, true});
}

const char* const kProfileTabs[] = {"Profile", "Likes", "Days", "Family", "Secret"};

void ProfileSheet(Canvas& c) {
    PanelBody(c, {0, 0, 348, 151}, kAccent);
    for (int t = 0; t < 5; ++t)
        TabShape(c, {9 + 61.0 * t, 4, 60, 24}, t == 0);
    // As on PhotoSheet, every tab label comes in full ink and, 16 rows lower, in a paler shade.
    for (int k = 0; k < 5; ++k) {
        c.Text({4 + 56.0 * k, 64, 56, 15}, kProfileTabs[k], {11, kInk, Align::Centre, true});
        c.Text({4 + 56.0 * k, 80, 56, 15}, kProfileTabs[k],
               {11, kInk.Lighter(0.45), Align::Centre});
    }
    ToggleGlyph(c, 11, 95, 10, 10);
}

void ProfilePages(Canvas& c, int h) {
    const Rgb col = HeroineColour(h);
    const auto& ch = cast::kCharacters[h];
    const std::string en = ch.englishName;
    const std::string lines[5] = {
        en + "\nSenior student, lives near the " + kDistricts[h % 8] + ".",
        "Favourite colour: the one on her scarf.\nLikes quiet cafes and long walks.",
        "Visit her often and listen well.\nShe remembers every conversation.",
        "Lives with her family in Brisvane.\nHas a younger brother.",
        "Dreams of the summer festival\nwith someone special."};
    const std::string jp[5] = {std::string(ch.familyJ) + ch.givenJ + "\nブリスベーンの学生。",
                               "好きなもの：静かな喫茶店と散歩。", "よく会いに行くと喜ぶ。",
                               "家族とブリスベーンに住んでいる。", "夏祭りを楽しみにしている。"};
    // English pages of 130 rows fill the left half of the sheet down to 650; Japanese ones of 92
    // rows stand in the right half. With four expressions for five pages, the last page smiles
    // again like the first.
    for (int k = 0; k < 5; ++k) {
        const Box b{0, 130.0 * k, 348, 130};
        c.Fill(b, kPaper);
        c.Fill({0, b.y, 100, 130}, col.Lighter(0.6));
        Figure(c, 50, b.y + 4, 1.05, h, k % 4);
        c.Text({110, b.y + 8, 228, 114}, lines[k], {12, kInk, Align::Left});
        const Box j{348, 92.0 * k, 348, 92};
        c.Fill(j, kPaperDark);
        // The last of the three flags, after bold and italic, asks for the Japanese typeface.
        c.Text({358, j.y + 6, 328, 80}, jp[k],
               {12, Rgb::Hex(0x000080), Align::Left, false, false, true});
    }
}

void Thumbnail(Canvas& c, const Box& b, int h, int n) {
    // The picture is painted at full size and then shrunk, because its caption bar and number
    // badge are measured in full-size pixels. In a 64 x 48 cell everything comes out at a tenth.
    Canvas big(640, 480);
    EventPicture(big, h, n);
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    // The clip is set before the scaling, so it is measured in the pixels of the sheet.
    cairo_clip(cr);
    cairo_translate(cr, b.x, b.y);
    cairo_scale(cr, b.w / 640.0, b.h / 480.0);
    cairo_set_source_surface(cr, cairo_get_target(big.Cr()), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Page sheet of heroine h: the thumbnail of slot s's picture in slot s's cell.
void AlbumPage(Canvas& c, int h) {
    c.Fill({0, 0, 256, 384}, kPaperDark);
    for (int s = 0; s < album::kViewerSlots; ++s) {
        // Slots 0 to 11 fill three rows of four, 12 and 13 stand alone in row 3, and from 14 on
        // the rows are full again: slot 13 is in row 3, column 1, and slot 14 in row 4, column 0.
        const int row = s < 12 ? s / 4 : s < 14 ? 3 : (s - 14) / 4 + 4;
        const int col = s < 12 ? s % 4 : s < 14 ? s - 12 : (s - 14) % 4;
        // The game's slots take their picture from the heroine's order table; the viewer's further
        // slots show the picture with their own number.
        const int cg = s < album::kGameSlots ? album::g_aCgOrder[h][s] : s;
        Thumbnail(c, {64.0 * col, 48.0 * row, 64, 48}, h, cg);
    }
}

void AlbumPanelSheet(Canvas& c, int height, const char* button) {
    PanelBody(c, {0, 0, 324, double(height)}, Rgb::Hex(0x8D6E63));
    // A height of 419 holds seven rows and 469 holds eight, each row 50 high. A new height has to
    // fit this test as well as the rows.
    const int rows = height > 419 ? 8 : 7;
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < 4; ++col) {
            // Leaves out the two places that have no slot in row 3 of AlbumPage. The wells measure
            // 66 x 50, a thumbnail and its one-pixel border.
            if (r == 3 && col >= 2)
                continue;
            Well(c, {38 + 68.0 * col, 13 + 50.0 * r, 66, 50});
        }
    const double by = height - 47;
    c.Button({211, by, 96, 32}, button, kAccent, Canvas::ButtonLook::Normal, 14);
    // The spare parts start right under the panel and need 48 rows, which gives the sheet heights
    // of 467 and 517.
    c.Button({0, double(height), 96, 32}, button, kAccent, Canvas::ButtonLook::Normal, 14);
    c.Button({96, double(height), 96, 32}, button, kAccent, Canvas::ButtonLook::Pressed, 14);
    // The AND mask that darkens a pressed thumbnail: half intensity with a dark rim.
    c.Fill({192, double(height), 64, 48}, Rgb::Hex(0x3F3F3F));
    c.Fill({194, double(height) + 2, 60, 44}, Rgb::Hex(0x7F7F9F));
}

void ConfigSheet(Canvas& c) {
    PanelBody(c, {0, 0, 324, 322}, kAccent);
    const char* groups[] = {"Music volume", "Voice volume", "Voice language"};
    for (int g = 0; g < 3; ++g) {
        const double y = 48 + 54.0 * g;
        c.Text({20, y - 28, 284, 22}, groups[g], {13, kInk, Align::Left, true});
        const char* labels[3][3] = {
            {"Low", "Mid", "High"}, {"Low", "Mid", "High"}, {"English", "", "Japanese"}};
        for (int i = 0; i < 3; ++i) {
            // The language group has two choices, which keep the outer places; the empty label in
            // the middle skips its circle too.
            if (!*labels[g][i])
                continue;
            const double x = 56 + 70.0 * i;
            c.Circle(x + 7.5, y + 7.5, 7, kAccent);
            c.Circle(x + 7.5, y + 7.5, 5.5, kWell);
            c.Text({x + 18, y - 2, 70, 19}, labels[g][i], {12, kInk, Align::Left});
        }
    }
    c.Text({20, 190, 284, 22}, "Your name in Japanese", {13, kInk, Align::Left, true});
    Well(c, {60, 236, 82, 27});
    Well(c, {200, 236, 82, 27});
    c.Fill({20, 247, 284, 3}, kPaper);
    c.Button({122, 277, 80, 22}, "OK", kAccent, Canvas::ButtonLook::Normal);
    c.Button({0, 322, 80, 22}, "OK", kAccent, Canvas::ButtonLook::Normal);
    c.Button({80, 322, 80, 22}, "OK", kAccent, Canvas::ButtonLook::Pressed);
    // The chosen mark is a 15 x 15 cell with the same outer radius as the empty circles above, so
    // it fits over any one of them.
    c.Fill({160, 322, 15, 15}, kPaper);
    c.Circle(167.5, 329.5, 7, kAccent);
    c.Circle(167.5, 329.5, 3.5, Rgb::Hex(0xF7D774));
}

// The dialog writes "User Name:" and its boxes into the band from y 240 and
// draws its buttons at y 290: the sheet keeps that band plain.
void NameSheet(Canvas& c) {
    PanelBody(c, {0, 0, 410, 360}, kAccent);
    DrawSceneInto(c, {12, 12, 386, 160}, SceneFor(8, 0.4), 11);
    c.Text({12, 178, 386, 34}, "Welcome to Brisvane", {22, kInk, Align::Centre, true});
    c.Text({12, 212, 386, 24}, "Please tell us your name.", {13, kInk.Lighter(0.2), Align::Centre});
    const char* labels[] = {"OK", "Cancel"};
    // Each button puts its normal and pressed look side by side, so "Cancel" starts at x = 154.
    for (int i = 0; i < 2; ++i) {
        c.Button({154.0 * i, 360, 77, 32}, labels[i], kAccent, Canvas::ButtonLook::Normal, 14);
        c.Button({154.0 * i + 77, 360, 77, 32}, labels[i], kAccent, Canvas::ButtonLook::Pressed,
                 14);
    }
}

void AlertPicture(Canvas& c) {
    PanelBody(c, {0, 0, 322, 75}, Rgb::Hex(0xC62828));
    c.Text({12, 6, 298, 63},
           "Please enter both names in letters,\nat most ten characters each.\n(click to go on)",
           {13, kInk, Align::Centre, true});
}

} // namespace

// Lists each picture with its file name, its size and its painter. The painters use absolute
// positions, so a size changed here needs a matching change in the painter. The closures run after
// this function has returned, so they copy what they use from it.
std::vector<PictureJob> PictureCatalogue() {
    std::vector<PictureJob> jobs;
    auto add = [&jobs](std::string name, int w, int h, std::function<void(Canvas&)> draw) {
        jobs.push_back(Job(std::move(name), w, h, std::move(draw)));
    };
    // full-screen pictures
    add("TITLE.BMP", 640, 480, TitlePicture);
    add("PRO_ALLD.BMP", 470, 1645, TitleSheet);
    add("END_BACK.BMP", 640, 480, EndingBackground);
    add("LOADBACK.BMP", 640, 480, [](Canvas& c) {
        DrawScene(c, SceneFor(1, 0.3), 3);
        Caption(c, "Velmora album - choose a page in the Contents window");
    });
    add("DEFAULT.BMP", 640, 480, [](Canvas& c) {
        c.Fill({0, 0, 640, 480}, kPaperDark);
        c.Text({0, 0, 640, 480}, "Velmora", {40, kInk.Lighter(0.5), Align::Centre, true});
    });
    // The zeros make the number three digits long: 7 gives BGRND007.BMP and 12 gives BGRND012.BMP.
    for (const Backdrop& b : kBackdrops)
        add("BGRND" + std::string(b.number < 10 ? "00" : "0") + std::to_string(b.number) + ".BMP",
            640, 480, [b](Canvas& c) { BackdropPicture(c, b); });
    // Runs to 12 inclusive, since the endings have a thirteenth pair of sheets without a heroine.
    for (int h = 0; h <= 12; ++h) {
        add("END_GA" + Two(h) + ".BMP", 900, 818, [h](Canvas& c) { EndingSheetA(c, h); });
        add("END_GB" + Two(h) + ".BMP", 900, 1154, [h](Canvas& c) { EndingSheetB(c, h); });
    }
    // The name joins both numbers, so picture 5 of heroine 3 is LVCG0305.BMP.
    for (int h = 0; h < 12; ++h)
        for (int n = 0; n < album::kViewerSlots; ++n)
            add("LVCG" + Two(h) + Two(n) + ".BMP", 640, 480,
                [h, n](Canvas& c) { EventPicture(c, h, n); });
    // cards
    const Rgb dusk = Rgb::Hex(0xE07B39), night = Rgb::Hex(0x1F2438), day = Rgb::Hex(0x3D8FC6);
    add("ANC_AFTR.BMP", 256, 64,
        [=](Canvas& c) { CardPicture(c, "A new day", day, day.Darker(0.3), -1); });
    add("ANC_ROUD.BMP", 256, 64, [=](Canvas& c) {
        CardPicture(c, "Out visiting", Rgb::Hex(0x3D8F5E), Rgb::Hex(0x2E6B47), -1);
    });
    add("ANC_LNLY.BMP", 256, 64,
        [=](Canvas& c) { CardPicture(c, "A quiet evening alone", dusk, dusk.Darker(0.3), -1); });
    // The afternoon card over the daytime label and the evening card over the
    // evening one both show this picture: the hours after a visit.
    add("ANC_EVEG.BMP", 256, 64, [=](Canvas& c) {
        CardPicture(c, "Later that day", Rgb::Hex(0xD9934A), dusk.Darker(0.35), -1);
    });
    add("ANC_MIDN.BMP", 256, 64,
        [=](Canvas& c) { CardPicture(c, "Midnight", night, night.Lighter(0.2), -1); });
    add("ANC_DNIT.BMP", 256, 64,
        [=](Canvas& c) { CardPicture(c, "Deep in the night", night, Rgb::Hex(0x000010), -1); });
    // The last argument puts the heroine's figure on the card; the cards above pass -1 for none.
    for (int h = 0; h < 12; ++h)
        add("ANC_MN" + Two(h) + ".BMP", 256, 64, [=](Canvas& c) {
            CardPicture(c, EnglishName(h) + "'s night", night, HeroineColour(h).Darker(0.3), h);
        });
    // panels
    add("PART_MSG.BMP", 425, 356, MessageSheet);
    // Covers the whole cast, not just the twelve heroines, since the others have face sheets too.
    for (int who = 0; who < cast::kCharacterCount; ++who)
        add("MSG_FC" + Two(who) + ".BMP", 320, 102, [who](Canvas& c) { FaceSheet(c, who); });
    add("PART_ANS.BMP", 350, 370, AnswerSheet);
    add("PART_TOP.BMP", 304, 425, TopicSheet);
    add("PART_SLC.BMP", 400, 394, [](Canvas& c) { IndexSheet(c, false); });
    add("PART_LSL.BMP", 353, 394, [](Canvas& c) { IndexSheet(c, true); });
    add("PART_COM.BMP", 340, 140, CommandSheet);
    add("PART_TIU.BMP", 280, 241, LeaveSheet);
    add("PART_DTE.BMP", 285, 723, DateSheet);
    add("DTE_SPCL.BMP", 166, 80, SpecialDatePicture);
    add("PART_ANC.BMP", 280, 553, AnnounceSheet);
    add("PART_PBL.BMP", 285, 746, BellSheet);
    add("PART_MAP.BMP", 216, 140, MapSheet);
    add("VOSK_MAP.BMP", 1248, 540, CityMap);
    add("PART_OBJ.BMP", 304, 356, GuideSheet);
    for (int n = 0; n <= 12; ++n)
        add("OBJCG" + std::string(n < 10 ? "00" : "0") + std::to_string(n) + ".BMP", 262, 94,
            [n](Canvas& c) { GuideObject(c, n); });
    add("PART_DIA.BMP", 348, 303, DiarySheet);
    add("PART_PCT.BMP", 218, 359, PhotoSheet);
    add("PART_PRF.BMP", 348, 151, ProfileSheet);
    for (int h = 0; h < 12; ++h) {
        for (int p = 0; p < 3; ++p)
            add("PCT_" + Two(h) + Two(p) + ".BMP", 200, 320,
                [h, p](Canvas& c) { PhotoPicture(c, h, p); });
        add("PRF_TL" + Two(h) + ".BMP", 696, 650, [h](Canvas& c) { ProfilePages(c, h); });
        add("ALB_AL" + Two(h) + ".BMP", 256, 384, [h](Canvas& c) { AlbumPage(c, h); });
    }
    add("PART_ALB.BMP", 324, 467, [](Canvas& c) { AlbumPanelSheet(c, 419, "Close"); });
    add("PART_LAL.BMP", 324, 517, [](Canvas& c) { AlbumPanelSheet(c, 469, "Back"); });
    add("PART_CONF.BMP", 324, 344, ConfigSheet);
    add("PART_PRS.BMP", 410, 392, NameSheet);
    add("AREAT.BMP", 322, 75, AlertPicture);
    return jobs;
}

} // namespace mkdata
