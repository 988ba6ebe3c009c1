#pragma once
// Helpers for the recording tests: temporary folders, running the real
// ffprobe/ffmpeg on a file, and DIB pictures to feed the writers.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace marlin::test {

// A fresh folder under the system temporary folder, removed on destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Runs a shell command and returns what it printed on stdout.
std::string RunAndRead(const std::string& command);

// ffprobe's value of one stream entry (codec_name, r_frame_rate, nb_frames, ...).
std::string ProbeStream(const std::string& file, const std::string& entry);

// The key-frame flags of every video frame, in order.
std::vector<bool> ProbeKeyFrames(const std::string& file);

// Decodes video frame `index` with ffmpeg into top-down BGR24 rows.
std::vector<std::uint8_t> DecodeFrameBgr24(const std::string& file, int index);

// A bottom-up DIB picture of smooth gradients, different in every corner,
// so a flip or channel swap shows at once; `shift` moves the pattern.
std::vector<std::uint8_t> GradientDib(int width, int height, int bitsPerPixel, int shift = 0);

// Mean absolute difference per channel between a bottom-up DIB and top-down BGR24 rows.
double MeanDifference(const std::vector<std::uint8_t>& dib, int bitsPerPixel,
                      const std::vector<std::uint8_t>& topDownBgr, int width, int height);

std::vector<std::uint8_t> ReadFileBytes(const std::string& file);

// The little-endian 32-bit number at a byte offset (a RIFF size field).
std::uint32_t Le32At(const std::vector<std::uint8_t>& bytes, std::size_t at);

}  // namespace marlin::test
