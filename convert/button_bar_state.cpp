/*
 * Holds the bar's button records and its hot, pressed and capturing state, and applies the mouse
 * rules without a window. Each handler updates that state and tells the caller whether to repaint.
 */
#include "convert/button_bar_state.h"

namespace marlin {

// Centres the caption between captionMargin and the button's right edge. With x=10, width=80 and
// margin=10 the span is 80, so text 40 wide starts at 40+10-20 = 30; text wider than the span
// starts at the margin.
int CaptionX(const ButtonRecord& b, int textWidth) {
    int span = b.x + b.width - b.captionMargin;
    if (span < textWidth) {
        return b.captionMargin;
    }
    return span / 2 + b.captionMargin - textWidth / 2;
}

int CaptionY(const ButtonRecord& b, int textHeight) {
    return b.height / 2 + b.y - textHeight / 2;
}

void ButtonBarState::Configure(const std::vector<ButtonRecord>& records) {
    buttons_.assign(records.begin(),
                    records.size() > kCapacity ? records.begin() + kCapacity : records.end());
    hot_ = -1;
    pressed_ = -1;
}

int ButtonBarState::FindEnabledButton(int x, int y) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].enabled != 0 && buttons_[i].Contains(x, y)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ButtonBarState::LeftDown(int x, int y) {
    int found = FindEnabledButton(x, y);
    // Repaints when the pressed button changes, or when a press lands off every enabled button
    // while one was pressed.
    bool repaint = found >= 0 ? pressed_ != found : pressed_ >= 0;
    hot_ = found;
    pressed_ = found;
    capturing_ = true;  // also on an empty spot: the release belongs to the bar
    return repaint;
}

ButtonBarState::Release ButtonBarState::LeftUp(int x, int y, bool haveTarget) {
    Release result;
    if (!capturing_) {
        return result;
    }
    if (pressed_ >= 0) {
        const ButtonRecord& b = buttons_[static_cast<std::size_t>(pressed_)];
        // A click needs the release inside the pressed button, so dragging off before releasing
        // cancels it.
        if (b.Contains(x, y) && haveTarget && b.enabled != 0) {
            result.clickedId = b.id;
        }
        result.repaint = true;
    }
    hot_ = -1;
    pressed_ = -1;
    capturing_ = false;
    return result;
}

bool ButtonBarState::Move(int x, int y) {
    // While the mouse is held, hot stays on the pressed button and movement shows no hover.
    if (capturing_) {
        return false;
    }
    int found = FindEnabledButton(x, y);
    if (found == hot_) {
        return false;
    }
    hot_ = found;
    return true;
}

bool ButtonBarState::Leave() {
    if (capturing_ || hot_ < 0) {
        return false;
    }
    hot_ = -1;
    return true;
}

bool ButtonBarState::CaptureLost() {
    bool repaint = hot_ >= 0 || pressed_ >= 0;
    hot_ = -1;
    pressed_ = -1;
    capturing_ = false;
    return repaint;
}

}  // namespace marlin
