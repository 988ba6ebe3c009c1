/*
 * Reads the SWF file header: the signature and version, the declared length, then the stage
 * rectangle, frame rate and frame count from the body. Read opens and checks the file and fills
 * readBuffer_, and Parse copies or decompresses the start of the body (zlib for 'C', LZMA for 'Z')
 * into workBuffer_. The fields are then taken with a bit cursor, bitPosition_, that reads bits
 * most-significant first. InfoFromRecord turns the record into pixels and integers, and GetSwfInfo
 * uses a fresh reader for each call.
 */
#include "browse/swf_header_reader.h"

#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace marlin {
namespace {

constexpr std::uint8_t kZlibSignature = 0x43;  // 'C'
constexpr std::uint8_t kLzmaSignature = 0x5A;  // 'Z'
constexpr std::size_t kBodyOffset = 8;
// An LZMA body starts with its compressed length (4 bytes) and the 5 bytes
// of LZMA properties; the raw LZMA data follows.
constexpr std::size_t kLzmaPropertiesOffset = 12;
constexpr std::size_t kLzmaPropertiesSize = 5;
constexpr std::size_t kLzmaDataOffset = kLzmaPropertiesOffset + kLzmaPropertiesSize;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
    // Byte 0 is least significant: 00 10 00 00 gives 0x1000 (4096).
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// Closes the descriptor on every way out of Read.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    // A failed open leaves a negative descriptor, which is not closed.
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

CSwfHeaderReader::CSwfHeaderReader()
    : readBuffer_(new std::uint8_t[kReadBufferSize]()),
      workBuffer_(new std::uint8_t[kWorkBufferSize]()) {}

CSwfHeaderReader::~CSwfHeaderReader() = default;

bool CSwfHeaderReader::Read(const std::string& path, SwfHeaderRecord& record) {
    // The counters are reset first, so they also describe calls that fail early.
    bytesReadFromFile_ = 0;
    readCallsOnFile_ = 0;
    if (path.empty())
        return false;
    // Non-blocking so that a FIFO given a SWF name cannot hang the caller;
    // anything but a regular file is refused below.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        return false;
    struct stat status {};
    // Requires a regular file; directories, FIFOs and devices are refused.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // The header needs at least kMinimumFileSize bytes, so shorter files are refused before any
    // read.
    if (status.st_size < static_cast<off_t>(kMinimumFileSize))
        return false;

    // Only the start of the file is read, and never more than the buffer holds.
    const std::size_t wanted =
        std::min<std::size_t>(static_cast<std::size_t>(status.st_size), kReadBufferSize);
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(file.get(), readBuffer_.get() + got, wanted - got);
        ++readCallsOnFile_;
        // An interrupted read is retried. A zero or an error ends the loop, which with O_NONBLOCK
        // includes EAGAIN.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytesReadFromFile_ = got;
    // A file that shrank since fstat can still fall short here.
    if (got < kMinimumFileSize)
        return false;

    // Parse's result is not checked: once enough bytes were read, Read reports success with
    // whatever Parse left in record_.
    Parse(readBuffer_.get(), got);
    record = record_;
    return true;
}

bool CSwfHeaderReader::Parse(const std::uint8_t* bytes, std::size_t count) {
    if (bytes == nullptr || count < kMinimumFileSize)
        return false;
    // The record is cleared so that no field keeps an earlier file's value.
    record_ = SwfHeaderRecord{};
    std::memcpy(record_.signatureAndVersion.data(), bytes, 4);
    record_.fileLength = LittleEndian32(bytes + 4);
    // Whatever the body yields, the fields are decoded from known zeros
    // beyond it, never from an earlier file's bytes.
    std::memset(workBuffer_.get(), 0, kWorkBufferSize);

    if (bytes[0] == kZlibSignature) {
        if (!InflateZlibBody(bytes + kBodyOffset, count - kBodyOffset))
            return false;
    } else if (bytes[0] == kLzmaSignature) {
        if (!DecodeLzmaBody(bytes, count))
            return false;
    } else {
        // Uncompressed bodies are copied up to the declared length, the bytes read and the buffer
        // size. With 30 bytes read and a declared length of 1000, 22 body bytes are copied.
        const std::size_t declared = std::min<std::size_t>(record_.fileLength, kWorkBufferSize);
        const std::size_t end = std::min(count, declared);
        if (end > kBodyOffset)
            std::memcpy(workBuffer_.get(), bytes + kBodyOffset, end - kBodyOffset);
    }

    bitPosition_ = 0;
    // A RECT starts with a 5-bit field width, so each coordinate takes 0 to 31 bits.
    const int nbits = static_cast<int>(ReadBits(5));
    record_.xMin = ReadSignedBits(nbits);
    record_.xMax = ReadSignedBits(nbits);
    record_.yMin = ReadSignedBits(nbits);
    record_.yMax = ReadSignedBits(nbits);
    record_.frameRate = ReadFixed8_8();
    record_.frameCount = ReadUInt16();
    return true;
}

// One inflate call for at most 32 output bytes: enough for the longest
// rectangle (17 bytes) plus rate and count.
bool CSwfHeaderReader::InflateZlibBody(const std::uint8_t* body, std::size_t bodySize) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    // zlib's input pointer is non-const, but inflate only reads from it.
    stream.next_in = const_cast<Bytef*>(body);
    stream.avail_in = static_cast<uInt>(bodySize);
    stream.next_out = workBuffer_.get();
    stream.avail_out = static_cast<uInt>(kMaxInflatedBytes);
    // Z_SYNC_FLUSH makes one call hand out what it can decode, even from a truncated body.
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    inflateEnd(&stream);
    return result == Z_OK || result == Z_STREAM_END;
}

