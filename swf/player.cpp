/*
 * Implements Player by keeping one parsed movie in Impl, together with the timeline runner that
 * steps it, the sound layer that follows the runner, and a cairo renderer. Load, LoadFromMemory
 * and Unload all go through Impl::Take, which clears the previous movie before it builds a new
 * runner and sound layer, so a failed parse leaves no runner behind. Most public methods do
 * nothing, or return zero, false or empty, when there is no runner or movie. Time moves on through
 * Impl::Tick, which places the runner's step between sound calls. Drawing renders the runner's
 * stage either into a cached surface that is then copied out as a DIB, or straight into the
 * caller's buffer.
 */
#include "swf/player.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "swf/parser.h"
#include "swf/player_sound.h"
#include "swf/render/cairo_renderer.h"
#include "swf/timeline_runner.h"

namespace marlin::swf {

namespace {

// A caller asking for more than this is mistaken, not ambitious.
constexpr int kMaxDrawSide = 16384;
// After a long stall the player catches up at most this many frames; the
// rest of the time is dropped rather than replayed.
constexpr int kMaxCatchUpFrames = 1000;

}  // namespace

struct Player::Impl {
    std::shared_ptr<const Movie> movie;
    std::unique_ptr<TimelineRunner> runner;
    std::unique_ptr<PlayerSound> sound;
    // These sound settings live here, not only in PlayerSound, so that Take can apply them again
    // to the sound layer of each new movie.
    bool offlineSound = false;
    bool liveSound = false;
    int soundVolume = 100;
    // Time gathered toward the next frame, below one frame length between calls; a load sets it
    // back to 0.
    double pendingMs = 0;
    std::function<void(const std::string&)> traceSink;
    // Read only when Take builds a runner, so a change takes effect at the next load.
    double clockOriginMs = avm1::kFixedClockOriginMs;
    CairoRenderer renderer;
    // Owned by Impl and reused by DrawInto for as long as the requested size stays the same.
    cairo_surface_t* surface = nullptr;

    ~Impl() { DropSurface(); }

    void DropSurface() {
        if (surface) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
    }

    // Keeps the cached surface when width and height match and replaces it otherwise. If cairo
    // cannot create it, the failed surface is destroyed and null is returned, so callers see a
    // failure rather than a surface in an error state.
    cairo_surface_t* SurfaceOfSize(int width, int height) {
        if (surface && (cairo_image_surface_get_width(surface) != width ||
                        cairo_image_surface_get_height(surface) != height)) {
            DropSurface();
        }
        if (!surface) {
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
                DropSurface();
            }
        }
        return surface;
    }

    // Every piece is cleared before the result is checked, so a failed load leaves the player with
    // no movie, no runner and no pending time.
    LoadResult Take(ParseOutcome outcome) {
        movie.reset();
        sound.reset();
        runner.reset();
        pendingMs = 0;
        renderer.Reset();
        if (!outcome.result.ok()) {
            return outcome.result;
        }
        movie = std::move(outcome.movie);
        runner = std::make_unique<TimelineRunner>(movie, traceSink, avm1::Limits{}, clockOriginMs);
        sound = std::make_unique<PlayerSound>(movie);
        sound->SetOffline(offlineSound);
        sound->Mixer().SetVolume(soundVolume);
        // The new runner's cues reach the mixer before live sound is switched on, because
        // SetLive(true) mixes the share of the frame now shown at once.
        sound->Follow(*runner);
        sound->SetLive(liveSound);
        return outcome.result;
    }

    // One movie frame: the frame shown until now ends (its sound share
    // with it), the timeline moves on and its sounds start.
    void Tick() {
        // The order matters. FrameEnds mixes the offline share of the frame just shown while its
        // sounds still stand, and FrameEntered runs after Follow so that the live share includes
        // the sounds the new frame started.
        sound->FrameEnds();
        runner->Tick();
        sound->Follow(*runner);
        sound->FrameEntered();
    }

    // Scripts that input ran may have started sounds or moved timelines.
    void FollowInput() { sound->Follow(*runner); }
};

Player::Player() : impl_(std::make_unique<Impl>()) {}
Player::~Player() = default;

LoadResult Player::Load(const std::string& path) {
    return impl_->Take(ParseMovieFile(path));
}

// A null pointer is read as empty input, and the parser is handed the address of a static byte so
// it never gets null.
LoadResult Player::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
    if (!data) {
        size = 0;
    }
    static const std::uint8_t kNothing = 0;
    return impl_->Take(ParseMovie(data ? data : &kNothing, size));
}

