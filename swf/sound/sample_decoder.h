#pragma once
// Decoders of the movie's sound data. A decoder is an iterator of stereo
// sample frames at the sound's own rate; the mixer never knows the coding.
// Damaged data ends the sound early, it never faults.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/sound_model.h"

namespace marlin::swf::sound {

struct StereoFrame {
    std::int16_t left = 0;
    std::int16_t right = 0;
};

class SampleDecoder {
  public:
    virtual ~SampleDecoder() = default;
    // Twice the rate in Hz of the frames it yields (5,512.5 Hz is 11025).
    virtual int DoubleRate() const = 0;
    // Writes up to `max` further frames to `out`; fewer only at the end.
    virtual std::size_t Read(StereoFrame* out, std::size_t max) = 0;
};

// A decoder whose codec yields frames a packet at a time: Refill puts the
// next packet's frames in `decoded_`, Read hands them out.
class PacketDecoder : public SampleDecoder {
  public:
    std::size_t Read(StereoFrame* out, std::size_t max) override;

  protected:
    // Replaces `decoded_` with the next packet's frames (at least one);
    // false at the end of the data.
    virtual bool Refill() = 0;
    std::vector<StereoFrame> decoded_;

  private:
    std::size_t next_ = 0;  // first frame of `decoded_` not yet handed out
};

struct DecoderOutcome {
    std::unique_ptr<SampleDecoder> decoder;  // null when the coding cannot be decoded here
    std::string warning;                     // why not
};

// A decoder over `size` bytes at `data`, which must outlive it.
DecoderOutcome MakeDecoder(const SoundFormat& format, const std::uint8_t* data, std::size_t size);

// The decoders behind MakeDecoder, one per coding family.
std::unique_ptr<SampleDecoder> MakePcmDecoder(const SoundFormat& format, const std::uint8_t* data,
                                              std::size_t size);
std::unique_ptr<SampleDecoder> MakeAdpcmDecoder(const SoundFormat& format, const std::uint8_t* data,
                                                std::size_t size);
std::unique_ptr<SampleDecoder> MakeMp3Decoder(const std::uint8_t* data, std::size_t size,
                                              std::string& warning);
// Nellymoser and Speex through libavcodec.
std::unique_ptr<SampleDecoder> MakeCodecDecoder(const SoundFormat& format, const std::uint8_t* data,
                                                std::size_t size, std::string& warning);

}  // namespace marlin::swf::sound
