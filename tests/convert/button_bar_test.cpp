// The bitmap button bar: its mouse rules, caption placement and what each
// state draws.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <vector>

#include "convert/bitmap_button_bar.h"
#include "convert/button_bar_state.h"
#include "convert/skin_bitmap.h"
#include "convert/skin_picture_ids.h"
#include "res/message_event.h"

namespace marlin {
namespace {

// A 26-high button at x with the given width and a 16-pixel caption margin; enabled defaults to 1.
ButtonRecord Button(int id, int x, int width, int enabled = 1) {
    ButtonRecord b;
    b.enabled = enabled;
    b.id = id;
    b.x = x;
    b.width = width;
    b.height = 26;
    b.captionMargin = 16;
    return b;
}

TEST(ButtonBarStateTest, CaptionPlacement) {
    ButtonRecord b = Button(1, 0, 102);
    // Expected caption placements for a 102-wide button. The 6 is (26 - 14) / 2, the caption
    // centred vertically.
    EXPECT_EQ(CaptionX(b, 40), 39);
    EXPECT_EQ(CaptionY(b, 14), 6);
    EXPECT_EQ(CaptionX(b, 90), 16);  // wider than the span: starts at the margin
}

TEST(ButtonBarStateTest, ClickOnlyWhenPressedAndReleasedInside) {
    ButtonBarState s;
    // Button 7 covers x 0 to 49 and is enabled; button 8 covers 50 to 99 and is disabled.
    // PressedButton and HotButton report positions in this list, while clickedId reports the
    // record's id.
    s.Configure({Button(7, 0, 50), Button(8, 50, 50, 0)});

    EXPECT_TRUE(s.LeftDown(10, 10));
    EXPECT_EQ(s.PressedButton(), 0);
    EXPECT_TRUE(s.Capturing());
    // Releasing outside ends the capture and clears the press without a click.
    EXPECT_FALSE(s.LeftUp(200, 10, true).clickedId.has_value());  // dragged out
    EXPECT_FALSE(s.Capturing());
    EXPECT_EQ(s.PressedButton(), -1);

    s.LeftDown(10, 10);
    // A release inside the pressed button yields its id, 7, not its index.
    EXPECT_EQ(s.LeftUp(12, 12, true).clickedId, 7);
    s.LeftDown(10, 10);
    EXPECT_FALSE(s.LeftUp(12, 12, false).clickedId.has_value());  // no target set

    // The disabled button never reacts; a press there still holds the mouse.
    EXPECT_FALSE(s.Move(60, 10));
    EXPECT_EQ(s.HotButton(), -1);
    s.LeftDown(60, 10);
    EXPECT_EQ(s.PressedButton(), -1);
    EXPECT_TRUE(s.Capturing());
    EXPECT_FALSE(s.LeftUp(60, 10, true).clickedId.has_value());
    // Releases without a press are not clicks.
    EXPECT_FALSE(s.LeftUp(10, 10, true).clickedId.has_value());
}

TEST(ButtonBarStateTest, HoverFollowsTheMouseUnlessPressed) {
    ButtonBarState s;
    s.Configure({Button(1, 0, 50)});
    // Move answers whether the hot button changed, and so whether a repaint is needed.
    EXPECT_TRUE(s.Move(5, 5));
    EXPECT_EQ(s.HotButton(), 0);
    EXPECT_FALSE(s.Move(6, 6));  // same button: no repaint
    EXPECT_TRUE(s.Leave());
    EXPECT_EQ(s.HotButton(), -1);
    s.LeftDown(5, 5);
    EXPECT_FALSE(s.Move(80, 5));  // ignored while the mouse is held
    EXPECT_EQ(s.HotButton(), 0);
    // Losing the capture ends the press and asks for a repaint.
    EXPECT_TRUE(s.CaptureLost());
    EXPECT_FALSE(s.Capturing());
}

// Reads the colour through a wxImage, so alpha is not compared.
wxColour PixelOf(const wxBitmap& bitmap, int x, int y) {
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The DC is closed by its scope before the pixel is read, so the drawing is in the bitmap.
wxColour RenderedPixel(CBitmapButtonBar* bar, int x, int y) {
    wxBitmap canvas(bar->GetClientSize());
    {
        wxMemoryDC dc(canvas);
        bar->Render(dc);
    }
    return PixelOf(canvas, x, y);
}

TEST(BitmapButtonBarTest, DrawsEachStateFromItsPictureAndPostsClicks) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bar");
    auto* bar = new CBitmapButtonBar(frame, 1043, wxPoint(0, 0), wxSize(62, 26));
    ButtonRecord cancel = Button(1, 0, 62);
    // The four pictures are given in the order normal, hover, pressed, disabled.
    bar->Configure({cancel}, {kCancelNormalPicture, kCancelHoverPicture, kCancelPressedPicture,
                              kCancelDisabledPicture});
    std::vector<int> clicks;
    wxEvtHandler target;
    // Records the wParam of each cancel message, which carries the clicked button's id.
    target.Bind(EVT_MARLIN_MESSAGE, [&](MarlinMessageEvent& e) {
        if (e.Message() == WM_CONVERT_CANCEL) {
            clicks.push_back(static_cast<int>(e.WParam()));
        }
    });
    bar->SetTarget(&target, WM_CONVERT_CANCEL);

    // A point away from the caption.
    const int x = 4;
    const int y = 20;
    wxColour normal = PixelOf(LoadSkinBitmap(kCancelNormalPicture), x, y);
    wxColour hover = PixelOf(LoadSkinBitmap(kCancelHoverPicture), x, y);
    wxColour pressed = PixelOf(LoadSkinBitmap(kCancelPressedPicture), x, y);
    // Without distinct colours at this point, the state checks below could not tell the pictures
    // apart.
    ASSERT_NE(normal, hover);
    ASSERT_NE(normal, pressed);

    EXPECT_EQ(RenderedPixel(bar, x, y), normal);
    bar->HandleMove(wxPoint(10, 10));
    EXPECT_EQ(RenderedPixel(bar, x, y), hover);
    bar->HandleLeave();
    EXPECT_EQ(RenderedPixel(bar, x, y), normal);
    bar->HandleLeftDown(wxPoint(10, 10));
    EXPECT_EQ(RenderedPixel(bar, x, y), pressed);
    bar->HandleLeftUp(wxPoint(10, 10));
    EXPECT_EQ(RenderedPixel(bar, x, y), normal);
    // The click is posted, not sent, so it reaches the target only once pending events are
    // processed.
    auto deliver = [] { wxTheApp->ProcessPendingEvents(); };
    deliver();
    EXPECT_EQ(clicks, std::vector<int>{1});

    // Disabled: drawn from the disabled picture, inert.
    cancel.enabled = 0;
    bar->Configure({cancel}, {kCancelNormalPicture, kCancelHoverPicture, kCancelPressedPicture,
                              kCancelDisabledPicture});
    wxColour disabled = PixelOf(LoadSkinBitmap(kCancelDisabledPicture), x, y);
    EXPECT_EQ(RenderedPixel(bar, x, y), disabled);
    bar->HandleMove(wxPoint(10, 10));
    bar->HandleLeftDown(wxPoint(10, 10));
    bar->HandleLeftUp(wxPoint(10, 10));
    deliver();
    // The disabled bar ignores the move, press and release, so no second click arrives.
    EXPECT_EQ(clicks.size(), 1u);
    // Destroying the frame also destroys the bar it owns.
    frame->Destroy();
}

// A 120-wide control with no buttons, drawn from a 62-wide picture.
TEST(BitmapButtonBarTest, StretchesANarrowPictureAcrossAWideControl) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bar");
    auto* bar = new CBitmapButtonBar(frame, 1043, wxPoint(0, 0), wxSize(120, 26));
    bar->Configure({}, {kCancelNormalPicture, kCancelHoverPicture, kCancelPressedPicture,
                        kCancelDisabledPicture});
    wxBitmap normal = LoadSkinBitmap(kCancelNormalPicture);  // 62 wide
    // The column at width - 6 fills the middle; the right edge ends the bar.
    EXPECT_EQ(RenderedPixel(bar, 90, 13), PixelOf(normal, 56, 13));
    // The control's last column, 119, shows picture column 57 (61 - 4). Column 10 on the left is
    // copied unchanged.
    EXPECT_EQ(RenderedPixel(bar, 119, 13), PixelOf(normal, 61 - 4, 13));
    EXPECT_EQ(RenderedPixel(bar, 10, 13), PixelOf(normal, 10, 13));
    frame->Destroy();
}

}  // namespace
}  // namespace marlin