// "ZWS" files keep their body as raw LZMA data after a 5-byte properties
// block. Only the first 32 output bytes are wanted, and no match in them can
// reach further back than 32 bytes, so the smallest dictionary serves: a
// file that declares a huge dictionary cannot make us allocate it.
bool CSwfHeaderReader::DecodeLzmaBody(const std::uint8_t* bytes, std::size_t count) {
    if (count <= kLzmaDataOffset)
        return false;
    lzma_options_lzma* options = nullptr;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, bytes + kLzmaPropertiesOffset,
                               kLzmaPropertiesSize) != LZMA_OK)
        return false;
    options = static_cast<lzma_options_lzma*>(filters[0].options);
    // This overrides whatever dictionary size the file's properties declared.
    options->dict_size = LZMA_DICT_SIZE_MIN;

    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&stream, filters);
    // The properties block decoded above is freed right after the decoder is set up, whether or
    // not that succeeded.
    std::free(options);
    if (init != LZMA_OK) {
        lzma_end(&stream);
        return false;
    }
    stream.next_in = bytes + kLzmaDataOffset;
    stream.avail_in = count - kLzmaDataOffset;
    stream.next_out = workBuffer_.get();
    stream.avail_out = kMaxInflatedBytes;
    const lzma_ret result = lzma_code(&stream, LZMA_RUN);
    lzma_end(&stream);
    return result == LZMA_OK || result == LZMA_STREAM_END;
}

std::uint8_t CSwfHeaderReader::WorkByte(std::size_t index) const {
    // Reads past the buffer give 0, so even an oversized field width decodes to zeros instead of
    // reading out of bounds.
    return index < kWorkBufferSize ? workBuffer_[index] : 0;
}

std::uint32_t CSwfHeaderReader::ReadBits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const auto position = static_cast<std::size_t>(bitPosition_);
        const std::uint8_t byte = WorkByte(position / 8);
        // Bit 0 of the stream is the high bit of byte 0; position 10 is bit 5 from the right in
        // byte 1.
        const unsigned bit = (byte >> (7 - position % 8)) & 1u;
        value = (value << 1) | bit;
        ++bitPosition_;
    }
    return value;
}

std::int32_t CSwfHeaderReader::ReadSignedBits(int count) {
    std::uint32_t value = ReadBits(count);
    // Sign extension: 3 bits 101 (5) have the top bit set, so the upper bits are filled and the
    // value becomes -3. A count of 0 gives 0, and a count of 32 needs no extension.
    if (count > 0 && count < 32 && (value >> (count - 1)) & 1u)
        value |= ~((1u << count) - 1u);
    return static_cast<std::int32_t>(value);
}

void CSwfHeaderReader::AlignToByte() {
    // The cursor rounds up to the next multiple of 8: 45 becomes 48, and 48 stays.
    bitPosition_ = (bitPosition_ + 7) / 8 * 8;
}

std::uint16_t CSwfHeaderReader::ReadUInt16() {
    AlignToByte();
    const auto index = static_cast<std::size_t>(bitPosition_ / 8);
    // Little-endian: bytes 0x80 0x0C give 0x0C80.
    const auto value = static_cast<std::uint16_t>(WorkByte(index) | WorkByte(index + 1) << 8);
    bitPosition_ += 16;
    return value;
}

float CSwfHeaderReader::ReadFixed8_8() {
    const std::uint16_t raw = ReadUInt16();
    // 8.8 fixed point: 0x0C80 gives 12 + 128/256 = 12.5, and 0x1800 gives 24.0.
    return static_cast<float>(raw >> 8) + static_cast<float>(raw & 0xFF) / 256.0f;
}

SwfHeaderInfo InfoFromRecord(const SwfHeaderRecord& record) {
    SwfHeaderInfo info;
    // SWF coordinates are in twips (1/20 pixel), so xMax 11000 gives 550. xMin and yMin are not
    // subtracted.
    info.size.width = record.xMax / 20;
    info.size.height = record.yMax / 20;
    // The cast truncates, so 12.5 frames per second becomes 12.
    info.fps = static_cast<std::int32_t>(record.frameRate);
    info.frames = record.frameCount;
    return info;
}

SwfHeaderInfo GetSwfInfo(const std::string& path) {
    CSwfHeaderReader reader;
    SwfHeaderRecord record;
    // Any failure of Read gives a default SwfHeaderInfo, not an error.
    if (!reader.Read(path, record))
        return {};
    return InfoFromRecord(record);
}

int GetSwfInfo(std::string path, StageSize& size, int& fps, int& frames) {
    const SwfHeaderInfo info = GetSwfInfo(path);
    size = info.size;
    fps = info.fps;
    frames = info.frames;
    // Returns 0 whether or not the header could be read; a failure shows up only as the default
    // numbers.
    return 0;
}

}  // namespace marlin
