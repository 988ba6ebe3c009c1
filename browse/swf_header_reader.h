#pragma once
// Reads the four numbers every SWF consumer needs (stage size, frame rate,
// frame count) from the first bytes of a file. The cost per file is bounded:
// one read of at most 512 bytes and at most 32 bytes decompressed, whatever
// the file's size, so that a folder listing stays fast. The movie itself is
// never validated.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace marlin {

// The header fields as read from the file.
struct SwfHeaderRecord {
    std::array<std::uint8_t, 4> signatureAndVersion{};  // first 4 bytes as stored
    std::uint32_t fileLength = 0;                       // FileLength as stored
    std::int32_t xMin = 0;                              // twips
    std::int32_t xMax = 0;
    std::int32_t yMin = 0;
    std::int32_t yMax = 0;
    float frameRate = 0.0f;  // frames per second
    std::uint16_t frameCount = 0;
};

struct StageSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// What callers show: pixels and whole frames per second; all 0 for a file
// whose header cannot be read.
struct SwfHeaderInfo {
    StageSize size;
    std::int32_t fps = 0;
    std::int32_t frames = 0;
};

class CSwfHeaderReader {
  public:
    static constexpr std::size_t kReadBufferSize = 512;
    static constexpr std::size_t kWorkBufferSize = 4096;
    static constexpr std::size_t kMinimumFileSize = 22;
    static constexpr std::size_t kMaxInflatedBytes = 32;

    CSwfHeaderReader();
    ~CSwfHeaderReader();
    CSwfHeaderReader(const CSwfHeaderReader&) = delete;
    CSwfHeaderReader& operator=(const CSwfHeaderReader&) = delete;

    // Reads and parses the file. On true the whole record is copied to
    // record (also when the body could not be decoded: the fields not
    // reached stay 0); on false record is left untouched.
    bool Read(const std::string& path, SwfHeaderRecord& record);

    // Parses count bytes that start at the file's first byte.
    bool Parse(const std::uint8_t* bytes, std::size_t count);

    const SwfHeaderRecord& Record() const { return record_; }

    // What the last Read took from the file: bytes and read calls.
    std::size_t BytesReadFromFile() const { return bytesReadFromFile_; }
    int ReadCallsOnFile() const { return readCallsOnFile_; }

    // Bit-level readers over the work buffer; each advances the position.
    std::uint32_t ReadBits(int count);
    std::int32_t ReadSignedBits(int count);
    void AlignToByte();
    std::uint16_t ReadUInt16();
    float ReadFixed8_8();

  private:
    bool InflateZlibBody(const std::uint8_t* body, std::size_t bodySize);
    bool DecodeLzmaBody(const std::uint8_t* body, std::size_t bodySize);
    std::uint8_t WorkByte(std::size_t index) const;

    std::int32_t bitPosition_ = 0;
    SwfHeaderRecord record_{};
    std::unique_ptr<std::uint8_t[]> readBuffer_;
    std::unique_ptr<std::uint8_t[]> workBuffer_;
    std::size_t bytesReadFromFile_ = 0;
    int readCallsOnFile_ = 0;
};

// Always returns 0. Each call builds its own reader: nothing is cached and
// calls from different threads do not interfere.
int GetSwfInfo(std::string path, StageSize& size, int& fps, int& frames);

// The same numbers as one value.
SwfHeaderInfo GetSwfInfo(const std::string& path);

// The conversion from the header record: width = xMax / 20 and height =
// yMax / 20 truncating toward zero (xMin and yMin are not subtracted), fps
// the whole-frames part of the rate.
SwfHeaderInfo InfoFromRecord(const SwfHeaderRecord& record);

}  // namespace marlin
