/*
 * Translates the window's key codes into the codes movies expect, with 0 for any key that has
 * none.
 */
#include "app/movie_key_codes.h"

#include <wx/defs.h>

namespace marlin {

int MovieKeyCode(int key) {
    // Digits, capital letters, space, backspace, tab, enter and escape
    // already carry the movie's code.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == WXK_SPACE ||
        key == WXK_BACK || key == WXK_TAB || key == WXK_RETURN || key == WXK_ESCAPE) {
        return key;
    }
    // Lower-case letters share their capital's code: 'a' gives 'A'.
    if (key >= 'a' && key <= 'z') {
        return key - 'a' + 'A';
    }
    switch (key) {
        case WXK_SHIFT:
            return 16;
        case WXK_CONTROL:
            return 17;
        case WXK_ALT:
            return 18;
        case WXK_CAPITAL:
            return 20;
        case WXK_PAGEUP:
            return 33;
        case WXK_PAGEDOWN:
            return 34;
        case WXK_END:
            return 35;
        case WXK_HOME:
            return 36;
        case WXK_LEFT:
            return 37;
        case WXK_UP:
            return 38;
        case WXK_RIGHT:
            return 39;
        case WXK_DOWN:
            return 40;
        case WXK_INSERT:
            return 45;
        case WXK_DELETE:
            return 46;
        // Keypad enter is folded to 13.
        case WXK_NUMPAD_ENTER:
            return 13;
        default:
            break;
    }
    // The codes count up from 112, so F5, four past F1, gives 116 and F12 gives 123.
    if (key >= WXK_F1 && key <= WXK_F12) {
        return 112 + (key - WXK_F1);
    }
    // Any key not matched above gets 0, meaning no code.
    return 0;
}

}  // namespace marlin
