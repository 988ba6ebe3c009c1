// Any bytes at all, as the start of a file: the reader must stay inside its
// buffers and end every decompression stream it starts. The first byte
// chooses how the rest is offered: as the file itself, or as the body of a
// zlib or LZMA file (properly compressed, so that the decoding after a
// successful decompression is reached too).
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "browse/swf_header_reader.h"
#include "tests/browse/raw_lzma.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Prefix(char first, std::size_t bodySize) {
    const auto length = static_cast<std::uint32_t>(8 + bodySize);
    return {static_cast<std::uint8_t>(first),
            'W',
            'S',
            10,
            static_cast<std::uint8_t>(length),
            static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 24)};
}

Bytes ZlibFile(const std::uint8_t* body, std::size_t size) {
    Bytes out = Prefix('C', size);
    uLongf packedSize = compressBound(size);
    Bytes packed(packedSize);
    if (compress(packed.data(), &packedSize, body, size) != Z_OK)
        return {};
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    return out;
}

Bytes LzmaFile(const std::uint8_t* body, std::size_t size) {
    const std::optional<marlin::test::RawLzma> lzma = marlin::test::EncodeRawLzma(body, size, 1);
    if (!lzma) {
        return {};
    }
    const Bytes& packed = lzma->packed;
    const auto& properties = lzma->properties;
    Bytes out = Prefix('Z', size);
    const auto packedSize = static_cast<std::uint32_t>(packed.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(packedSize >> (8 * i)));
    out.insert(out.end(), properties.begin(), properties.end());
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

void ParseStart(const Bytes& file) {
    marlin::CSwfHeaderReader reader;
    // A file is read up to the size of the read buffer.
    const std::size_t count = std::min(file.size(), marlin::CSwfHeaderReader::kReadBufferSize);
    if (reader.Parse(file.data(), count))
        (void)marlin::InfoFromRecord(reader.Record());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t* rest = data + 1;
    const std::size_t restSize = std::min<std::size_t>(size - 1, 4096);
    switch (data[0] % 3) {
        case 0:
            ParseStart(Bytes(rest, rest + restSize));
            break;
        case 1:
            ParseStart(ZlibFile(rest, restSize));
            break;
        default:
            ParseStart(LzmaFile(rest, restSize));
            break;
    }
    return 0;
}
