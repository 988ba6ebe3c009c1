// Draws the skin pictures of the conversion windows into a folder (the
// project's res/skin): the progress window's background and bar, the four
// states of its Cancel button, and one small picture per output profile.
// Run by the target convert_skin_pictures; the PNGs are committed.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "res/skin_art/skin_drawing.h"

namespace {

using namespace marlin::skin_art;

// Progress window, 250 x 91: a light panel with a film strip at the left, a
// sunken track where the bar runs (71, 14, 168 x 22) and room for the
// "Converting..." text at (12, 42) and the Cancel button at (90, 64).
void ProgressBackground(cairo_t* cr) {
    VerticalGradient(cr, 0, 91, 0xF4F7FB, 0xD5DEEA);
    cairo_paint(cr);
    RoundedRect(cr, 0.5, 0.5, 249, 90, 6);
    Rgb(cr, 0x7A8CA5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Film strip.
    Rgb(cr, 0x3B4A5E);
    RoundedRect(cr, 14, 10, 44, 28, 3);
    cairo_fill(cr);
    Rgb(cr, 0xF4F7FB);
    for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, 17 + i * 7, 12, 4, 3);
        cairo_rectangle(cr, 17 + i * 7, 33, 4, 3);
    }
    cairo_fill(cr);
    Rgb(cr, 0x8FB8E8);
    cairo_rectangle(cr, 17, 17, 18, 14);
    cairo_rectangle(cr, 37, 17, 18, 14);
    cairo_fill(cr);
    // Track of the bar.
    RoundedRect(cr, 69.5, 12.5, 171, 25, 4);
    Rgb(cr, 0xFFFFFF);
    cairo_fill_preserve(cr);
    Rgb(cr, 0x8E9BB0);
    cairo_stroke(cr);
    // A thin rule above the button row.
    Rgb(cr, 0xB7C3D4);
    cairo_move_to(cr, 10, 58.5);
    cairo_line_to(cr, 240, 58.5);
    cairo_stroke(cr);
}

// The bar, 168 x 22: green with a glossy top and diagonal stripes.
void ProgressBar(cairo_t* cr) {
    VerticalGradient(cr, 0, 22, 0x7FD66B, 0x2E8B2A);
    cairo_paint(cr);
    Rgb(cr, 0xFFFFFF, 0.18);
    for (int x = -22; x < 168; x += 12) {
        cairo_move_to(cr, x, 22);
        cairo_line_to(cr, x + 6, 22);
        cairo_line_to(cr, x + 28, 0);
        cairo_line_to(cr, x + 22, 0);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    Rgb(cr, 0xFFFFFF, 0.35);
    cairo_rectangle(cr, 0, 0, 168, 8);
    cairo_fill(cr);
    Rgb(cr, 0x1F5E1C);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, 167, 21);
    cairo_stroke(cr);
}

// Cancel button, 62 x 26, in one of its four states.
void CancelButton(cairo_t* cr, unsigned top, unsigned bottom, unsigned border, bool sunken) {
    VerticalGradient(cr, 0, 91, 0xF4F7FB, 0xD5DEEA);  // the window behind the corners
    cairo_paint(cr);
    RoundedRect(cr, 0.5, 0.5, 61, 25, 5);
    VerticalGradient(cr, 0, 26, top, bottom);
    cairo_fill_preserve(cr);
    Rgb(cr, border);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (!sunken) {
        Rgb(cr, 0xFFFFFF, 0.5);
        cairo_move_to(cr, 5, 1.5);
        cairo_line_to(cr, 57, 1.5);
        cairo_stroke(cr);
    }
}

// Profile pictures, 22 x 16.
void Clear(cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_line_width(cr, 1);
}

void Player(cairo_t* cr) {  // small white music player with a wheel
    Clear(cr);
    RoundedRect(cr, 6.5, 0.5, 10, 15, 2);
    Rgb(cr, 0xFAFAFA);
    cairo_fill_preserve(cr);
    Rgb(cr, 0x707070);
    cairo_stroke(cr);
    Rgb(cr, 0x5AA0E0);
    cairo_rectangle(cr, 8, 2, 7, 5);
    cairo_fill(cr);
    cairo_arc(cr, 11.5, 11, 2.5, 0, 2 * M_PI);
    Rgb(cr, 0x909090);
    cairo_stroke(cr);
}

void Handheld(cairo_t* cr) {  // wide black game handheld
    Clear(cr);
    RoundedRect(cr, 0.5, 3.5, 21, 9, 4);
    Rgb(cr, 0x202020);
    cairo_fill(cr);
    Rgb(cr, 0x6FA8DC);
    cairo_rectangle(cr, 6, 5, 10, 6);
    cairo_fill(cr);
    Rgb(cr, 0xC0C0C0);
    cairo_arc(cr, 3, 8, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 19, 8, 1, 0, 2 * M_PI);
    cairo_fill(cr);
}

void Disc(cairo_t* cr, unsigned tag) {  // silver disc with a coloured label band
    Clear(cr);
    cairo_arc(cr, 11, 8, 7.5, 0, 2 * M_PI);
    VerticalGradient(cr, 0, 16, 0xF0F0F0, 0xA8A8B8);
    cairo_fill_preserve(cr);
    Rgb(cr, 0x707080);
    cairo_stroke(cr);
    cairo_arc(cr, 11, 8, 4, 0, 2 * M_PI);
    Rgb(cr, tag);
    cairo_fill(cr);
    cairo_arc(cr, 11, 8, 1.5, 0, 2 * M_PI);
    Rgb(cr, 0xFFFFFF);
    cairo_fill(cr);
}

