// The profile table is the program's codec vocabulary: every list, its order
// and its preselected value must be exactly as published.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/output_profile.h"

namespace marlin {
namespace {

// Joins the entries with commas and no trailing comma. An empty list gives an empty string, so a
// field compares as "=value".
std::string Join(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& v : list) {
        text += (text.empty() ? "" : ",") + v;
    }
    return text;
}

// One expected profile. Index -1 marks the initial set, which is compared the same way as the ten
// indexed profiles.
struct Expected {
    int index;
    const char* caption;
    int image;
    const char* extension;
    // Each field: the list, then "=" and the preselected value.
    const char* videoCodec;
    const char* frameSize;
    const char* videoBitRate;
    const char* frameRate;
    const char* audioCodec;
    const char* channels;
    const char* audioBitRate;
    const char* sampleRate;
};

// These two lists are the expansions of the "*" and "#" markers. kTenRates includes 20, unlike the
// frame rate lists of profile 0 and the initial set.
constexpr const char* kMp4AudioRates = "320k,256k,224k,192k,160k,128k,112k,96k,80k,64k,56k,48k,40k";
constexpr const char* kTenRates = "8,10,12,15,20,23.976,24,25,29.976,30";

// The table is built once, on first call. Its rows follow indexes 0 to 9, then -1. The -1 row
// differs from row 0 only by lacking "Original" in its frame sizes.
const std::vector<Expected>& Table() {
    static const std::vector<Expected> kTable = {
        {0, "iPod MPEG-4 Movie(*.mp4)", 170, ".mp4", "mpeg4,libxvid,x264=libxvid",
         "320x240,480x270,480x320,480x480,Original=320x240",
         "256k,512k,768k,1000k,1500k,2500k=512k", "8,10,12,15,23.976,24,25,29.976,30=25",
         "libfaac=libfaac", "1,2=2", "*=64k", "8000,11025,22050,24000,32000,44100,48000=44100"},
        {1, "PSP MPEG-4 Movie(*.mp4)", 168, ".mp4", "mpeg4=mpeg4",
         "320x240,368x208,160x112,Original=368x208", "256k,512k,768k,1000k,1500k=512k",
         "29.976,14.985=29.976", "libfaac=libfaac", "2=2", "*=64k", "24000=24000"},
        {2, "DVD video NTSC Movie(*.mpg)", 167, ".mpg", "mpeg2video=mpeg2video", "720x480=720x480",
         "2000k,5000k,8000k=8000k", "29.976=29.976", "ac3=ac3", "2=2", "192k,128k=128k",
         "48000=48000"},
        {3, "DVD video PAL Movie(*.mpg)", 166, ".mpg", "mpeg2video=mpeg2video", "720x576=720x576",
         "2000k,5000k,8000k=8000k", "25=25", "ac3=ac3", "2=2", "192k,128k=128k", "48000=48000"},
        {4, "MPEG-I Movie(*.mpg)", 165, ".mpg", "mpeg1video=mpeg1video",
         "128x96,176x144,352x240,352x288,480x272,480x480,480x576,640x480,720x480,720x576,704x576,"
         "Original=352x240",
         "256k,512k,768k,1000k,1152k,1500k=1152k", "25,29.976=29.976", "mp2=mp2", "2=2",
         "224k=224k", "44100=44100"},
        {5, "MPEG-II Movie(*.mpg)", 169, ".mpg", "mpeg2video=mpeg2video",
         "128x96,176x144,352x240,352x288,480x272,480x480,480x576,640x480,720x480,720x576,704x576,"
         "1080x720,1280x720,1440x1080,1920x1080,Original=720x480",
         "256k,512k,768k,1000k,1500k,1800k=1800k", "25,29.976=29.976", "ac3,mp2=mp2", "2=2",
         "224k,128k,384k=128k", "44100,48000=44100"},
        {6, "Mobile Phone MPEG-4 Movie(*.mp4)", 172, ".mp4", "mpeg4,libxvid=mpeg4",
         "128x96,160x120,176x144,220x176,240x180,320x240,352x288,640x480=176x144",
         "128k,256k,384k,512k,768k,48k,64k,96k,112k,192k=128k", "#=15", "libfaac=libfaac", "2=2",
         "12k,32k,48k,64k,96k,112k,128k,192k=64k", "11025,22050,44100,48000=11025"},
        {7, "AVI Movie(*.avi)", 173, ".avi",
         "msmpeg4,msmpeg4v2,mpeg2video,mpeg1video,mpeg4,libxvid,h263,x264,mipeg,wmv1,wmv2,h263p,"
         "huffyuv,ffv1=libxvid",
         "1920x1080,1440x1080,1280x720,1080x720,720x576,720x480,640x480,512x384,480x576,480x480,"
         "480x320,480x272,368x208,352x288,352x240,320x240,220x176,176x144,160x112,Original=320x240",
         "64k,96k,112k,128k,160k,192k,256k,384k,512k,768k,1024k,2000k,4000k,5000k,6000k,8000k,"
         "10000k,12000k=8000k",
         "#=25", "libfaac,ac3,mp2,libmp3lame,pcm=libmp3lame", "2=2",
         "12k,32k,48k,64k,96k,112k,128k,192k,224k,256k,320k=128k",
         "8000,11025,16000,22050,32000,44100,48000=44100"},
        {8, "3GP Movie(*.3gp)", 171, ".3gp", "mpeg4,h263=h263",
         "128x96,176x144,352x288,704x576,1408x1152=176x144",
         "48k,64k,128k,192k,256k,384k,512k,768k=64k", "#=15", "libfaac,libamr_nb=libamr_nb",
         "1,2=1", "4.75k,6.7k,7.95k,10.2k,12.2k,24k,48k,64k,96k,128k,192k=12.2k",
         "8000,11025,22050,44100,48000=8000"},
        {9, "FLV Movie(*.flv)", 174, ".flv", "flv=flv",
         "176x144,220x176,320x240,640x480,Original=320x240",
         "192k,216k,256k,384k,512k,768k,1000k,1500k=512k", "#=25", "libmp3lame=libmp3lame", "2=2",
         "64k,96k,128k,192k=64k", "11025,22050,44100=44100"},
        // The initial set, which any index outside 0 to 9 gives.
        {-1, "iPod MPEG-4 Movie(*.mp4)", 170, ".mp4", "mpeg4,libxvid,x264=libxvid",
         "320x240,480x270,480x320,480x480=320x240", "256k,512k,768k,1000k,1500k,2500k=512k",
         "8,10,12,15,23.976,24,25,29.976,30=25", "libfaac=libfaac", "1,2=2", "*=64k",
         "8000,11025,22050,24000,32000,44100,48000=44100"},
    };
    return kTable;
}

// "*" and "#" stand for the two lists that several profiles share.
std::string Expand(const char* field) {
    // Replaces a leading marker with its shared list and keeps the rest, so "*=64k" becomes
    // kMp4AudioRates followed by "=64k". Fields without a marker are returned unchanged.
    std::string text = field;
    if (text[0] == '*') {
        return kMp4AudioRates + text.substr(1);
    }
    if (text[0] == '#') {
        return kTenRates + text.substr(1);
    }
    return text;
}

// Each list and its preselected value are compared as one joined string, so an entry's order,
// spelling and the default value are all checked together. SCOPED_TRACE names the failing profile.
TEST(OutputProfileTest, EveryProfileMatchesThePublishedTable) {
    for (const Expected& e : Table()) {
        SCOPED_TRACE("profile " + std::to_string(e.index));
        const OutputProfile& p = GetOutputProfile(e.index);
        EXPECT_EQ(p.caption, e.caption);
        EXPECT_EQ(p.image, e.image);
        EXPECT_EQ(p.extension, e.extension);
        EXPECT_EQ(Join(p.videoCodecs) + "=" + p.videoCodec, Expand(e.videoCodec));
        EXPECT_EQ(Join(p.frameSizes) + "=" + p.frameSize, Expand(e.frameSize));
        EXPECT_EQ(Join(p.videoBitRates) + "=" + p.videoBitRate, Expand(e.videoBitRate));
        EXPECT_EQ(Join(p.frameRates) + "=" + p.frameRate, Expand(e.frameRate));
        EXPECT_EQ(Join(p.audioCodecs) + "=" + p.audioCodec, Expand(e.audioCodec));
        EXPECT_EQ(Join(p.channelCounts) + "=" + p.channels, Expand(e.channels));
        EXPECT_EQ(Join(p.audioBitRates) + "=" + p.audioBitRate, Expand(e.audioBitRate));
        EXPECT_EQ(Join(p.sampleRates) + "=" + p.sampleRate, Expand(e.sampleRate));
    }
}

// The check compares addresses, not contents. Every out-of-range index, negative or too large,
// must return the very same object as -1.
TEST(OutputProfileTest, IndexesOutsideTheTableGiveTheInitialSet) {
    for (int index : {-1, 10, 1000, -7}) {
        EXPECT_EQ(&GetOutputProfile(index), &GetOutputProfile(-1)) << index;
    }
    // Profile 0 must be a separate object even though it shares its caption, image and most lists
    // with the initial set.
    EXPECT_NE(&GetOutputProfile(0), &GetOutputProfile(-1));
}

}  // namespace
}  // namespace marlin
