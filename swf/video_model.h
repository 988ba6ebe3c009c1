#pragma once
// An embedded video as the file describes it: the stream's definition and
// the encoded data of each of its frames, which VideoFrame tags deliver on
// the timelines. swf/video/ decodes them.
#include <cstdint>
#include <map>
#include <vector>

namespace marlin::swf {

// Codec numbers as the format gives them.
enum class VideoCodec : std::uint8_t {
    SorensonH263 = 2,
    ScreenVideo = 3,
    Vp6 = 4,
    Vp6Alpha = 5,
    ScreenVideo2 = 6,
};

struct VideoStreamDefinition {
    std::uint16_t id = 0;
    std::uint16_t frameCount = 0;  // as declared
    std::uint16_t width = 0;       // pixels
    std::uint16_t height = 0;
    std::uint8_t deblocking = 0;  // 0: as the data says, 1: off, 2..: filter strength
    bool smoothing = false;
    std::uint8_t codec = 0;  // a VideoCodec value, kept raw so that unknown ones survive
    std::map<std::uint16_t, std::vector<std::uint8_t>> frames;  // by frame number
};

}  // namespace marlin::swf
