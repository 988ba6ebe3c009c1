/*
 * Maps the main window's picture ids to skin file names and loads them. It then turns the loaded
 * pictures into one bitmap per painted element and mouse state. MainSkin's constructor does all
 * the loading once: the backgrounds, icon and indicator are kept whole, while the caption and
 * toolbar strips are cut by the geometry rectangles into button pictures. Picture only indexes the
 * filled arrays, so a picture that failed to load or to cut comes back as an invalid bitmap.
 */
#include "app/main_skin.h"

#include "res/skin_bitmap.h"

namespace marlin {

// Ids without a case, such as 155 or 160 between the defined ones, fall to the empty name.
std::string_view MainSkinPictureName(int id) {
    switch (id) {
        case kMainIconId:
            return "main_icon.png";
        case kAboutPictureId:
            return "main_about.png";
        case kFullBackgroundId:
            return "main_background.png";
        case kCaptionPressedId:
            return "main_caption_pressed.png";
        case kCaptionNormalId:
            return "main_caption_normal.png";
        case kCaptionHoverId:
            return "main_caption_hover.png";
        case kToolbarDisabledId:
            return "main_toolbar_disabled.png";
        case kToolbarPressedId:
            return "main_toolbar_pressed.png";
        case kToolbarNormalId:
            return "main_toolbar_normal.png";
        case kToolbarHoverId:
            return "main_toolbar_hover.png";
        case kMenuPressedId:
            return "main_menu_pressed.png";
        case kMenuNormalId:
            return "main_menu_normal.png";
        case kMenuHoverId:
            return "main_menu_hover.png";
        case kIconPictureId:
            return "main_icon_picture.png";
        case kCompactBackgroundId:
            return "main_background_compact.png";
        case kToggleNormalId:
            return "main_toggle_normal.png";
        case kTogglePressedId:
            return "main_toggle_pressed.png";
        case kToggleHoverId:
            return "main_toggle_hover.png";
        case kRecordIndicatorId:
            return "main_record_indicator.png";
        default:
            return {};
    }
}

wxBitmap LoadMainSkinBitmap(int id) {
    return SkinBitmap(MainSkinPictureName(id));
}

namespace {

// The rectangle must lie wholly inside the strip, measured from its origin, or the element gets an
// invalid bitmap instead of a partial cut; a toolbar strip 200 pixels wide cannot hold the
// recording picture at x 176, width 50, which ends at 226.
wxBitmap Cut(const wxBitmap& strip, const wxRect& rect) {
    if (!strip.IsOk() || !wxRect(strip.GetSize()).Contains(rect)) {
        return {};
    }
    return strip.GetSubBitmap(rect);
}

// Minimize to Menu give rows 0 to 6 of pictures_; None would be 7, past the last row, so Picture
// returns before indexing with it.
std::size_t Index(SkinElement e) {
    return static_cast<std::size_t>(e);
}

}  // namespace

MainSkin::MainSkin() {
    using namespace geometry;
    full_ = LoadMainSkinBitmap(kFullBackgroundId);
    compact_ = LoadMainSkinBitmap(kCompactBackgroundId);
    iconPicture_ = LoadMainSkinBitmap(kIconPictureId);
    indicator_ = LoadMainSkinBitmap(kRecordIndicatorId);
    const wxBitmap iconBitmap = LoadMainSkinBitmap(kMainIconId);
    if (iconBitmap.IsOk()) {
        icon_.CopyFromBitmap(iconBitmap);
    }

    const int captionIds[3] = {kCaptionNormalId, kCaptionHoverId, kCaptionPressedId};
    const int toggleIds[3] = {kToggleNormalId, kToggleHoverId, kTogglePressedId};
    const int menuIds[3] = {kMenuNormalId, kMenuHoverId, kMenuPressedId};
    const int toolbarIds[4] = {kToolbarNormalId, kToolbarHoverId, kToolbarPressedId,
                               kToolbarDisabledId};
    // The full skin's toggle sits in the caption strip, at its place
    // relative to the caption group.
    const wxRect toggleInGroup(kFullToggle.GetPosition() - kFullCaptionOrigin,
                               kFullToggle.GetSize());
    // The toggle rectangle works out to (908 - 887, 32 - 2) = (21, 30), 12 by 12; these elements
    // load three states only, so their Disabled slot stays invalid.
    for (int s = 0; s < 3; ++s) {
        const wxBitmap caption = LoadMainSkinBitmap(captionIds[s]);
        pictures_[Index(SkinElement::Minimize)][s] = Cut(caption, kMinimizeInGroup);
        pictures_[Index(SkinElement::Close)][s] = Cut(caption, kCloseInGroup);
        pictures_[Index(SkinElement::Toggle)][s] = Cut(caption, toggleInGroup);
        // The compact toggle is a whole picture of its own, not cut from the caption strip.
        compactToggle_[s] = LoadMainSkinBitmap(toggleIds[s]);
        pictures_[Index(SkinElement::Menu)][s] = LoadMainSkinBitmap(menuIds[s]);
    }
    for (int s = 0; s < 4; ++s) {
        const wxBitmap toolbar = LoadMainSkinBitmap(toolbarIds[s]);
        pictures_[Index(SkinElement::Play)][s] = Cut(toolbar, kPlayInToolbar);
        pictures_[Index(SkinElement::Record)][s] = Cut(toolbar, kRecordInToolbar);
        pictures_[Index(SkinElement::RecordFromStart)][s] = Cut(toolbar, kRecordFromStartInToolbar);
        // The alternate pictures keep the button's size and y but take their own x in the same
        // strip: Play while playing is (134, 7, 42, 43), Record while recording (176, 1, 50, 51).
        wxRect playing = kPlayInToolbar;
        playing.x = kPlayingPictureX;
        playing_[s] = Cut(toolbar, playing);
        wxRect recording = kRecordInToolbar;
        recording.x = kRecordingPictureX;
        recording_[s] = Cut(toolbar, recording);
    }
}

// None is checked first and returns a member that is never filled. `compact` matters only for
// Toggle and `alternate` only for Play and Record; every other case reads pictures_ with the
// state's value, Normal 0 to Disabled 3, as an unchecked column.
const wxBitmap& MainSkin::Picture(SkinElement element, PictureState state, bool compact,
                                  bool alternate) const {
    if (element == SkinElement::None) {
        return none_;
    }
    const auto s = static_cast<std::size_t>(state);
    if (element == SkinElement::Toggle && compact) {
        return compactToggle_[s];
    }
    if (alternate && element == SkinElement::Play) {
        return playing_[s];
    }
    if (alternate && element == SkinElement::Record) {
        return recording_[s];
    }
    return pictures_[Index(element)][s];
}

}  // namespace marlin
