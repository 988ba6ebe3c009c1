#pragma once
// The conversion windows' pictures by their resource ids, and the files of
// res/skin that hold them.
#include <string_view>

namespace marlin {

inline constexpr int kCancelPressedPicture = 137;
inline constexpr int kCancelDisabledPicture = 138;
inline constexpr int kProgressBarPicture = 139;
inline constexpr int kCancelHoverPicture = 140;
inline constexpr int kCancelNormalPicture = 141;
inline constexpr int kProgressBackgroundPicture = 142;

// The skin file of a picture id; empty for an unknown id.
constexpr std::string_view ConvertSkinPictureName(int id) {
    switch (id) {
        case 137:
            return "cancel_pressed.png";
        case 138:
            return "cancel_disabled.png";
        case 139:
            return "progress_bar.png";
        case 140:
            return "cancel_hover.png";
        case 141:
            return "cancel_normal.png";
        case 142:
            return "progress_bg.png";
        case 165:
            return "profile_mpeg1.png";
        case 166:
            return "profile_dvd_pal.png";
        case 167:
            return "profile_dvd_ntsc.png";
        case 168:
            return "profile_psp.png";
        case 169:
            return "profile_mpeg2.png";
        case 170:
            return "profile_ipod.png";
        case 171:
            return "profile_3gp.png";
        case 172:
            return "profile_mobile.png";
        case 173:
            return "profile_avi.png";
        case 174:
            return "profile_flv.png";
        default:
            return {};
    }
}

}  // namespace marlin
