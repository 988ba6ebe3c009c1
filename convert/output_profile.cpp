/*
 * Defines the output profiles. Each has a caption and image number shown in the profile list, a
 * file extension, and, for each of the eight encoder parameters, a list of offered values and a
 * default. The factory functions below build every profile once, on the first call of
 * GetOutputProfile, into a function-local static array, and an index out of range gets the initial
 * set. ProfileConversionParams turns a profile's defaults into a ConversionParams record without
 * the panel.
 */
#include "convert/output_profile.h"

namespace marlin {
namespace {

using List = std::vector<std::string>;

// Highest first; shared by the first two profiles, whose default 64k is in the list.
const List kMp4AudioBitRates = {"320k", "256k", "224k", "192k", "160k", "128k", "112k",
                                "96k",  "80k",  "64k",  "56k",  "48k",  "40k"};
// Shared by the mobile-phone, AVI, 3GP and FLV profiles.
const List kCommonFrameRates = {"8", "10", "12", "15", "20", "23.976", "24", "25", "29.976", "30"};
// The sizes both MPEG profiles start from; each appends its own with With.
const List kMpegFrameSizes = {"128x96",  "176x144", "352x240", "352x288", "480x272", "480x480",
                              "480x576", "640x480", "720x480", "720x576", "704x576"};

// Takes the list by value, so the shared constant stays unchanged; With(kMpegFrameSizes,
// {"Original"}) gives the eleven sizes, then "Original".
List With(List list, const List& more) {
    list.insert(list.end(), more.begin(), more.end());
    return list;
}

// Entry order matters: the panel selects the first entry that starts with a value, compared
// without case, so here a frame rate of "2" picks "23.976" before "24" and "25".
OutputProfile Ipod() {
    OutputProfile p;
    p.caption = "iPod MPEG-4 Movie(*.mp4)";
    // image is handed to the profile list together with the caption.
    p.image = 170;
    p.extension = ".mp4";
    p.videoCodecs = {"mpeg4", "libxvid", "x264"};
    p.videoCodec = "libxvid";
    p.frameSizes = {"320x240", "480x270", "480x320", "480x480", "Original"};
    p.frameSize = "320x240";
    p.videoBitRates = {"256k", "512k", "768k", "1000k", "1500k", "2500k"};
    p.videoBitRate = "512k";
    p.frameRates = {"8", "10", "12", "15", "23.976", "24", "25", "29.976", "30"};
    p.frameRate = "25";
    p.audioCodecs = {"libfaac"};
    p.audioCodec = "libfaac";
    p.channelCounts = {"1", "2"};
    p.channels = "2";
    p.audioBitRates = kMp4AudioBitRates;
    p.audioBitRate = "64k";
    p.sampleRates = {"8000", "11025", "22050", "24000", "32000", "44100", "48000"};
    p.sampleRate = "44100";
    return p;
}

OutputProfile Psp() {
    OutputProfile p;
    p.caption = "PSP MPEG-4 Movie(*.mp4)";
    p.image = 168;
    p.extension = ".mp4";
    p.videoCodecs = {"mpeg4"};
    p.videoCodec = "mpeg4";
    p.frameSizes = {"320x240", "368x208", "160x112", "Original"};
    p.frameSize = "368x208";
    p.videoBitRates = {"256k", "512k", "768k", "1000k", "1500k"};
    p.videoBitRate = "512k";
    p.frameRates = {"29.976", "14.985"};
    p.frameRate = "29.976";
    p.audioCodecs = {"libfaac"};
    p.audioCodec = "libfaac";
    // A single-entry list leaves the user one value to pick, though the field still accepts typed
    // text.
    p.channelCounts = {"2"};
    p.channels = "2";
    p.audioBitRates = kMp4AudioBitRates;
    p.audioBitRate = "64k";
    p.sampleRates = {"24000"};
    p.sampleRate = "24000";
    return p;
}

// Every list except the two bit-rate lists has one entry, so this profile fixes the codecs, size,
// rate, channels and sample rate.
OutputProfile DvdNtsc() {
    OutputProfile p;
    p.caption = "DVD video NTSC Movie(*.mpg)";
    p.image = 167;
    p.extension = ".mpg";
    p.videoCodecs = {"mpeg2video"};
    p.videoCodec = "mpeg2video";
    p.frameSizes = {"720x480"};
    p.frameSize = "720x480";
    p.videoBitRates = {"2000k", "5000k", "8000k"};
    p.videoBitRate = "8000k";
    p.frameRates = {"29.976"};
    p.frameRate = "29.976";
    p.audioCodecs = {"ac3"};
    p.audioCodec = "ac3";
    p.channelCounts = {"2"};
    p.channels = "2";
    p.audioBitRates = {"192k", "128k"};
    p.audioBitRate = "128k";
    p.sampleRates = {"48000"};
    p.sampleRate = "48000";
    return p;
}

OutputProfile DvdPal() {
    // Copies the NTSC profile and changes only the caption, image, size and rate, so the codecs,
    // bit rates, extension and sound settings stay the same.
    OutputProfile p = DvdNtsc();
    p.caption = "DVD video PAL Movie(*.mpg)";
    p.image = 166;
    p.frameSizes = {"720x576"};
    p.frameSize = "720x576";
    p.frameRates = {"25"};
    p.frameRate = "25";
    return p;
}

OutputProfile Mpeg1() {
    OutputProfile p;
    p.caption = "MPEG-I Movie(*.mpg)";
    p.image = 165;
    p.extension = ".mpg";
    p.videoCodecs = {"mpeg1video"};
    p.videoCodec = "mpeg1video";
    // The eleven MPEG sizes plus "Original"; the default 352x240 is among them.
    p.frameSizes = With(kMpegFrameSizes, {"Original"});
    p.frameSize = "352x240";
    p.videoBitRates = {"256k", "512k", "768k", "1000k", "1152k", "1500k"};
    p.videoBitRate = "1152k";
    p.frameRates = {"25", "29.976"};
    p.frameRate = "29.976";
    p.audioCodecs = {"mp2"};
    p.audioCodec = "mp2";
    p.channelCounts = {"2"};
    p.channels = "2";
    p.audioBitRates = {"224k"};
    p.audioBitRate = "224k";
    p.sampleRates = {"44100"};
    p.sampleRate = "44100";
    return p;
}

OutputProfile Mpeg2() {
    OutputProfile p;
    p.caption = "MPEG-II Movie(*.mpg)";
    p.image = 169;
    p.extension = ".mpg";
    p.videoCodecs = {"mpeg2video"};
    p.videoCodec = "mpeg2video";
    // The MPEG sizes plus larger ones and "Original".
    p.frameSizes =
        With(kMpegFrameSizes, {"1080x720", "1280x720", "1440x1080", "1920x1080", "Original"});
    p.frameSize = "720x480";
    p.videoBitRates = {"256k", "512k", "768k", "1000k", "1500k", "1800k"};
    p.videoBitRate = "1800k";
    p.frameRates = {"25", "29.976"};
    p.frameRate = "29.976";
    p.audioCodecs = {"ac3", "mp2"};
    // The default mp2 is the second codec, not the first.
    p.audioCodec = "mp2";
    p.channelCounts = {"2"};
    p.channels = "2";
    p.audioBitRates = {"224k", "128k", "384k"};
    p.audioBitRate = "128k";
    p.sampleRates = {"44100", "48000"};
    p.sampleRate = "44100";
    return p;
}

OutputProfile MobilePhone() {
    OutputProfile p;
    p.caption = "Mobile Phone MPEG-4 Movie(*.mp4)";
    p.image = 172;
    p.extension = ".mp4";
    p.videoCodecs = {"mpeg4", "libxvid"};
    p.videoCodec = "mpeg4";
    p.frameSizes = {"128x96",  "160x120", "176x144", "220x176",
                    "240x180", "320x240", "352x288", "640x480"};
    p.frameSize = "176x144";
    // Not in ascending order; the panel's first-prefix match makes the order count, so typing "1"
    // selects "128k" ahead of "112k" and "192k".
    p.videoBitRates = {"128k", "256k", "384k", "512k", "768k", "48k", "64k", "96k", "112k", "192k"};
    p.videoBitRate = "128k";
    p.frameRates = kCommonFrameRates;
    p.frameRate = "15";
    p.audioCodecs = {"libfaac"};
    p.audioCodec = "libfaac";
    p.channelCounts = {"2"};
    p.channels = "2";
    p.audioBitRates = {"12k", "32k", "48k", "64k", "96k", "112k", "128k", "192k"};
    p.audioBitRate = "64k";
    p.sampleRates = {"11025", "22050", "44100", "48000"};
    // The default sample rate is the lowest one, 11025.
    p.sampleRate = "11025";
    return p;
}

OutputProfile Avi() {
    OutputProfile p;
    p.caption = "AVI Movie(*.avi)";
    p.image = 173;
    p.extension = ".avi";
    // Fourteen codecs; a prefix such as "mpeg" selects "mpeg2video", the first entry that starts
    // with it, and "h263" selects "h263" before "h263p".
    p.videoCodecs = {"msmpeg4", "msmpeg4v2", "mpeg2video", "mpeg1video", "mpeg4",
                     "libxvid", "h263",      "x264",       "mipeg",      "wmv1",
                     "wmv2",    "h263p",     "huffyuv",    "ffv1"};
    p.videoCodec = "libxvid";
    // Largest first, with "Original" last.
    p.frameSizes = {"1920x1080", "1440x1080", "1280x720", "1080x720", "720x576",
                    "720x480",   "640x480",   "512x384",  "480x576",  "480x480",
                    "480x320",   "480x272",   "368x208",  "352x288",  "352x240",
                    "320x240",   "220x176",   "176x144",  "160x112",  "Original"};
    p.frameSize = "320x240";
    p.videoBitRates = {"64k",   "96k",   "112k",  "128k",  "160k",   "192k",
                       "256k",  "384k",  "512k",  "768k",  "1024k",  "2000k",
                       "4000k", "5000k", "6000k", "8000k", "10000k", "12000k"};
    p.videoBitRate = "8000k";
    p.frameRates = kCommonFrameRates;
    p.frameRate = "25";
    // The default libmp3lame is the fourth codec.
    p.audioCodecs = {"libfaac", "ac3", "mp2", "libmp3lame", "pcm"};
    p.audioCodec = "libmp3lame";
    p.channelCounts = {"2"};
    p.channels = "2";
    p.audioBitRates = {"12k",  "32k",  "48k",  "64k",  "96k", "112k",
                       "128k", "192k", "224k", "256k", "320k"};
    p.audioBitRate = "128k";
    p.sampleRates = {"8000", "11025", "16000", "22050", "32000", "44100", "48000"};
    p.sampleRate = "44100";
    return p;
}

OutputProfile ThreeGp() {
    OutputProfile p;
    p.caption = "3GP Movie(*.3gp)";
    p.image = 171;
    p.extension = ".3gp";
    p.videoCodecs = {"mpeg4", "h263"};
    p.videoCodec = "h263";
    p.frameSizes = {"128x96", "176x144", "352x288", "704x576", "1408x1152"};
    p.frameSize = "176x144";
    p.videoBitRates = {"48k", "64k", "128k", "192k", "256k", "384k", "512k", "768k"};
    p.videoBitRate = "64k";
    p.frameRates = kCommonFrameRates;
    p.frameRate = "15";
    p.audioCodecs = {"libfaac", "libamr_nb"};
    p.audioCodec = "libamr_nb";
    p.channelCounts = {"1", "2"};
    p.channels = "1";
    // Fractional bit rates are kept as text, like every value.
    p.audioBitRates = {"4.75k", "6.7k", "7.95k", "10.2k", "12.2k", "24k",
                       "48k",   "64k",  "96k",   "128k",  "192k"};
    p.audioBitRate = "12.2k";
    p.sampleRates = {"8000", "11025", "22050", "44100", "48000"};
    // The default sample rate is the lowest one, 8000.
    p.sampleRate = "8000";
    return p;
}

OutputProfile Flv() {
    OutputProfile p;
    // One codec each for video and sound and one channel count; only the sizes, rates, bit rates
    // and sample rates vary.
    p.caption = "FLV Movie(*.flv)";
    p.image = 174;
    p.extension = ".flv";
    p.videoCodecs = {"flv"};
    p.videoCodec = "flv";
    p.frameSizes = {"176x144", "220x176", "320x240", "640x480", "Original"};
    p.frameSize = "320x240";
    p.videoBitRates = {"192k", "216k", "256k", "384k", "512k", "768k", "1000k", "1500k"};
    p.videoBitRate = "512k";
    p.frameRates = kCommonFrameRates;
    p.frameRate = "25";
    p.audioCodecs = {"libmp3lame"};
    p.audioCodec = "libmp3lame";
    p.channelCounts = {"2"};
    p.channels = "2";
    p.audioBitRates = {"64k", "96k", "128k", "192k"};
    p.audioBitRate = "64k";
    p.sampleRates = {"11025", "22050", "44100"};
    p.sampleRate = "44100";
    return p;
}

// What the panel shows before any profile is chosen: the iPod values, but a
// size list without "Original".
OutputProfile InitialSet() {
    // Only the size list changes, so "Original" cannot be picked from the list, while every
    // default, 320x240 included, stays.
    OutputProfile p = Ipod();
    p.frameSizes = {"320x240", "480x270", "480x320", "480x480"};
    return p;
}

}  // namespace

// Both statics are built on the first call, and only once even if calls race, as C++ guarantees
// for local statics; the references returned stay valid until the program exits.
const OutputProfile& GetOutputProfile(int index) {
    static const OutputProfile kProfiles[kOutputProfileCount] = {
        Ipod(),  Psp(),         DvdNtsc(), DvdPal(),  Mpeg1(),
        Mpeg2(), MobilePhone(), Avi(),     ThreeGp(), Flv()};
    static const OutputProfile kInitial = InitialSet();
    // Negative indices, as well as those from kOutputProfileCount up, get the initial set.
    if (index < 0 || index >= kOutputProfileCount) {
        return kInitial;
    }
    return kProfiles[index];
}

// Gives the same defaults that ApplySelectedProfile loads into the panel; an index out of range
// yields the initial set's values, but profileIndex keeps the index as given.
ConversionParams ProfileConversionParams(int index, const std::string& outputFolder) {
    const OutputProfile& profile = GetOutputProfile(index);
    ConversionParams p;
    p.profileIndex = index;
    p.outputFolder = outputFolder;
    p.videoCodec = profile.videoCodec;
    p.frameSize = profile.frameSize;
    p.videoBitRate = profile.videoBitRate;
    p.frameRate = profile.frameRate;
    p.audioCodec = profile.audioCodec;
    p.channels = profile.channels;
    p.audioBitRate = profile.audioBitRate;
    p.sampleRate = profile.sampleRate;
    p.extension = profile.extension;
    return p;
}

}  // namespace marlin