void Player::Unload() {
    // The NotSwf status only makes ok() false, so that Take runs its full teardown; the result is
    // thrown away.
    ParseOutcome nothing;
    nothing.result.status = LoadStatus::NotSwf;
    impl_->Take(std::move(nothing));
}

bool Player::HasMovie() const {
    return impl_->runner != nullptr;
}

void Player::Play() {
    if (impl_->runner) {
        impl_->runner->SetPlaying(true);
    }
}

void Player::Stop() {
    if (impl_->runner) {
        impl_->runner->SetPlaying(false);
    }
}

bool Player::IsPlaying() const {
    return impl_->runner && impl_->runner->IsPlaying();
}

int Player::CurrentFrame() const {
    return impl_->runner ? impl_->runner->CurrentFrame() : 0;
}

int Player::FrameCount() const {
    return impl_->runner ? impl_->runner->FrameCount() : 0;
}

double Player::FrameRate() const {
    return impl_->movie ? impl_->movie->frameRate : 0;
}

int Player::StageWidth() const {
    if (!impl_->movie) {
        return 0;
    }
    const Rect& r = impl_->movie->frameSize;
    // frameSize is in twips, 20 to a pixel, and is widened to 64 bits before subtracting. Example:
    // xMin 0 and xMax 11000 give 550 pixels.
    return static_cast<int>((static_cast<std::int64_t>(r.xMax) - r.xMin) / 20);
}

int Player::StageHeight() const {
    if (!impl_->movie) {
        return 0;
    }
    const Rect& r = impl_->movie->frameSize;
    return static_cast<int>((static_cast<std::int64_t>(r.yMax) - r.yMin) / 20);
}

int Player::AdvanceMs(double elapsedMs) {
    const double rate = FrameRate();
    // Writing the test as !(x > 0) also turns away NaN rates and NaN elapsed times.
    if (!impl_->runner || !(rate > 0) || !(elapsedMs > 0) || !std::isfinite(elapsedMs)) {
        return 0;
    }
    const double frameMs = 1000.0 / rate;
    impl_->pendingMs += elapsedMs;
    int stepped = 0;
    // Example: at 24 fps one frame is about 41.67 ms, so 100 ms steps two frames and carries about
    // 16.67 ms forward.
    while (impl_->pendingMs >= frameMs && stepped < kMaxCatchUpFrames) {
        impl_->pendingMs -= frameMs;
        impl_->Tick();
        ++stepped;
    }
    if (stepped == kMaxCatchUpFrames) {
        // Once the cap is hit, the backlog is dropped and only the part of a frame is kept.
        // Example: at 25 fps (40 ms a frame), 41,010 ms steps 1000 frames, leaves 1010 ms pending,
        // and fmod reduces that to 10 ms.
        impl_->pendingMs = std::fmod(impl_->pendingMs, frameMs);
    }
    return stepped;
}

void Player::StepFrame() {
    if (impl_->runner) {
        impl_->Tick();
    }
}

void Player::GotoFrame(int frame) {
    if (impl_->runner) {
        impl_->runner->GotoFrame(frame);
        // Follow passes on the sounds and stream positions of the frame jumped to.
        impl_->sound->Follow(*impl_->runner);
    }
}

void Player::PointerMove(double x, double y, int width, int height) {
    if (!impl_->runner || width <= 0 || height <= 0) {
        return;
    }
    // The inverse of the "show all" placement the renderer draws with.
    const Rect& frame = impl_->movie->frameSize;
    // Example: a 550x400 stage drawn at 1100x1000 gives scale min(2, 2.5) = 2 and offsets 0 and
    // 100. Pixel (200, 300) then maps to stage point (100, 100), which is 2000 twips past xMin and
    // past yMin.
    const double stageW = (static_cast<double>(frame.xMax) - frame.xMin) / 20.0;
    const double stageH = (static_cast<double>(frame.yMax) - frame.yMin) / 20.0;
    const double scale = stageW > 0 && stageH > 0 ? std::min(width / stageW, height / stageH) : 0;
    // A stage with no area gives scale 0, and the move is ignored rather than divided by zero.
    if (!(scale > 0)) {
        return;
    }
    const double offsetX = (width - stageW * scale) / 2.0;
    const double offsetY = (height - stageH * scale) / 2.0;
    impl_->runner->PointerMove((x - offsetX) / scale * 20.0 + frame.xMin,
                               (y - offsetY) / scale * 20.0 + frame.yMin);
    impl_->FollowInput();
}

