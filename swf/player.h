#pragma once
// The SWF player as the rest of Marlin sees it: load a movie by path, play,
// stop, advance by elapsed time or frame by frame, and draw the current
// picture into a caller's buffer laid out as a bottom-up DIB.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marlin::swf {

enum class LoadStatus {
    Ok = 0,
    FileNotFound,
    ReadError,
    NotSwf,           // no FWS/CWS/ZWS signature
    DecompressError,  // damaged zlib/LZMA body
    Truncated,        // header incomplete
};

struct LoadResult {
    LoadStatus status = LoadStatus::Ok;
    int tagCode = -1;
    std::uint64_t offset = 0;
    std::string message;
    bool ok() const { return status == LoadStatus::Ok; }
};

class Player {
  public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Loads a movie; playback starts at the first frame (frame 0 is shown).
    // On failure the player holds no movie and draws an empty picture.
    LoadResult Load(const std::string& path);
    LoadResult LoadFromMemory(const std::uint8_t* data, std::size_t size);
    void Unload();
    bool HasMovie() const;

    void Play();
    void Stop();
    bool IsPlaying() const;

    int CurrentFrame() const;  // 0-based frame of the main timeline
    int FrameCount() const;
    double FrameRate() const;  // frames per second as the file gives it
    int StageWidth() const;    // pixels
    int StageHeight() const;

    // Advances by wall-clock time at the movie's frame rate (a rate of 0
    // never advances). Returns the number of frames stepped.
    int AdvanceMs(double elapsedMs);
    // Runs exactly one frame (actions included), for offline work.
    void StepFrame();
    // Jumps to a 0-based frame of the main timeline, rebuilding the display
    // list as the timeline defines it.
    void GotoFrame(int frame);

    // Draws the current picture, the stage shown whole ("show all") on the
    // background colour, into a width x height buffer of 24 or 32 bits per
    // pixel, rows bottom-up and each padded to a multiple of 4 bytes, blue
    // first (as a Windows DIB). Returns false for bad arguments.
    bool DrawInto(std::uint8_t* bits, int width, int height, int bitsPerPixel);

    // Draws the same picture into a top-down buffer of 4 bytes per pixel
    // (blue, green, red, one unused byte), the layout an encoder takes raw
    // frames in. `stride` must be DrawStride(width). False for bad arguments.
    bool DrawTopDown(std::uint8_t* bits, int width, int height, int stride);
    static int DrawStride(int width);

    // Offline sound: while on, every frame the timeline steps adds exactly its
    // share of the movie's sound (44,100 Hz, 16-bit stereo, interleaved) to a
    // queue that TakeSound empties. Off by default (live playback).
    void SetOfflineSound(bool on);
    // Moves the queued samples (interleaved L,R) to the end of `out`.
    void TakeSound(std::vector<std::int16_t>& out);
    // Live sound: the same queue, but a frame's share is added as the frame
    // is entered (and, when switched on, the share of the frame now shown),
    // so the sound of the picture just drawn is ready with it.
    void SetLiveSound(bool on);
    // Whether the movie has any sound to play: definitions or a stream.
    bool HasSound() const;
    // The movie's sound volume, 0..100 (100 by default), for all that is
    // mixed after the call.
    void SetSoundVolume(int percent);
    // The user's input. The pointer is placed in the pixels of a picture
    // drawn width x height by DrawInto (the stage shown whole, centred);
    // buttons change state and the scripts the input sets off run at once.
    // Key codes are those scripts see (Key.getCode), with the character's
    // code (Key.getAscii) when the key types one.
    void PointerMove(double x, double y, int width, int height);
    void PointerButton(bool down);
    void KeyInput(int keyCode, int ascii, bool down);

    // The date the movie's scripts see at its start, in ms since 1970 (UTC);
    // set before Load. A fixed date by default, so that a movie plays the
    // same in every run; players that must agree get the same value.
    void SetClockOrigin(double msSince1970);

    // What the movie's trace actions print, one call per line; set before
    // Load to see the first frame's output too.
    void SetTraceSink(std::function<void(const std::string&)> sink);
    // The movie asked to quit (fscommand "quit").
    bool QuitRequested() const;
    // Script limits the movie hit (a frame's scripts ran too long, calls
    // nested too deep, data grew too large); playback went on after each.
    std::vector<std::string> ScriptProblems() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Bytes of one DIB row: width * bitsPerPixel / 8, padded to 4.
inline int DibStride(int width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

}  // namespace marlin::swf
