#pragma once
// The mouse rules of the bitmap button bar, without a window: which button
// is hot or pressed, when the mouse is captured, and when a click is posted.
// The control feeds it mouse events and repaints when it says so.
#include <array>
#include <optional>
#include <vector>

namespace marlin {

// One button of the bar: thirteen integers in this order.
struct ButtonRecord {
    int enabled = 1;   // 0: drawn from the disabled picture and inert
    int id = 0;        // posted as wParam on click; tooltip tool id = id + 100
    int x = 0, y = 0;  // rectangle in the control
    int width = 0, height = 0;
    int tooltipStringId = 0;
    int captionStringId = 0;
    int captionMargin = 0;  // used as an absolute x position (see CaptionX)
    int unused = 0;
    int captionColour = 0;  // 0x00BBGGRR
    int fontHeight = 0;     // only the first record's value counts
    int fontWidth = 0;      // only the first record's, and only when > 0

    bool Contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// Where a caption of the given size starts in its button.
int CaptionX(const ButtonRecord& b, int textWidth);
int CaptionY(const ButtonRecord& b, int textHeight);

class ButtonBarState {
  public:
    static constexpr int kCapacity = 607;

    // Copies at most kCapacity records; no button is hot or pressed.
    void Configure(const std::vector<ButtonRecord>& records);

    const std::vector<ButtonRecord>& Buttons() const { return buttons_; }
    int HotButton() const { return hot_; }
    int PressedButton() const { return pressed_; }
    bool Capturing() const { return capturing_; }

    // Each returns true when the control must repaint.
    bool LeftDown(int x, int y);
    // The id to post, if this release is a click.
    struct Release {
        bool repaint = false;
        std::optional<int> clickedId;
    };
    Release LeftUp(int x, int y, bool haveTarget);
    bool Move(int x, int y);
    bool Leave();
    // The control lost the mouse to someone else.
    bool CaptureLost();

  private:
    int FindEnabledButton(int x, int y) const;

    std::vector<ButtonRecord> buttons_;
    int hot_ = -1;
    int pressed_ = -1;
    bool capturing_ = false;
};

}  // namespace marlin
