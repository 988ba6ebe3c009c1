#pragma once
// The main window's skin: its pictures by resource id (embedded PNGs of
// res/skin, main_*.png) and the fixed geometry of every painted element.
#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/icon.h>

#include <array>
#include <string_view>

namespace marlin {

// Picture resource ids.
inline constexpr int kMainIconId = 128;
inline constexpr int kAboutPictureId = 146;
inline constexpr int kFullBackgroundId = 147;
inline constexpr int kCaptionPressedId = 148;
inline constexpr int kCaptionNormalId = 149;
inline constexpr int kCaptionHoverId = 150;
inline constexpr int kToolbarDisabledId = 151;
inline constexpr int kToolbarPressedId = 152;
inline constexpr int kToolbarNormalId = 153;
inline constexpr int kToolbarHoverId = 154;
inline constexpr int kMenuPressedId = 156;
inline constexpr int kMenuNormalId = 157;
inline constexpr int kMenuHoverId = 158;
inline constexpr int kIconPictureId = 159;
inline constexpr int kCompactBackgroundId = 161;
inline constexpr int kToggleNormalId = 162;
inline constexpr int kTogglePressedId = 163;
inline constexpr int kToggleHoverId = 164;
inline constexpr int kRecordIndicatorId = 176;

// The skin file of a picture id; empty for an unknown id.
std::string_view MainSkinPictureName(int id);
// The embedded picture of `id`; an invalid bitmap when there is none.
wxBitmap LoadMainSkinBitmap(int id);

// The painted elements that react to the mouse.
enum class SkinElement { Minimize, Close, Toggle, Play, Record, RecordFromStart, Menu, None };
inline constexpr int kSkinElementCount = 7;

enum class PictureState { Normal, Hover, Pressed, Disabled };

// Geometry in client pixels.
namespace geometry {
inline const wxPoint kFullCaptionOrigin(887, 2);
inline const wxPoint kCompactCaptionOrigin(610, 2);
inline const wxSize kCaptionGroupSize(31, 24);
inline const wxRect kMinimizeInGroup(1, 1, 14, 21);
inline const wxRect kCloseInGroup(16, 1, 14, 21);
inline const wxRect kFullToggle(908, 32, 12, 12);
inline const wxRect kCompactToggle(630, 32, 14, 31);
inline const wxRect kToolbarArea(232, 564, 138, 53);
// Toolbar buttons, relative to the toolbar's origin; the strip holds the
// "while playing" Play picture at x 134 and the "while recording" REC
// picture at x 176.
inline const wxRect kPlayInToolbar(0, 7, 42, 43);
inline const wxRect kRecordInToolbar(42, 1, 50, 51);
inline const wxRect kRecordFromStartInToolbar(92, 7, 42, 43);
inline constexpr int kPlayingPictureX = 134;
inline constexpr int kRecordingPictureX = 176;
inline const wxRect kMenuButton(490, 582, 80, 28);
inline const wxRect kRecordIndicator(376, 582, 64, 32);
inline const wxRect kIconPicture(5, 4, 18, 18);
inline const wxPoint kTitle(26, 4);
inline const wxSize kTitleStrip(933, 16);
inline const wxPoint kFolderLabel(24, 48);
inline const wxPoint kFileLabel(294, 48);
inline const wxRect kInfoBlock(42, 570, 128, 52);
}  // namespace geometry

// Every picture of the skin, loaded once and cut into one bitmap per
// element and state.
class MainSkin {
  public:
    MainSkin();

    const wxBitmap& Background(bool compact) const { return compact ? compact_ : full_; }
    // The picture of an element in a state; for Play and REC `alternate`
    // picks the picture shown while playing or recording. Invalid for a
    // state the element does not have.
    const wxBitmap& Picture(SkinElement element, PictureState state, bool compact,
                            bool alternate = false) const;
    const wxBitmap& IconPicture() const { return iconPicture_; }
    const wxBitmap& RecordIndicator() const { return indicator_; }
    const wxIcon& Icon() const { return icon_; }

  private:
    static constexpr int kStates = 4;
    wxBitmap full_;
    wxBitmap compact_;
    std::array<std::array<wxBitmap, kStates>, kSkinElementCount> pictures_;
    std::array<wxBitmap, kStates> compactToggle_;
    std::array<wxBitmap, kStates> playing_;
    std::array<wxBitmap, kStates> recording_;
    wxBitmap iconPicture_;
    wxBitmap indicator_;
    wxIcon icon_;
    wxBitmap none_;
};

}  // namespace marlin
