/*
 * Mixes event sounds and timeline streams into 16-bit stereo at the mix rate. Each sound is
 * decoded whole on first use, cached by id or by timeline, and shared by the voices that play it.
 * A voice walks the decoded frames with nearest-lower resampling and counts its positions in
 * output frames. Start and StreamAt create or move voices. Mix sums every voice into a 32-bit
 * accumulator, drops the voices whose last pass has ended, then applies the volume and clamps to
 * 16 bits.
 */
#include "swf/sound/sound_mixer.h"

#include <algorithm>

namespace marlin::swf::sound {

namespace {

// Both rates are kept doubled, so a rate such as 5,512.5 Hz stays an integer.
constexpr std::uint64_t kDoubleMixRate = 2 * kMixRate;

// First output frame at or after source frame `source`.
std::uint64_t OutputPosition(std::uint64_t source, int doubleRate) {
    // This is a ceiling division. Example: a sound whose doubleRate is kMixRate (half the doubled
    // mix rate) maps source frame 3 to output frame 6.
    return (source * kDoubleMixRate + doubleRate - 1) / doubleRate;
}

// The number of output frames the whole sound spans at the mix rate.
std::uint64_t OutputLength(const DecodedSound& pcm) {
    return OutputPosition(pcm.frames.size(), pcm.doubleRate);
}

}  // namespace

// One playing sound. Event voices have a null `owner` and are matched by `soundId`; stream voices
// are matched by `owner` and follow one timeline frame by frame.
struct SoundMixer::Voice {
    std::shared_ptr<const DecodedSound> pcm;
    std::uint16_t soundId = 0;    // event sounds
    const void* owner = nullptr;  // streams: the timeline instance
    const Timeline* timeline = nullptr;
    int frame = -1;           // streams: the frame last entered
    std::uint64_t pos = 0;    // next output frame, from the sound's start
    std::uint64_t begin = 0;  // one pass runs from begin to end
    std::uint64_t end = 0;
    std::uint32_t passesLeft = 0;  // after the current one
    std::uint64_t played = 0;      // output frames since the start, loops included
    const std::vector<EnvelopePoint>* envelope = nullptr;
    std::size_t envelopeIndex = 0;  // first point after `played`
};

SoundMixer::SoundMixer(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {}
SoundMixer::~SoundMixer() = default;

// Decodes on first request. An id with no definition is cached as null too, so it is looked up
// only once.
std::shared_ptr<const DecodedSound> SoundMixer::SoundPcm(std::uint16_t id) {
    auto it = sounds_.find(id);
    if (it != sounds_.end()) {
        return it->second;
    }
    std::shared_ptr<const DecodedSound> pcm;
    if (const SoundDefinition* def = movie_->FindSound(id)) {
        auto decoded = std::make_shared<DecodedSound>(DecodeSound(*def));
        if (!decoded->warning.empty()) {
            warnings_.push_back("sound " + std::to_string(id) + ": " + decoded->warning);
        }
        pcm = std::move(decoded);
    }
    sounds_.emplace(id, pcm);
    return pcm;
}

// Keyed by the timeline's address, so a Timeline must keep its place in memory while the mixer
// holds it.
std::shared_ptr<const DecodedSound> SoundMixer::StreamPcm(const Timeline& timeline) {
    auto it = streams_.find(&timeline);
    if (it != streams_.end()) {
        return it->second;
    }
    auto decoded =
        std::make_shared<DecodedSound>(DecodeStream(timeline.stream, timeline.frames.size()));
    if (!decoded->warning.empty()) {
        warnings_.push_back("sound stream: " + decoded->warning);
    }
    streams_.emplace(&timeline, decoded);
    return decoded;
}

void SoundMixer::Start(const StartSound& start) {
    const SoundInfo& info = start.info;
    std::uint16_t id = start.soundId;
    if (!start.className.empty()) {
        // StartSound2 names the sound by the class bound to it.
        auto bound = movie_->symbolClasses.find(start.className);
        // A class name with no bound sound gives id 0, which plays nothing.
        id = bound != movie_->symbolClasses.end() ? bound->second : 0;
    }
    if (id == 0) {
        return;
    }
    auto sameSound = [id](const std::unique_ptr<Voice>& v) {
        return !v->owner && v->soundId == id;
    };
    // A stop removes every event voice of this sound; stream voices are never touched here.
    if (info.stop) {
        std::erase_if(voices_, sameSound);
        return;
    }
    // With noMultiple, a sound that is already playing is not started again. Once kMaxVoices is
    // reached, new sounds are dropped.
    if ((info.noMultiple && std::any_of(voices_.begin(), voices_.end(), sameSound)) ||
        voices_.size() >= kMaxVoices) {
        return;
    }
    std::shared_ptr<const DecodedSound> pcm = SoundPcm(id);
    if (!pcm || pcm->frames.empty()) {
        return;
    }
    const std::uint64_t length = OutputLength(*pcm);
    auto voice = std::make_unique<Voice>();
    // In and out points are clamped to the sound's length in output frames. An out point at or
    // before the in point yields no voice.
    voice->begin = info.hasInPoint ? std::min<std::uint64_t>(info.inPoint, length) : 0;
    voice->end = info.hasOutPoint ? std::min<std::uint64_t>(info.outPoint, length) : length;
    if (voice->end <= voice->begin) {
        return;
    }
    voice->pcm = std::move(pcm);
    voice->soundId = id;
    voice->pos = voice->begin;
    // `loops` counts passes: 0 or 1 plays once, and 3 leaves two more passes after the first.
    voice->passesLeft = info.loops > 1 ? info.loops - 1u : 0u;
    if (!info.envelope.empty()) {
        // Only the address is kept, so `start` must outlive the voice.
        voice->envelope = &info.envelope;
    }
    voices_.push_back(std::move(voice));
}

void SoundMixer::StreamAt(const void* owner, const Timeline& timeline, int frame) {
    if (!timeline.stream.present || frame < 0 ||
        static_cast<std::size_t>(frame) >= timeline.frames.size()) {
        return;
    }
    auto found =
        std::find_if(voices_.begin(), voices_.end(),
                     [owner](const std::unique_ptr<Voice>& v) { return v->owner == owner; });
    // Entering the next frame of the same timeline lets the voice play on. Any other frame,
    // whether a jump or a new timeline, resynchronises the voice to that frame's start.
    if (found != voices_.end() && (*found)->timeline == &timeline && frame == (*found)->frame + 1) {
        (*found)->frame = frame;
        return;
    }
    std::shared_ptr<const DecodedSound> pcm = StreamPcm(timeline);
    const std::uint64_t length = OutputLength(*pcm);
    const std::uint64_t start = OutputPosition(pcm->frameStarts[frame], pcm->doubleRate);
    // A frame that begins at or past the end of the decoded stream stops this owner's voice.
    if (start >= length) {
        if (found != voices_.end()) {
            voices_.erase(found);
        }
        return;
    }
    Voice* voice = nullptr;
    // The owner's existing voice is reused, so the voice limit only stops new streams from
    // starting.
    if (found != voices_.end()) {
        voice = found->get();
    } else {
        if (voices_.size() >= kMaxVoices) {
            return;
        }
        voices_.push_back(std::make_unique<Voice>());
        voice = voices_.back().get();
    }
    voice->pcm = std::move(pcm);
    voice->owner = owner;
    voice->timeline = &timeline;
    voice->frame = frame;
    voice->begin = start;
    voice->pos = start;
    voice->end = length;
    // A stream plays once, from the frame's start to the end of the decoded sound.
    voice->passesLeft = 0;
}

void SoundMixer::StopStream(const void* owner) {
    std::erase_if(voices_, [owner](const std::unique_ptr<Voice>& v) { return v->owner == owner; });
}

void SoundMixer::StopAll() {
    voices_.clear();
}

void SoundMixer::SetVolume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
}

// Adds up to `frames` output frames of `v` into `acc` (interleaved left, right), wrapping back to
// `begin` while passes remain, and advances `pos` and `played`. It returns early when the last
// pass ends, leaving the rest of `acc` unchanged.
void SoundMixer::MixVoice(Voice& v, std::int32_t* acc, std::size_t frames) {
    const StereoFrame* src = v.pcm->frames.data();
    const std::size_t srcCount = v.pcm->frames.size();
    const std::uint64_t rate = static_cast<std::uint64_t>(v.pcm->doubleRate);
    std::size_t i = 0;
    while (i < frames) {
        if (v.pos >= v.end) {
            if (v.passesLeft == 0) {
                return;
            }
            --v.passesLeft;
            v.pos = v.begin;
        }
        const std::size_t run =
            static_cast<std::size_t>(std::min<std::uint64_t>(frames - i, v.end - v.pos));
        // Which source frame each output frame holds, stepped without a
        // division per frame.
        std::uint64_t index = v.pos * rate / kDoubleMixRate;
        // `index` is floor(pos * rate / kDoubleMixRate) and `rest` is the remainder. Each output
        // frame adds `rate` to `rest` and carries whole source frames into `index`. At a
        // doubleRate of half kDoubleMixRate, `index` advances on every second output frame.
        std::uint64_t rest = v.pos * rate % kDoubleMixRate;
        std::int32_t* out = acc + 2 * i;
        if (!v.envelope) {
            for (std::size_t k = 0; k < run; ++k) {
                // The clamp keeps the read inside the decoded frames.
                const StereoFrame s = src[std::min<std::uint64_t>(index, srcCount - 1)];
                out[2 * k] += s.left;
                out[2 * k + 1] += s.right;
                rest += rate;
                while (rest >= kDoubleMixRate) {
                    rest -= kDoubleMixRate;
                    ++index;
                }
            }
        } else {
            const std::vector<EnvelopePoint>& env = *v.envelope;
            for (std::size_t k = 0; k < run; ++k) {
                // Envelope positions count output frames since the sound started, loops included,
                // so `envelopeIndex` never has to move back.
                const std::uint64_t t = v.played + k;
                // Afterwards `envelopeIndex` is the first point later than t, so a.position <= t <
                // b.position and `span` below is always positive.
                while (v.envelopeIndex < env.size() && env[v.envelopeIndex].position <= t) {
                    ++v.envelopeIndex;
                }
                std::int64_t left = 0;
                std::int64_t right = 0;
                // Before the first point, that point's levels hold; after the last point, the last
                // point's levels hold. Between two points, the levels are interpolated linearly.
                if (v.envelopeIndex == 0) {
                    left = env.front().left;
                    right = env.front().right;
                } else if (v.envelopeIndex == env.size()) {
                    left = env.back().left;
                    right = env.back().right;
                } else {
                    const EnvelopePoint& a = env[v.envelopeIndex - 1];
                    const EnvelopePoint& b = env[v.envelopeIndex];
                    const std::int64_t span = static_cast<std::int64_t>(b.position) - a.position;
                    const std::int64_t into = static_cast<std::int64_t>(t) - a.position;
                    // Example: levels 0 and 32768 at positions 0 and 100 give 16384 at t = 50.
                    left = a.left + (static_cast<std::int64_t>(b.left) - a.left) * into / span;
                    right = a.right + (static_cast<std::int64_t>(b.right) - a.right) * into / span;
                }
                const StereoFrame s = src[std::min<std::uint64_t>(index, srcCount - 1)];
                // A level of 32768 leaves the sample unchanged.
                out[2 * k] += static_cast<std::int32_t>(s.left * left / 32768);
                out[2 * k + 1] += static_cast<std::int32_t>(s.right * right / 32768);
                rest += rate;
                while (rest >= kDoubleMixRate) {
                    rest -= kDoubleMixRate;
                    ++index;
                }
            }
        }
        v.pos += run;
        v.played += run;
        i += run;
    }
}

void SoundMixer::Mix(std::int16_t* out, std::size_t frames) {
    if (voices_.empty()) {
        // With no voices the output is plain silence, and the accumulator is not touched.
        std::fill(out, out + frames * 2, std::int16_t{0});
        return;
    }
    // 32-bit sums keep several loud voices from wrapping before the clamp.
    acc_.assign(frames * 2, 0);
    for (auto& voice : voices_) {
        MixVoice(*voice, acc_.data(), frames);
    }
    // Voices whose last pass has ended are dropped here, after they have mixed their final frames.
    std::erase_if(voices_, [](const std::unique_ptr<Voice>& v) {
        return v->pos >= v->end && v->passesLeft == 0;
    });
    for (std::size_t i = 0; i < frames * 2; ++i) {
        // Example: two voices at 30,000 sum to 60,000 and clamp to 32,767; at volume 50 the same
        // sum becomes 30,000.
        const std::int32_t v = volume_ == 100 ? acc_[i] : acc_[i] * volume_ / 100;
        out[i] = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
    }
}

}  // namespace marlin::swf::sound