void FilmStrip(cairo_t* cr, unsigned frame) {
    Clear(cr);
    Rgb(cr, 0x303030);
    cairo_rectangle(cr, 1, 1, 20, 14);
    cairo_fill(cr);
    Rgb(cr, 0xFFFFFF);
    for (int x = 2; x < 21; x += 4) {
        cairo_rectangle(cr, x, 2, 2, 2);
        cairo_rectangle(cr, x, 12, 2, 2);
    }
    cairo_fill(cr);
    Rgb(cr, frame);
    cairo_rectangle(cr, 3, 5, 7, 6);
    cairo_rectangle(cr, 12, 5, 7, 6);
    cairo_fill(cr);
}

void Digit(cairo_t* cr, int digit) {  // "1" or "2" over the film strip's right frame
    Rgb(cr, 0xFFFFFF);
    cairo_set_line_width(cr, 1.5);
    if (digit == 1) {
        cairo_move_to(cr, 15.5, 5.5);
        cairo_line_to(cr, 15.5, 10.5);
    } else {
        cairo_move_to(cr, 13.5, 6);
        cairo_line_to(cr, 17, 6);
        cairo_line_to(cr, 17, 8);
        cairo_line_to(cr, 13.5, 8);
        cairo_line_to(cr, 13.5, 10.5);
        cairo_line_to(cr, 17.5, 10.5);
    }
    cairo_stroke(cr);
}

void Phone(cairo_t* cr, unsigned screen) {
    Clear(cr);
    RoundedRect(cr, 6.5, 0.5, 9, 15, 2);
    Rgb(cr, 0x404858);
    cairo_fill(cr);
    Rgb(cr, screen);
    cairo_rectangle(cr, 8, 2, 6, 7);
    cairo_fill(cr);
    Rgb(cr, 0xD0D0D0);
    for (int y = 10; y < 15; y += 2) {
        cairo_rectangle(cr, 8, y, 1, 1);
        cairo_rectangle(cr, 10.5, y, 1, 1);
        cairo_rectangle(cr, 13, y, 1, 1);
    }
    cairo_fill(cr);
}

void FlashBadge(cairo_t* cr) {  // red badge with a white "f"
    Clear(cr);
    RoundedRect(cr, 3.5, 0.5, 15, 15, 3);
    VerticalGradient(cr, 0, 16, 0xE8403A, 0xA01510);
    cairo_fill(cr);
    Rgb(cr, 0xFFFFFF);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 9.5, 13);
    cairo_line_to(cr, 9.5, 6);
    cairo_curve_to(cr, 9.5, 3.5, 11, 3, 14, 3.5);
    cairo_move_to(cr, 7, 8);
    cairo_line_to(cr, 13, 8);
    cairo_stroke(cr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <skin folder>\n", argv[0]);
        return 2;
    }
    std::string out = argv[1];
    bool ok = true;
    ok &= Draw(out, "progress_bg.png", 250, 91, ProgressBackground);
    ok &= Draw(out, "progress_bar.png", 168, 22, ProgressBar);
    ok &= Draw(out, "cancel_normal.png", 62, 26,
               [](cairo_t* cr) { CancelButton(cr, 0xFDFDFD, 0xD9DEE6, 0x7A869A, false); });
    ok &= Draw(out, "cancel_hover.png", 62, 26,
               [](cairo_t* cr) { CancelButton(cr, 0xFFFFFF, 0xC6DDF7, 0x3C7FD0, false); });
    ok &= Draw(out, "cancel_pressed.png", 62, 26,
               [](cairo_t* cr) { CancelButton(cr, 0xA9C4E6, 0xE2ECF8, 0x2D5E9C, true); });
    ok &= Draw(out, "cancel_disabled.png", 62, 26,
               [](cairo_t* cr) { CancelButton(cr, 0xECECEC, 0xECECEC, 0xB4B4B4, true); });
    ok &= Draw(out, "profile_mpeg1.png", 22, 16, [](cairo_t* cr) {
        FilmStrip(cr, 0xE08A2E);
        Digit(cr, 1);
    });
    ok &= Draw(out, "profile_dvd_pal.png", 22, 16, [](cairo_t* cr) { Disc(cr, 0x3AA64C); });
    ok &= Draw(out, "profile_dvd_ntsc.png", 22, 16, [](cairo_t* cr) { Disc(cr, 0x3A6FD0); });
    ok &= Draw(out, "profile_psp.png", 22, 16, Handheld);
    ok &= Draw(out, "profile_mpeg2.png", 22, 16, [](cairo_t* cr) {
        FilmStrip(cr, 0x8A4FC8);
        Digit(cr, 2);
    });
    ok &= Draw(out, "profile_ipod.png", 22, 16, Player);
    ok &= Draw(out, "profile_3gp.png", 22, 16, [](cairo_t* cr) { Phone(cr, 0x6CCB5F); });
    ok &= Draw(out, "profile_mobile.png", 22, 16, [](cairo_t* cr) { Phone(cr, 0x6FA8DC); });
    ok &= Draw(out, "profile_avi.png", 22, 16, [](cairo_t* cr) { FilmStrip(cr, 0x4C8FD8); });
    ok &= Draw(out, "profile_flv.png", 22, 16, FlashBadge);
    return ok ? 0 : 1;
}