void Player::PointerButton(bool down) {
    if (impl_->runner) {
        impl_->runner->PointerButton(down);
        impl_->FollowInput();
    }
}

void Player::KeyInput(int keyCode, int ascii, bool down) {
    if (impl_->runner) {
        impl_->runner->KeyEvent(keyCode, ascii, down);
        impl_->FollowInput();
    }
}

bool Player::DrawInto(std::uint8_t* bits, int width, int height, int bitsPerPixel) {
    if (!bits || width <= 0 || height <= 0 || width > kMaxDrawSide || height > kMaxDrawSide ||
        (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        return false;
    }
    if (!impl_->runner) {
        // No movie: an empty picture.
        std::memset(bits, 0, static_cast<std::size_t>(DibStride(width, bitsPerPixel)) * height);
        return true;
    }
    cairo_surface_t* surface = impl_->SurfaceOfSize(width, height);
    if (!surface) {
        return false;
    }
    impl_->renderer.RenderFrame(*impl_->movie, impl_->runner->Stage(), impl_->movie->background,
                                surface, impl_->runner->StageDrawing(),
                                impl_->runner->FocusRingShape());
    // Flushed so that pending drawing is written to the pixel data before it is copied out.
    cairo_surface_flush(surface);
    CopySurfaceToDib(surface, bits, bitsPerPixel);
    return true;
}

int Player::DrawStride(int width) {
    // Cairo's own RGB24 stride, so DrawTopDown can wrap the caller's buffer as a surface without
    // copying.
    return cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
}

bool Player::DrawTopDown(std::uint8_t* bits, int width, int height, int stride) {
    if (!bits || width <= 0 || height <= 0 || width > kMaxDrawSide || height > kMaxDrawSide ||
        stride != DrawStride(width)) {
        return false;
    }
    if (!impl_->runner) {
        std::memset(bits, 0, static_cast<std::size_t>(stride) * height);
        return true;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_RGB24, width, height, stride);
    const bool made = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (made) {
        impl_->renderer.RenderFrame(*impl_->movie, impl_->runner->Stage(), impl_->movie->background,
                                    surface, impl_->runner->StageDrawing(),
                                    impl_->runner->FocusRingShape());
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
    return made;
}

void Player::SetOfflineSound(bool on) {
    impl_->offlineSound = on;
    if (impl_->sound) {
        impl_->sound->SetOffline(on);
    }
}

void Player::SetLiveSound(bool on) {
    impl_->liveSound = on;
    if (impl_->sound) {
        impl_->sound->SetLive(on);
    }
}

bool Player::HasSound() const {
    const Movie* movie = impl_->movie.get();
    if (!movie) {
        return false;
    }
    // Sounds are looked for in three places, in this order: the movie's sound definitions, a
    // stream on the main timeline, and then the stream of any sprite in the dictionary.
    if (!movie->sounds.empty() || movie->timeline.stream.present) {
        return true;
    }
    for (const auto& [id, character] : movie->dictionary) {
        const auto* sprite = std::get_if<SpriteDefinition>(character.get());
        if (sprite && sprite->timeline.stream.present) {
            return true;
        }
    }
    return false;
}

void Player::SetSoundVolume(int percent) {
    impl_->soundVolume = percent;
    if (impl_->sound) {
        impl_->sound->Mixer().SetVolume(percent);
    }
}

void Player::TakeSound(std::vector<std::int16_t>& out) {
    if (impl_->sound) {
        impl_->sound->Take(out);
    }
}

void Player::SetClockOrigin(double msSince1970) {
    impl_->clockOriginMs = msSince1970;
}

void Player::SetTraceSink(std::function<void(const std::string&)> sink) {
    // A copy is kept for runners built by later loads, and the original is moved into the current
    // runner.
    impl_->traceSink = sink;
    if (impl_->runner) {
        impl_->runner->SetTraceSink(std::move(sink));
    }
}

bool Player::QuitRequested() const {
    return impl_->runner && impl_->runner->QuitRequested();
}

std::vector<std::string> Player::ScriptProblems() const {
    return impl_->runner ? impl_->runner->ScriptProblems() : std::vector<std::string>{};
}

}  // namespace marlin::swf
