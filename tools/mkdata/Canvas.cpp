/*
 * Draws flat shapes, buttons and wrapped text onto an in-memory cairo surface and exports the
 * result as an uncompressed BMP. Each Canvas owns one surface and one context, and each call
 * paints over what earlier calls left, so drawing order decides what is visible. Text is laid out
 * by Pango and clipped to its box. ReleaseDrawingCaches resets state shared by the whole process,
 * so it belongs after the last Canvas is destroyed.
 */
#include "tools/mkdata/Canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mkdata {

// Takes 0xRRGGBB and ignores higher bits; 0xFF8000 becomes 1, about 0.502, and 0.
Rgb Rgb::Hex(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// t = 0 gives this colour and t = 1 gives o. t is not clamped, so values outside that range
// extrapolate.
Rgb Rgb::Mix(const Rgb& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      m_cr(cairo_create(m_surface)) {
    // cairo returns an error object rather than null on failure, so the status has to be asked
    // for.
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a drawing surface");
    // A new RGB24 surface starts out black; this makes the background white.
    Fill({0, 0, double(width), double(height)}, {1, 1, 1});
}

Canvas::~Canvas() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

static void SetColour(cairo_t* cr, const Rgb& c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Leaves a closed path for the caller to fill or stroke. The radius is capped at half the shorter
// side so the corner arcs cannot overlap, and cairo joins the four arcs with straight edges.
static void RoundPath(cairo_t* cr, const Box& b, double r) {
    r = std::min({r, b.w / 2, b.h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.w - r, b.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, b.x + b.w - r, b.y + b.h - r, r, 0, M_PI / 2);
    cairo_arc(cr, b.x + r, b.y + b.h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, b.x + r, b.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Canvas::Fill(const Box& b, const Rgb& c) {
    cairo_save(m_cr);
    // Without antialiasing, edges stay hard and boxes that touch show no blended seam. The restore
    // brings smoothing back for the other shapes.
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(m_cr, b.x, b.y, b.w, b.h);
    SetColour(m_cr, c);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void Canvas::RoundRect(const Box& b, double radius, const Rgb& fill) {
    RoundPath(m_cr, b, radius);
    SetColour(m_cr, fill);
    cairo_fill(m_cr);
}

void Canvas::Frame(const Box& b, double radius, const Rgb& line, double width) {
    // A stroke is centred on its path, so insetting by half the width keeps the line inside the
    // box: at width 4 the path runs 2 in and the ink covers 0 to 4.
    RoundPath(m_cr, {b.x + width / 2, b.y + width / 2, b.w - width, b.h - width}, radius);
    SetColour(m_cr, line);
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
}

void Canvas::Circle(double cx, double cy, double r, const Rgb& fill) {
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(m_cr, fill);
    cairo_fill(m_cr);
}

void Canvas::Text(const Box& b, const std::string& utf8, const TextStyle& s) {
    PangoLayout* layout = pango_cairo_create_layout(m_cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, s.japanese ? "IPAGothic" : "DejaVu Sans,IPAGothic");
    // An absolute size is in device units, so the text height does not depend on a DPI setting.
    pango_font_description_set_absolute_size(font, s.size * PANGO_SCALE);
    pango_font_description_set_weight(font, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, s.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, int(b.w * PANGO_SCALE));
    // Breaks between words where possible and inside a word when it is too long for the line.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, s.align == Align::Left    ? PANGO_ALIGN_LEFT
                                       : s.align == Align::Right ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, utf8.c_str(), -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    cairo_save(m_cr);
    cairo_rectangle(m_cr, b.x, b.y, b.w, b.h);
    cairo_clip(m_cr);
    SetColour(m_cr, s.colour);
    // Centres the text vertically: 16 high in a box of 40 starts 12 down. Text taller than the box
    // starts at its top, so the clip cuts only the bottom.
    cairo_move_to(m_cr, b.x, b.y + std::max(0.0, (b.h - h) / 2));
    pango_cairo_show_layout(m_cr, layout);
    cairo_restore(m_cr);
    pango_font_description_free(font);
    g_object_unref(layout);
}

// Paints from back to front: corner tone, rim, body, highlight, label. A pressed button gets a
// thicker rim, no highlight and a label moved one pixel right and down.
void Canvas::Button(const Box& b, const std::string& label, const Rgb& tint, ButtonLook look,
                    double textSize) {
    const Rgb body = look == ButtonLook::Greyed    ? Rgb{0.78, 0.78, 0.78}
                     : look == ButtonLook::Pressed ? tint.Darker(0.25)
                                                   : tint;
    const Rgb rim = body.Darker(0.35);
    Fill(b, body.Lighter(0.55)); // corners pick up a soft panel tone
    RoundRect(b, 5, rim);
    const double inset = look == ButtonLook::Pressed ? 2 : 1.5;
    RoundRect({b.x + inset, b.y + inset, b.w - 2 * inset, b.h - 2 * inset}, 4, body);
    if (look == ButtonLook::Normal)
        Fill({b.x + 5, b.y + 2, b.w - 10, 1}, body.Lighter(0.45));
    // The ink follows the weighted brightness of the final body colour. Pure yellow scores 0.89
    // and gets dark text, while pure blue scores 0.11 and gets white.
    const Rgb ink = look == ButtonLook::Greyed                             ? Rgb{0.55, 0.55, 0.55}
                    : (body.r * 0.3 + body.g * 0.59 + body.b * 0.11) > 0.6 ? Rgb{0.1, 0.1, 0.15}
                                                                           : Rgb{1, 1, 1};
    const double shift = look == ButtonLook::Pressed ? 1 : 0;
    Text({b.x + 2 + shift, b.y + shift, b.w - 4, b.h}, label, {textSize, ink, Align::Centre, true});
}

static void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
}
// Writes the low byte first, as BMP requires, whatever the machine's byte order. The caller
// provides the room.
static void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = uint8_t(x >> (8 * i));
}

std::vector<uint8_t> Canvas::EncodeBmp24() {
    // cairo may hold pending drawing, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(m_surface);
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16.
    const uint32_t stride = (uint32_t(m_width) * 3 + 3) & ~3u;
    const uint32_t pixels = stride * uint32_t(m_height);
    // 54 is the 14-byte file header plus the 40-byte info header. Zero filling also covers the row
    // padding and the header fields not set below.
    std::vector<uint8_t> out(54 + pixels, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, uint32_t(out.size()));
    Put32(out, 10, 54);
    Put32(out, 14, 40);
    Put32(out, 18, uint32_t(m_width));
    Put32(out, 22, uint32_t(m_height)); // positive: rows bottom-up
    Put16(out, 26, 1);
    Put16(out, 28, 24);
    Put32(out, 30, 0);
    Put32(out, 34, pixels);
    Put32(out, 38, 2835); // 72 dpi
    Put32(out, 42, 2835);
    const uint8_t* src = cairo_image_surface_get_data(m_surface);
    const int srcStride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(src + size_t(y) * srcStride);
        // Mirrors the row order: the top row, y = 0, goes last in the file.
        uint8_t* dst = out.data() + 54 + size_t(m_height - 1 - y) * stride;
        for (int x = 0; x < m_width; ++x) {
            // cairo keeps RGB24 pixels as native 32-bit values with blue in the low byte, so
            // shifting gives the blue, green, red order BMP wants on any machine.
            const uint32_t p = row[x];
            dst[3 * x] = uint8_t(p);
            dst[3 * x + 1] = uint8_t(p >> 8);
            dst[3 * x + 2] = uint8_t(p >> 16);
        }
    }
    return out;
}

// Drops Pango's default font map first, since it holds cairo fonts, then lets cairo free its
// static data. cairo requires that no cairo objects are still in use at that point.
void ReleaseDrawingCaches() {
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
}

} // namespace mkdata
