/*
 * Holds the built-in compressor table and the helpers around it: lookup by code without regard to
 * case, a check that libavcodec has the encoder, the mapping of a 1–100 quality onto each
 * encoder's scale, and the text form of a compressor state. The table is built once on first use
 * and returned by reference, so the entry pointers handed out elsewhere stay valid for the
 * process. A state is lines of name=value. Decoding keeps only pairs that the entry lists, which
 * lets the writer pass them straight to the encoder as options.
 */
#include "record/compressor_table.h"

#include <algorithm>
#include <cctype>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixfmt.h>
}

#include "record/fourcc.h"

namespace marlin {
namespace {

// Each of the four bytes is lowered separately, so "XVID" and "xvid" give the same key; bytes that
// are not letters stay unchanged.
std::uint32_t LowerCode(std::uint32_t code) {
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        auto c = static_cast<unsigned char>((code >> (8 * i)) & 0xFF);
        out |= static_cast<std::uint32_t>(std::tolower(c)) << (8 * i);
    }
    return out;
}

// Shared by the four MPEG-4 entries. The first value of each option is the default that the writer
// and the dialog fall back to.
std::vector<CompressorOption> Mpeg4Options() {
    return {{"mbd", "Macroblock decision", {"simple", "bits", "rd"}},
            {"trellis", "Trellis quantisation", {"0", "1"}}};
}

// Fields in order: lookup code, description, libavcodec encoder name, pixel format, quality scale,
// stream tag, options. The tag written to the file can differ from the lookup code; the
// uncompressed entry writes 0. Entry order is the order of the options panel's list.
std::vector<CompressorInfo> BuildTable() {
    const int yuv420 = AV_PIX_FMT_YUV420P;
    std::vector<CompressorInfo> table = {
        {MakeFourcc("XVID"), "Xvid MPEG-4 Codec", "mpeg4", yuv420, QualityScale::QScale,
         MakeFourcc("XVID"), Mpeg4Options()},
        {MakeFourcc("DIVX"), "DivX MPEG-4 Codec", "mpeg4", yuv420, QualityScale::QScale,
         MakeFourcc("DIVX"), Mpeg4Options()},
        {MakeFourcc("DX50"), "DivX 5 MPEG-4 Codec", "mpeg4", yuv420, QualityScale::QScale,
         MakeFourcc("DX50"), Mpeg4Options()},
        {MakeFourcc("FMP4"), "FFmpeg MPEG-4 Codec", "mpeg4", yuv420, QualityScale::QScale,
         MakeFourcc("FMP4"), Mpeg4Options()},
        {MakeFourcc("H264"),
         "H.264 / AVC Codec",
         "libx264",
         yuv420,
         QualityScale::Crf,
         MakeFourcc("H264"),
         {{"preset", "Speed", {"veryfast", "ultrafast", "superfast", "faster", "fast", "medium"}},
          {"tune", "Tuned for", {"animation", "film", "stillimage"}}}},
        {MakeFourcc("X264"),
         "x264 H.264 Codec",
         "libx264",
         yuv420,
         QualityScale::Crf,
         MakeFourcc("X264"),
         {{"preset", "Speed", {"veryfast", "ultrafast", "superfast", "faster", "fast", "medium"}},
          {"tune", "Tuned for", {"animation", "film", "stillimage"}}}},
        {MakeFourcc("MJPG"),
         "Motion JPEG Codec",
         "mjpeg",
         AV_PIX_FMT_YUVJ420P,
         QualityScale::QScale,
         MakeFourcc("MJPG"),
         {}},
        {MakeFourcc("HFYU"),
         "Huffyuv Lossless Codec",
         "huffyuv",
         AV_PIX_FMT_YUV422P,
         QualityScale::Lossless,
         MakeFourcc("HFYU"),
         {{"pred", "Prediction", {"left", "plane", "median"}}}},
        {MakeFourcc("FFV1"),
         "FFV1 Lossless Codec",
         "ffv1",
         yuv420,
         QualityScale::Lossless,
         MakeFourcc("FFV1"),
         {{"context", "Context model", {"0", "1"}}}},
        {MakeFourcc("MP42"),
         "Microsoft MPEG-4 Video Codec V2",
         "msmpeg4v2",
         yuv420,
         QualityScale::QScale,
         MakeFourcc("MP42"),
         {}},
        {MakeFourcc("MP43"),
         "Microsoft MPEG-4 Video Codec V3",
         "msmpeg4",
         yuv420,
         QualityScale::QScale,
         MakeFourcc("MP43"),
         {}},
        {MakeFourcc("DIV3"),
         "DivX 3 MPEG-4 Codec",
         "msmpeg4",
         yuv420,
         QualityScale::QScale,
         MakeFourcc("DIV3"),
         {}},
        {MakeFourcc("WMV1"),
         "Windows Media Video 7",
         "wmv1",
         yuv420,
         QualityScale::QScale,
         MakeFourcc("WMV1"),
         {}},
        {MakeFourcc("WMV2"),
         "Windows Media Video 8",
         "wmv2",
         yuv420,
         QualityScale::QScale,
         MakeFourcc("WMV2"),
         {}},
        {MakeFourcc("FLV1"),
         "Sorenson Spark (FLV1) Codec",
         "flv",
         yuv420,
         QualityScale::QScale,
         MakeFourcc("FLV1"),
         {}},
        {MakeFourcc("DIB "),
         "Full Frames (Uncompressed)",
         "rawvideo",
         AV_PIX_FMT_BGR24,
         QualityScale::Lossless,
         0,
         {}},
        // Known codes that the options panel never offers, but that a stored
        // setting may still name.
        {MakeFourcc("cvid"),
         "Cinepak Codec",
         "cinepak",
         AV_PIX_FMT_RGB24,
         QualityScale::Lossless,
         MakeFourcc("cvid"),
         {}},
        {MakeFourcc("IYUV"),
         "Intel IYUV Codec",
         "rawvideo",
         yuv420,
         QualityScale::Lossless,
         MakeFourcc("IYUV"),
         {}},
    };
    return table;
}

}  // namespace

