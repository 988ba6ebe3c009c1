#pragma once
// Decodes an embedded video stream's frames with libavcodec into RGBA
// pictures (straight alpha; opaque unless the codec carries alpha). The
// frame to show comes from the placement's ratio; going back decodes again
// from the first frame, as the codecs' frames depend on those before them.
// Damaged data gives no picture, never a fault.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/video_model.h"

namespace marlin::swf::video {

struct VideoPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows top-down
};

class VideoDecoder {
  public:
    // Null, with the reason in `warning`, when the codec is unknown or this
    // build of libavcodec lacks it.
    static std::unique_ptr<VideoDecoder> Make(std::shared_ptr<const VideoStreamDefinition> stream,
                                              std::string& warning);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // The picture of frame `frame`: the last frame at or before it that
    // decoded. Null when none did.
    const VideoPicture* Picture(int frame);

  private:
    struct Codec;
    VideoDecoder(std::shared_ptr<const VideoStreamDefinition> stream, std::unique_ptr<Codec> codec);
    void Restart();
    bool Decode(const std::vector<std::uint8_t>& data);

    std::shared_ptr<const VideoStreamDefinition> stream_;
    std::unique_ptr<Codec> codec_;
    int decodedUpTo_ = -1;  // last frame number fed to the codec
    VideoPicture picture_;
    bool havePicture_ = false;
};

}  // namespace marlin::swf::video
