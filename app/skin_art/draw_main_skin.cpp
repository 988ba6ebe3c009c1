// Draws the main window's skin pictures into a folder (the project's
// res/skin, files main_*.png): the full and compact backgrounds, the state
// strips of the caption buttons, the toolbar and the Menu button, the compact
// toggle, the window icon picture, the recording indicator, the About
// picture and the program icon. Run by the target main_skin_pictures; the
// PNGs are committed. Geometry follows app/main_skin_geometry.h.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "res/skin_art/skin_drawing.h"

namespace {

using namespace marlin::skin_art;

constexpr int kFullWidth = 933;
constexpr int kCompactWidth = 650;
constexpr int kHeight = 630;

enum class State { Normal, Hover, Pressed, Disabled };

// A sunken frame around an area that a panel or the view covers.
void Well(cairo_t* cr, double x, double y, double w, double h, unsigned fill) {
    RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 4);
    Rgb(cr, fill);
    cairo_fill_preserve(cr);
    Rgb(cr, 0x0C121B);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    RoundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, 3);
    Rgb(cr, 0x5D7391, 0.5);
    cairo_stroke(cr);
}

// Full window 933 x 630 or compact 650 x 630. The left column holds the file
// browser (18,65)-(623,255) under the "Folder" and "File" labels and the
// view (19,263)-(622,555); the right column of the full skin holds the two
// option panels; the bottom band holds the info block, the toolbar, the
// recording indicator and the Menu button.
void Background(cairo_t* cr, int width) {
    VerticalGradient(cr, 0, kHeight, 0x33465F, 0x17202D);
    cairo_paint(cr);
    // Title band.
    VerticalGradient(cr, 0, 28, 0x4C6788, 0x2A3A50);
    cairo_rectangle(cr, 0, 0, width, 28);
    cairo_fill(cr);
    Rgb(cr, 0x7FA3CC, 0.6);
    cairo_rectangle(cr, 0, 28, width, 1);
    cairo_fill(cr);
    // Label band over the browser.
    VerticalGradient(cr, 40, 63, 0x3E5A7E, 0x2C4060);
    RoundedRect(cr, 14, 42, 613, 22, 4);
    cairo_fill(cr);
    Well(cr, 16, 63, 609, 194, 0xD4DAE0);
    Well(cr, 16, 260, 609, 298, 0x000000);
    // Bottom band.
    VerticalGradient(cr, 560, 624, 0x2E4360, 0x1B2738);
    RoundedRect(cr, 14, 561, width == kFullWidth ? 611 : width - 36, 62, 6);
    cairo_fill(cr);
    Well(cr, 38, 566, 134, 56, 0x101820);
    if (width == kFullWidth) {
        // Option panels' column.
        Well(cr, 632, 46, 290, 574, 0xEEF1F5);
    } else {
        // Edge strip where the compact toggle sits.
        VerticalGradient(cr, 30, 66, 0x4C6788, 0x2A3A50);
        RoundedRect(cr, 628, 30, 18, 36, 4);
        cairo_fill(cr);
    }
    // Outline of the rounded window.
    RoundedRect(cr, 0.5, 0.5, width - 1, kHeight - 1, 4);
    Rgb(cr, 0x0A0F16);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

struct Palette {
    unsigned top;
    unsigned bottom;
    unsigned edge;
    unsigned glyph;
    double alpha;
};

Palette PaletteOf(State state) {
    switch (state) {
        case State::Hover:
            return {0x8DB6E6, 0x3F6EA8, 0xCFE3FA, 0xFFFFFF, 1.0};
        case State::Pressed:
            return {0x243B5A, 0x4F77A8, 0x9CC0EA, 0xE6F0FF, 1.0};
        case State::Disabled:
            return {0x5A6472, 0x3A424C, 0x6E7884, 0x8C949E, 0.8};
        case State::Normal:
        default:
            return {0x6E93C2, 0x2E5285, 0x9FBCE0, 0xFFFFFF, 1.0};
    }
}

void RoundButton(cairo_t* cr, double x, double y, double size, State state) {
    const Palette p = PaletteOf(state);
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    const double r = size / 2 - 1.5;
    const double shift = state == State::Pressed ? 1 : 0;
    cairo_arc(cr, cx + shift, cy + shift, r, 0, 2 * M_PI);
    VerticalGradient(cr, y, y + size, p.top, p.bottom, p.alpha);
    cairo_fill_preserve(cr);
    Rgb(cr, p.edge, p.alpha);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void PlayGlyph(cairo_t* cr, double cx, double cy, unsigned colour) {
    Rgb(cr, colour);
    FillTriangle(cr, cx - 6, cy - 9, cx + 10, cy, cx - 6, cy + 9);
}

void StopGlyph(cairo_t* cr, double cx, double cy, unsigned colour) {
    cairo_rectangle(cr, cx - 7, cy - 7, 14, 14);
    Rgb(cr, colour);
    cairo_fill(cr);
}

void RecordDot(cairo_t* cr, double cx, double cy, double r, State state) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Rgb(cr, state == State::Disabled ? 0x8A5A5A : state == State::Hover ? 0xFF5B4F : 0xE0271B);
    cairo_fill(cr);
}

// One toolbar strip, 226 x 53: Play (0,7) 42 x 43, REC (42,1) 50 x 51, REC
// from the beginning (92,7) 42 x 43, then the pictures Play and REC show
// while playing and recording: (134,7) 42 x 43 and (176,1) 50 x 51.
void Toolbar(cairo_t* cr, State state) {
    const Palette p = PaletteOf(state);
    const double s = state == State::Pressed ? 1 : 0;
    RoundButton(cr, 0, 7, 42, state);
    PlayGlyph(cr, 21 + s, 28.5 + s, p.glyph);

    RoundButton(cr, 42, 1, 50, state);
    RecordDot(cr, 67 + s, 26 + s, 11, state);

    RoundButton(cr, 92, 7, 42, state);
    Rgb(cr, p.glyph);
    cairo_rectangle(cr, 102 + s, 20 + s, 3, 17);
    cairo_fill(cr);
    FillTriangle(cr, 118 + s, 20 + s, 106 + s, 28.5 + s, 118 + s, 37 + s);
    RecordDot(cr, 122 + s, 28.5 + s, 4, state);

    RoundButton(cr, 134, 7, 42, state);
    StopGlyph(cr, 155 + s, 28.5 + s, p.glyph);

    RoundButton(cr, 176, 1, 50, state);
    cairo_arc(cr, 201 + s, 26 + s, 13, 0, 2 * M_PI);
    Rgb(cr, 0xE0271B);
    cairo_fill(cr);
    StopGlyph(cr, 201 + s, 26 + s, 0xFFFFFF);
}

void SmallButtonFace(cairo_t* cr, double x, double y, double w, double h, State state) {
    const Palette p = PaletteOf(state);
    RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 3);
    VerticalGradient(cr, y, y + h, p.top, p.bottom, p.alpha);
    cairo_fill_preserve(cr);
    Rgb(cr, p.edge, p.alpha);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Caption strip, 34 x 44 from the caption group's origin: Minimize
// (1,1)-(15,22), Close (16,1)-(30,22) and the full skin's compact toggle
// (21,30)-(33,42).
void Caption(cairo_t* cr, State state) {
    const Palette p = PaletteOf(state);
    SmallButtonFace(cr, 1, 1, 14, 21, state);
    Rgb(cr, p.glyph);
    cairo_rectangle(cr, 4, 15, 8, 2);
    cairo_fill(cr);

    SmallButtonFace(cr, 16, 1, 14, 21, state);
    Rgb(cr, p.glyph);
    cairo_set_line_width(cr, 1.8);
    cairo_move_to(cr, 19.5, 8);
    cairo_line_to(cr, 26.5, 15);
    cairo_move_to(cr, 26.5, 8);
    cairo_line_to(cr, 19.5, 15);
    cairo_stroke(cr);

    SmallButtonFace(cr, 21, 30, 12, 12, state);
    Rgb(cr, p.glyph);
    FillTriangle(cr, 29.5, 32.5, 24, 36, 29.5, 39.5);
}

// The compact skin's toggle, 14 x 31: a tab that opens the option panels.
void CompactToggle(cairo_t* cr, State state) {
    const Palette p = PaletteOf(state);
    SmallButtonFace(cr, 0, 0, 14, 31, state);
    Rgb(cr, p.glyph);
    FillTriangle(cr, 4.5, 10, 10, 15.5, 4.5, 21);
}

// Menu button, 80 x 28; its caption is drawn by the window.
void MenuButton(cairo_t* cr, State state) {
    const Palette p = PaletteOf(state);
    RoundedRect(cr, 0.5, 0.5, 79, 27, 12);
    VerticalGradient(cr, 0, 28, p.top, p.bottom, p.alpha);
    cairo_fill_preserve(cr);
    Rgb(cr, p.edge, p.alpha);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Rgb(cr, p.glyph, 0.8);
    FillTriangle(cr, 64, 12, 72, 12, 68, 17);
}

// A marlin's sail and bill over a film frame, the program's sign.
void Emblem(cairo_t* cr, double size) {
    cairo_save(cr);
    cairo_scale(cr, size / 48.0, size / 48.0);
    RoundedRect(cr, 2, 2, 44, 44, 9);
    VerticalGradient(cr, 0, 48, 0x3A7BD5, 0x123A6E);
    cairo_fill(cr);
    Rgb(cr, 0xFFFFFF, 0.35);
    for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, 7 + i * 8, 5, 4, 3);
        cairo_rectangle(cr, 7 + i * 8, 40, 4, 3);
    }
    cairo_fill(cr);
    Rgb(cr, 0xFFFFFF);
    cairo_move_to(cr, 6, 27);
    cairo_line_to(cr, 18, 23);
    cairo_curve_to(cr, 22, 12, 30, 11, 34, 16);
    cairo_line_to(cr, 30, 22);
    cairo_curve_to(cr, 36, 22, 40, 25, 42, 30);
    cairo_curve_to(cr, 34, 33, 24, 33, 18, 29);
    cairo_close_path(cr);
    cairo_fill(cr);
    Rgb(cr, 0x123A6E);
    cairo_arc(cr, 36, 27, 1.3, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Recording indicator, 64 x 32: a red lamp and "REC".
void RecordIndicator(cairo_t* cr) {
    RoundedRect(cr, 0.5, 0.5, 63, 31, 6);
    Rgb(cr, 0x2A0A0A, 0.85);
    cairo_fill(cr);
    cairo_arc(cr, 15, 16, 7, 0, 2 * M_PI);
    Rgb(cr, 0xFF3020);
    cairo_fill(cr);
    Rgb(cr, 0xFFD0C8);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 13);
    cairo_move_to(cr, 27, 21);
    cairo_show_text(cr, "REC");
}