const std::vector<CompressorInfo>& CompressorTable() {
    // A function-local static is initialised once, even when first reached from several threads.
    static const std::vector<CompressorInfo> table = BuildTable();
    return table;
}

const CompressorInfo* FindCompressor(std::uint32_t fourcc) {
    const std::uint32_t wanted = LowerCode(fourcc);
    for (const CompressorInfo& info : CompressorTable()) {
        // The first entry whose lowered code matches is returned, so a later entry differing only
        // in case could never be found.
        if (LowerCode(info.fourcc) == wanted) {
            return &info;
        }
    }
    return nullptr;
}

bool EncoderAvailable(const CompressorInfo& info) {
    // Asks the linked libavcodec by encoder name, so an entry whose encoder the build lacks is
    // left out of the listed compressors.
    return avcodec_find_encoder_by_name(std::string(info.encoder).c_str()) != nullptr;
}

int EncoderQualityValue(QualityScale scale, int quality) {
    // Out-of-range qualities clamp to the ends of the scale instead of failing.
    quality = std::clamp(quality, 1, 100);
    switch (scale) {
        case QualityScale::QScale:
            // Higher quality gives a smaller quantiser: 1 maps to 31 and 100 to 1. For 50, integer
            // division gives 31 − 49·30/99 = 31 − 14 = 17.
            return 31 - (quality - 1) * 30 / 99;
        case QualityScale::Crf:
            // Same shape on the 51-to-1 range: 50 gives 51 − 49·50/99 = 51 − 24 = 27.
            return 51 - (quality - 1) * 50 / 99;
        case QualityScale::Lossless:
            break;
    }
    // Lossless encoders get 0, which the writer does not use, because it applies the value only
    // for QScale and Crf.
    return 0;
}

std::string EncodeCompressorState(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string state;
    for (const auto& [name, value] : values) {
        // One line per pair, newline-terminated. The table's names and values contain neither '='
        // nor a newline, which are the characters decoding splits on.
        state += name + "=" + value + "\n";
    }
    return state;
}

std::vector<std::pair<std::string, std::string>> DecodeCompressorState(const CompressorInfo& info,
                                                                       std::string_view state) {
    std::vector<std::pair<std::string, std::string>> values;
    while (!state.empty()) {
        // find returns npos when no newline remains, so min takes the rest as the last line, and
        // remove_prefix stops at the end. Example: "mbd=rd\ntrellis=1" yields "mbd=rd", then
        // "trellis=1".
        const std::size_t end = std::min(state.find('\n'), state.size());
        const std::string_view line = state.substr(0, end);
        state.remove_prefix(std::min(end + 1, state.size()));
        // Lines without '=' are skipped. The name ends at the first '=', so the value keeps any
        // later ones.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        const std::string_view name = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        // A pair is kept only for a known option with one of its listed values, in the state's
        // order. A name given twice stays twice, and because the writer sets the pairs in order,
        // the later one wins.
        for (const CompressorOption& option : info.options) {
            if (option.name == name && std::find(option.values.begin(), option.values.end(),
                                                 value) != option.values.end()) {
                values.emplace_back(std::string(name), std::string(value));
            }
        }
    }
    return values;
}

}  // namespace marlin
