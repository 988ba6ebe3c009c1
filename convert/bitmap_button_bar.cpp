/*
 * Draws and drives the skinned button bar: mouse events go to ButtonBarState, and its answers
 * decide repaints, mouse capture, tooltip changes and the click posted to the target. Render
 * paints the normal picture as the background, stretching it to the client width. It then copies
 * the pressed or hot button, and every disabled one, from the matching full-size picture, and
 * draws the captions last. Configure supplies both the pictures and the records, so nothing is
 * drawn before it runs.
 */
#include "convert/bitmap_button_bar.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include "convert/skin_bitmap.h"
#include "i18n/lang_string.h"
#include "res/message_event.h"

namespace marlin {
namespace {

enum Picture { kNormal, kHover, kPressed, kDisabled };

// Reads a colour stored as 0x00BBGGRR, with red in the low byte: 0x0000FF00 gives pure green and
// 0x000000FF pure red.
wxColour FromColorRef(int colorRef) {
    return wxColour(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// A bold caption font whose character cell is `height` pixels high, as the
// skin's font heights mean it; "Tahoma" where the system has it.
wxFont CaptionFont(const wxFont& base, int height, int width) {
    wxFont font = base.IsOk() ? base : *wxNORMAL_FONT;
    font.SetFaceName("Tahoma");
    font.SetWeight(wxFONTWEIGHT_BOLD);
    if (height <= 0) {
        return font;
    }
    font.SetPixelSize(wxSize(width > 0 ? width : 0, height));
    wxMemoryDC probe;
    probe.SetFont(font);
    int cell = probe.GetCharHeight();
    // When the measured character cell is taller than asked, the pixel height is scaled down by
    // height/cell. Asked 13 and measured 16 gives 13*13/16 = 10, and never less than 1.
    if (cell > height) {
        font.SetPixelSize(wxSize(width > 0 ? width : 0, std::max(1, height * height / cell)));
    }
    return font;
}

}  // namespace

CBitmapButtonBar::CBitmapButtonBar(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // painting covers the control; nothing is erased
    Bind(wxEVT_PAINT, &CBitmapButtonBar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { HandleLeftDown(e.GetPosition()); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { HandleLeftUp(e.GetPosition()); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { HandleMove(e.GetPosition()); });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { HandleLeave(); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CBitmapButtonBar::OnCaptureLost, this);
}

void CBitmapButtonBar::Configure(const std::vector<ButtonRecord>& records,
                                 const std::array<int, 4>& imageIds) {
    // The index order matches Picture (normal, hover, pressed, disabled). A picture that fails to
    // load stays invalid, and BlitButton then skips that state.
    for (std::size_t i = 0; i < images_.size(); ++i) {
        images_[i] = LoadSkinBitmap(imageIds[i]);
    }
    imageSize_ = images_[kNormal].IsOk() ? images_[kNormal].GetSize() : wxSize();
    state_.Configure(records);
    UpdateToolTip();
    Refresh(false);
}

void CBitmapButtonBar::SetTarget(wxEvtHandler* target, int message) {
    target_ = target;
    clickMessage_ = message;
}

void CBitmapButtonBar::UpdateToolTip() {
    // One tooltip per window here: it names the button under the mouse, or
    // the first button when none is.
    const auto& buttons = state_.Buttons();
    int shown = state_.HotButton() >= 0 ? state_.HotButton() : 0;
    if (buttons.empty()) {
        UnsetToolTip();
        return;
    }
    std::string tip = LoadLangString(buttons[static_cast<std::size_t>(shown)].tooltipStringId);
    // SetToolTip is skipped while the text is unchanged, so a change of hot button that keeps the
    // same text leaves the tooltip alone.
    if (GetToolTipText() != wxString::FromUTF8(tip)) {
        SetToolTip(wxString::FromUTF8(tip));
    }
}

void CBitmapButtonBar::UpdateCapture() {
    // Capture follows the state. It is taken on a press, only while the bar is on screen, so that
    // the release is seen even outside the bar, and it is let go once the state stops capturing.
    if (state_.Capturing() && !HasCapture() && IsShownOnScreen()) {
        CaptureMouse();
    } else if (!state_.Capturing() && HasCapture()) {
        ReleaseMouse();
    }
}

void CBitmapButtonBar::HandleLeftDown(const wxPoint& p) {
    if (state_.LeftDown(p.x, p.y)) {
        Refresh(false);
    }
    UpdateCapture();
}

void CBitmapButtonBar::HandleLeftUp(const wxPoint& p) {
    // Passing whether a target exists keeps the state from reporting a click that could not be
    // posted.
    ButtonBarState::Release release = state_.LeftUp(p.x, p.y, target_ != nullptr);
    if (release.clickedId.has_value()) {
        wxQueueEvent(target_, new MarlinMessageEvent(clickMessage_, *release.clickedId, 0));
    }
    if (release.repaint) {
        Refresh(release.clickedId.has_value());
    }
    UpdateCapture();
}

void CBitmapButtonBar::HandleMove(const wxPoint& p) {
    if (state_.Move(p.x, p.y)) {
        Refresh(false);
        // The tooltip names the hot button, so it is refreshed only when Move reports a change.
        UpdateToolTip();
    }
}

void CBitmapButtonBar::HandleLeave() {
    if (state_.Leave()) {
        Refresh(false);
    }
}

void CBitmapButtonBar::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (state_.CaptureLost()) {
        Refresh(false);
    }
}

void CBitmapButtonBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void CBitmapButtonBar::BlitButton(wxDC& dc, const wxBitmap& picture, const ButtonRecord& b) {
    if (!picture.IsOk()) {
        return;
    }
    wxMemoryDC source;
    source.SelectObjectAsSource(picture);
    // Every state picture covers the whole bar, so the button's rectangle is copied from the same
    // coordinates it occupies on screen.
    dc.Blit(b.x, b.y, b.width, b.height, &source, b.x, b.y);
}

void CBitmapButtonBar::Render(wxDC& dc) {
    const wxSize client = GetClientSize();
    if (images_[kNormal].IsOk()) {
        wxMemoryDC normal(images_[kNormal]);
        const int w = imageSize_.x;
        const int h = imageSize_.y;
        // Take w = 100 and a client width of 150. Columns 0 to 93 are copied as they are, source
        // column 94 fills x = 94 through 143, and the last blit puts the picture's right-hand
        // columns at the far edge.
        if (w < client.x && w > 6) {
            // Stretch: the left part, one column repeated, then the right edge.
            dc.Blit(0, 0, w - 6, h, &normal, 0, 0);
            for (int x = w - 6; x <= client.x - 7; ++x) {
                dc.Blit(x, 0, 1, h, &normal, w - 6, 0);
            }
            dc.Blit(client.x - 6, 0, 10, h, &normal, w - 10, 0);
        } else {
            dc.Blit(0, 0, w, h, &normal, 0, 0);
        }
    }

    const auto& buttons = state_.Buttons();
    // A pressed button keeps its pressed picture even after the mouse leaves it; the hover picture
    // is used only when nothing is pressed.
    if (state_.PressedButton() >= 0) {
        BlitButton(dc, images_[kPressed],
                   buttons[static_cast<std::size_t>(state_.PressedButton())]);
    } else if (state_.HotButton() >= 0) {
        BlitButton(dc, images_[kHover], buttons[static_cast<std::size_t>(state_.HotButton())]);
    }
    // Disabled buttons never become hot or pressed, so this pass does not overlap the one above.
    for (const ButtonRecord& b : buttons) {
        if (b.enabled == 0) {
            BlitButton(dc, images_[kDisabled], b);
        }
    }

    if (buttons.empty()) {
        return;
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(CaptionFont(GetFont(), buttons[0].fontHeight, buttons[0].fontWidth));
    for (const ButtonRecord& b : buttons) {
        wxString caption = wxString::FromUTF8(LoadLangString(b.captionStringId));
        if (caption.empty()) {
            continue;
        }
        dc.SetTextForeground(FromColorRef(b.captionColour));
        wxSize text = dc.GetTextExtent(caption);
        dc.DrawText(caption, CaptionX(b, text.x), CaptionY(b, text.y));
    }
}

}  // namespace marlin
