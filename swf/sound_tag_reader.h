#pragma once
// Readers for the media tags: sound definitions, starts, a timeline's
// stream head and blocks, a button's sounds, and video stream definitions.
// Each reads only its tag's own bytes.
#include "swf/byte_reader.h"
#include "swf/movie.h"

namespace marlin::swf {

SoundFormat ReadSoundFormat(std::uint8_t bits);  // coding, rate, size and channels
SoundDefinition ReadDefineSound(ByteReader& in);
SoundInfo ReadSoundInfo(ByteReader& in);
StartSound ReadStartSound(ByteReader& in);   // StartSound
StartSound ReadStartSound2(ByteReader& in);  // StartSound2
// SoundStreamHead and SoundStreamHead2 share one layout; the first allows
// fewer codings, which the decoders check anyway.
void ReadSoundStreamHead(ByteReader& in, SoundStream& stream);
SoundStreamBlock ReadSoundStreamBlock(ByteReader& in, const SoundStream& stream, int frame);
ButtonSounds ReadDefineButtonSound(ByteReader& in);
// DefineVideoStream: the stream without frames (VideoFrame tags add them).
VideoStreamDefinition ReadDefineVideoStream(ByteReader& in);

}  // namespace marlin::swf
