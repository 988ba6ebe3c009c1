#include "swf/sound/sample_decoder.h"

namespace marlin::swf::sound {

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
            out.warning = "unknown sound coding " + std::to_string(format.coding);
            break;
    }
    return out;
}

}  // namespace marlin::swf::sound