// About picture, 400 x 250; the window writes the version on it.
void About(cairo_t* cr) {
    VerticalGradient(cr, 0, 250, 0x2F4A6E, 0x111A26);
    cairo_paint(cr);
    cairo_save(cr);
    cairo_translate(cr, 28, 40);
    Emblem(cr, 72);
    cairo_restore(cr);
    Rgb(cr, 0xFFFFFF);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 26);
    cairo_move_to(cr, 120, 72);
    cairo_show_text(cr, "Marlin");
    cairo_set_font_size(cr, 14);
    Rgb(cr, 0xBFD6F2);
    cairo_move_to(cr, 120, 96);
    cairo_show_text(cr, "SWF to video converter");
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    Rgb(cr, 0x8EA6C4);
    cairo_move_to(cr, 28, 226);
    cairo_show_text(cr, "Quillby");
    RoundedRect(cr, 0.5, 0.5, 399, 249, 7);
    Rgb(cr, 0x7FA3CC);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <skin folder>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    struct Named {
        const char* suffix;
        State state;
    };
    const Named states[] = {{"normal", State::Normal},
                            {"hover", State::Hover},
                            {"pressed", State::Pressed},
                            {"disabled", State::Disabled}};
    bool ok = true;
    ok &= Draw(out, "main_background.png", kFullWidth, kHeight,
               [](cairo_t* cr) { Background(cr, kFullWidth); });
    ok &= Draw(out, "main_background_compact.png", kCompactWidth, kHeight,
               [](cairo_t* cr) { Background(cr, kCompactWidth); });
    for (const Named& s : states) {
        const std::string toolbar = std::string("main_toolbar_") + s.suffix + ".png";
        ok &= Draw(out, toolbar.c_str(), 226, 53, [&](cairo_t* cr) { Toolbar(cr, s.state); });
        if (s.state == State::Disabled) {
            continue;
        }
        const std::string caption = std::string("main_caption_") + s.suffix + ".png";
        ok &= Draw(out, caption.c_str(), 34, 44, [&](cairo_t* cr) { Caption(cr, s.state); });
        const std::string toggle = std::string("main_toggle_") + s.suffix + ".png";
        ok &= Draw(out, toggle.c_str(), 14, 31, [&](cairo_t* cr) { CompactToggle(cr, s.state); });
        const std::string menu = std::string("main_menu_") + s.suffix + ".png";
        ok &= Draw(out, menu.c_str(), 80, 28, [&](cairo_t* cr) { MenuButton(cr, s.state); });
    }
    ok &= Draw(out, "main_icon_picture.png", 18, 18, [](cairo_t* cr) { Emblem(cr, 18); });
    ok &= Draw(out, "main_icon.png", 48, 48, [](cairo_t* cr) { Emblem(cr, 48); });
    ok &= Draw(out, "main_record_indicator.png", 64, 32, RecordIndicator);
    ok &= Draw(out, "main_about.png", 400, 250, About);
    return ok ? 0 : 1;
}
