#pragma once
// Mixes the movie's sounds at 44,100 Hz, 16-bit stereo: event sounds as
// their sound info says (in and out points, loops, envelope, stop, no
// multiple) and the streams of the timelines that play. Sounds at other
// rates are held, sample by sample: a 5,512.5 Hz sample fills 8 output
// frames, an 11,025 Hz one 4. Decoding happens once per sound, on first use.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "swf/movie.h"
#include "swf/sound/decoded_sound.h"

namespace marlin::swf::sound {

inline constexpr int kMixRate = 44100;
// Sounds heard at once; a start beyond it is dropped.
inline constexpr std::size_t kMaxVoices = 32;

class SoundMixer {
  public:
    explicit SoundMixer(std::shared_ptr<const Movie> movie);
    ~SoundMixer();

    // Starts (or with the stop flag, stops) an event sound.
    void Start(const StartSound& start);
    // The timeline `timeline`, played by the instance `owner`, entered
    // `frame`: its stream goes on when that is the frame after the one it
    // was at, and starts there afresh otherwise.
    void StreamAt(const void* owner, const Timeline& timeline, int frame);
    void StopStream(const void* owner);
    void StopAll();
    std::size_t VoiceCount() const { return voices_.size(); }

    // 0..100, applied to everything mixed after the call.
    void SetVolume(int percent);

    // Mixes the next `frames` stereo frames into `out` (interleaved L, R),
    // overwriting it. Sounds that end are dropped.
    void Mix(std::int16_t* out, std::size_t frames);

    // What could not be decoded, one line per sound.
    const std::vector<std::string>& Warnings() const { return warnings_; }

  private:
    struct Voice;
    std::shared_ptr<const DecodedSound> SoundPcm(std::uint16_t id);
    std::shared_ptr<const DecodedSound> StreamPcm(const Timeline& timeline);
    void MixVoice(Voice& voice, std::int32_t* acc, std::size_t frames);

    std::shared_ptr<const Movie> movie_;
    std::map<std::uint16_t, std::shared_ptr<const DecodedSound>> sounds_;
    std::map<const Timeline*, std::shared_ptr<const DecodedSound>> streams_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<std::int32_t> acc_;
    std::vector<std::string> warnings_;
    int volume_ = 100;
};

}  // namespace marlin::swf::sound
