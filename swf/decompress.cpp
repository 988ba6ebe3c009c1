#include "swf/decompress.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace marlin::swf {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// The first allocation trusts the header only this far.
constexpr std::size_t kInitialTrust = 1 << 20;

std::size_t InitialCapacity(std::uint64_t expected, std::size_t limit) {
    return static_cast<std::size_t>(
        std::min<std::uint64_t>({expected, kInitialTrust, static_cast<std::uint64_t>(limit)}));
}

// Room for the decoder's next output: when the buffer is full it grows by
// at least one chunk, doubling as the data grows, up to `limit`; false
// (and the result marked truncated) when the limit is reached.
bool MakeRoom(Inflated& result, std::size_t used, std::size_t limit) {
    std::vector<std::uint8_t>& out = result.bytes;
    if (used < out.size()) {
        return true;
    }
    if (used >= limit) {
        result.truncated = true;
        return false;
    }
    const std::size_t want = std::min(std::max(used + kChunk, out.size() * 2), limit);
    if (want > out.size()) {
        out.resize(want);
    }
    return true;
}

}  // namespace

Inflated InflateZlib(const std::uint8_t* data, std::size_t size, std::uint64_t expected,
                     std::size_t limit) {
    Inflated result;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        result.damaged = true;
        result.message = "zlib could not start";
        return result;
    }
    result.bytes.resize(InitialCapacity(expected, limit));
    std::size_t used = 0;
    std::size_t consumed = 0;
    for (;;) {
        if (!MakeRoom(result, used, limit)) {
            break;
        }
        // zlib counts in 32-bit units; feed it in bounded slices.
        const std::size_t inSlice = std::min<std::size_t>(size - consumed, 1u << 30);
        const std::size_t outSlice = std::min<std::size_t>(result.bytes.size() - used, 1u << 30);
        zs.next_in = const_cast<Bytef*>(data + consumed);
        zs.avail_in = static_cast<uInt>(inSlice);
        zs.next_out = result.bytes.data() + used;
        zs.avail_out = static_cast<uInt>(outSlice);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        consumed += inSlice - zs.avail_in;
        used += outSlice - zs.avail_out;
        if (rc == Z_STREAM_END) {
            break;
        }
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && consumed == size) {
            result.damaged = true;
            result.message = "compressed body ends early";
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            result.damaged = true;
            result.message = zs.msg ? zs.msg : "corrupt compressed body";
            break;
        }
    }
    inflateEnd(&zs);
    result.bytes.resize(used);
    return result;
}

Inflated InflateLzma(const std::uint8_t* data, std::size_t size, std::uint64_t expected,
                     std::size_t limit) {
    Inflated result;
    // 4 bytes compressed length (unreliable in practice, ignored) + 5 bytes
    // of LZMA properties, then the raw LZMA stream.
    if (size < 9) {
        result.damaged = true;
        result.message = "LZMA header incomplete";
        return result;
    }
    lzma_options_lzma options{};
    lzma_filter filters[2];
    filters[0].id = LZMA_FILTER_LZMA1;
    filters[0].options = nullptr;
    filters[1].id = LZMA_VLI_UNKNOWN;
    filters[1].options = nullptr;
    if (lzma_properties_decode(&filters[0], nullptr, data + 4, 5) != LZMA_OK) {
        result.damaged = true;
        result.message = "bad LZMA properties";
        return result;
    }
    // Only the dictionary size came from the file; the decoder gets a copy
    // we own so the library's allocation can be freed right away.
    options = *static_cast<lzma_options_lzma*>(filters[0].options);
    std::free(filters[0].options);
    filters[0].options = &options;

    lzma_stream zs = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&zs, filters) != LZMA_OK) {
        result.damaged = true;
        result.message = "LZMA could not start";
        return result;
    }
    const std::uint8_t* in = data + 9;
    const std::size_t inSize = size - 9;
    result.bytes.resize(InitialCapacity(expected, limit));
    std::size_t used = 0;
    zs.next_in = in;
    zs.avail_in = inSize;
    for (;;) {
        if (!MakeRoom(result, used, limit)) {
            break;
        }
        zs.next_out = result.bytes.data() + used;
        zs.avail_out = result.bytes.size() - used;
        const std::size_t before = zs.avail_out;
        const lzma_ret rc = lzma_code(&zs, LZMA_FINISH);
        used += before - zs.avail_out;
        if (rc == LZMA_STREAM_END) {
            break;
        }
        if (rc == LZMA_BUF_ERROR || (rc == LZMA_OK && zs.avail_in == 0 && zs.avail_out != 0)) {
            // Input ran out without an end marker: normal for this format
            // once the claimed length came out, damage otherwise.
            if (used < expected) {
                result.damaged = true;
                result.message = "compressed body ends early";
            }
            break;
        }
        if (rc != LZMA_OK) {
            result.damaged = true;
            result.message = "corrupt LZMA body";
            break;
        }
    }
    lzma_end(&zs);
    result.bytes.resize(used);
    return result;
}

}  // namespace marlin::swf
