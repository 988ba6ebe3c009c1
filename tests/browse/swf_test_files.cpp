/*
 * Builds SWF test files in memory and writes them to disk. EncodeHeaderFields packs Nbits and the
 * four rectangle values through BitWriter, most significant bit first, then appends the rate and
 * frame count bytes. Body adds filler after them, and each Make function puts an 8-byte start
 * (first letter, 'W', 'S', version 10, little-endian length) before a plain, zlib or LZMA body.
 * For all three, the length field is 8 plus the uncompressed body size. WriteFile and TempFolder
 * put the bytes into a fresh temporary folder, which is removed afterwards.
 */
#include "tests/browse/swf_test_files.h"

#include <lzma.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "tests/browse/raw_lzma.h"

namespace marlin::test {
namespace {

class BitWriter {
  public:
    // Writes the low count bits of value, highest first. Each byte is filled from its top bit, and
    // a zeroed byte is opened every 8 bits. A negative value cast to unsigned gives its
    // two's-complement bits, so -1 in 3 bits is 111. A last partial byte stays zero-padded.
    void Put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (bitCount_ % 8 == 0)
                bytes_.push_back(0);
            if ((value >> i) & 1u)
                bytes_.back() |= static_cast<std::uint8_t>(0x80u >> (bitCount_ % 8));
            ++bitCount_;
        }
    }
    Bytes Take() { return std::move(bytes_); }

  private:
    Bytes bytes_;
    int bitCount_ = 0;
};

// Low byte first: 21 becomes 0x15 0x00 0x00 0x00.
void PutLe32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes Body(const SwfFields& fields, std::size_t padding) {
    Bytes body = EncodeHeaderFields(fields);
    // The filler runs 3, 10, 17, ... and wraps at 256, so its bytes are not all equal.
    for (std::size_t i = 0; i < padding; ++i)
        body.push_back(static_cast<std::uint8_t>(i * 7 + 3));
    return body;
}

Bytes FileStart(char first, std::uint32_t fileLength) {
    Bytes out = {static_cast<std::uint8_t>(first), 'W', 'S', 10};
    PutLe32(out, fileLength);
    return out;
}

}  // namespace

Bytes EncodeHeaderFields(const SwfFields& fields) {
    BitWriter bits;
    // Nbits gets 5 bits, so only 0 to 31 fit, and values wider than nbits lose their high bits.
    // With the default 15 the rectangle is 65 bits, 9 bytes, and the whole result is 13 bytes.
    bits.Put(static_cast<std::uint32_t>(fields.nbits), 5);
    for (std::int32_t v : {fields.xMin, fields.xMax, fields.yMin, fields.yMax})
        bits.Put(static_cast<std::uint32_t>(v), fields.nbits);
    Bytes out = bits.Take();
    out.push_back(fields.rateFraction);
    out.push_back(fields.rateWhole);
    out.push_back(static_cast<std::uint8_t>(fields.frameCount & 0xFF));
    out.push_back(static_cast<std::uint8_t>(fields.frameCount >> 8));
    return out;
}

Bytes MakePlainSwf(const SwfFields& fields, std::size_t padding, char first) {
    const Bytes body = Body(fields, padding);
    Bytes out = FileStart(first, static_cast<std::uint32_t>(8 + body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes MakeZlibSwf(const SwfFields& fields, std::size_t padding) {
    const Bytes body = Body(fields, padding);
    // compressBound gives the worst-case size. compress writes the real size back into size, which
    // then trims the buffer.
    uLongf size = compressBound(body.size());
    Bytes packed(size);
    if (compress(packed.data(), &size, body.data(), body.size()) != Z_OK)
        throw std::runtime_error("compress");
    packed.resize(size);
    Bytes out = FileStart('C', static_cast<std::uint32_t>(8 + body.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

Bytes MakeLzmaSwf(const SwfFields& fields, std::size_t padding) {
    const Bytes body = Body(fields, padding);
    const std::optional<RawLzma> lzma = EncodeRawLzma(body.data(), body.size(), 6);
    if (!lzma) {
        throw std::runtime_error("lzma encode");
    }
    const Bytes& packed = lzma->packed;

    // After the usual 8 bytes come the packed length, the encoder's properties and the packed
    // data.
    Bytes out = FileStart('Z', static_cast<std::uint32_t>(8 + body.size()));
    PutLe32(out, static_cast<std::uint32_t>(packed.size()));
    out.insert(out.end(), lzma->properties.begin(), lzma->properties.end());
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed through the write as well, so this one check covers
    // both.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "marlin-browse-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which is why the string must be writable.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace marlin::test
