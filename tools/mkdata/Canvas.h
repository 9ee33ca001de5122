// A headless drawing surface for the demo pictures (cairo and pango), and the
// encoder that turns it into an uncompressed Windows bitmap file.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mkdata {

struct Rgb {
    double r, g, b;
    static Rgb Hex(unsigned rgb);
    Rgb Mix(const Rgb& other, double t) const; // t = 0 keeps this colour
    Rgb Lighter(double t) const { return Mix({1, 1, 1}, t); }
    Rgb Darker(double t) const { return Mix({0, 0, 0}, t); }
};

struct Box {
    double x, y, w, h;
};

enum class Align { Left, Centre, Right };

struct TextStyle {
    double size = 12; // pixel height of the font
    Rgb colour{0, 0, 0};
    Align align = Align::Centre;
    bool bold = false;
    bool italic = false;
    bool japanese = false; // prefer the Japanese gothic face
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    cairo_t* Cr() { return m_cr; }

    void Fill(const Box& b, const Rgb& c);
    void RoundRect(const Box& b, double radius, const Rgb& fill);
    void Frame(const Box& b, double radius, const Rgb& line, double width);
    void Circle(double cx, double cy, double r, const Rgb& fill);
    // Text laid out inside the box, vertically centred, wrapped at its width.
    void Text(const Box& b, const std::string& utf8, const TextStyle& style);
    // A flat-shaded button: body, rim and label; pressed looks sunk, greyed looks dim.
    enum class ButtonLook { Normal, Pressed, Greyed };
    void Button(const Box& b, const std::string& label, const Rgb& tint, ButtonLook look,
                double textSize = 12);

    // The picture as a 24-bit bottom-up uncompressed BMP file.
    std::vector<uint8_t> EncodeBmp24();

private:
    int m_width, m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// Releases the font and drawing caches that cairo and pango keep for the
// whole process (called once when every picture is drawn).
void ReleaseDrawingCaches();

} // namespace mkdata
