/*
 * Hands decoded frames out of a packet buffer and picks a decoder for each coding.
 * PacketDecoder::Read copies from `decoded_` starting at `next_`. Once every buffered frame is
 * handed out, it clears the buffer and calls the subclass's Refill for the next packet.
 * MakeDecoder maps each SoundCoding to its factory and passes any warning the factory sets back to
 * the caller.
 */
#include "swf/sound/sample_decoder.h"

#include <algorithm>

namespace marlin::swf::sound {

std::size_t PacketDecoder::Read(StereoFrame* out, std::size_t max) {
    std::size_t n = 0;
    while (n < max) {
        if (next_ == decoded_.size()) {
            // Clearing before Refill matters: the libavcodec decoder's Refill loops while
            // `decoded_` is empty, so a stale buffer would stop it from decoding anything.
            decoded_.clear();
            next_ = 0;
            if (!Refill() || decoded_.empty()) {
                break;
            }
        }
        // Example: 1,000 frames wanted with 300 still buffered: 300 are copied now, and the loop
        // refills for the other 700.
        const std::size_t take = std::min(max - n, decoded_.size() - next_);
        std::copy_n(decoded_.begin() + static_cast<std::ptrdiff_t>(next_), take, out + n);
        next_ += take;
        n += take;
    }
    return n;
}

DecoderOutcome MakeDecoder(const SoundFormat& format, const std::uint8_t* data, std::size_t size) {
    DecoderOutcome out;
    switch (static_cast<SoundCoding>(format.coding)) {
        case SoundCoding::NativePcm:
        case SoundCoding::LittleEndianPcm:
            out.decoder = MakePcmDecoder(format, data, size);
            break;
        case SoundCoding::Adpcm:
            out.decoder = MakeAdpcmDecoder(format, data, size);
            break;
        case SoundCoding::Mp3:
            out.decoder = MakeMp3Decoder(data, size, out.warning);
            break;
        case SoundCoding::Nellymoser16k:
        case SoundCoding::Nellymoser8k:
        case SoundCoding::Nellymoser:
        case SoundCoding::Speex:
            out.decoder = MakeCodecDecoder(format, data, size, out.warning);
            break;
        default:
            // Any coding not listed leaves the decoder null, with this warning explaining why.
            out.warning = "unknown sound coding " + std::to_string(format.coding);
            break;
    }
    return out;
}

}  // namespace marlin::swf::sound
