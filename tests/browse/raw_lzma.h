#pragma once
// Raw LZMA1 as compressed SWF files carry it: the encoded stream and the 5
// bytes of properties that go in front of it. Header only, so the fuzzer
// can use it without the test library.
#include <lzma.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace marlin::test {

struct RawLzma {
    std::array<std::uint8_t, 5> properties{};
    std::vector<std::uint8_t> packed;
};

// Empty when the encoder refuses.
inline std::optional<RawLzma> EncodeRawLzma(const std::uint8_t* data, std::size_t size,
                                            std::uint32_t preset) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, preset)) {
        return std::nullopt;
    }
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    RawLzma out;
    if (lzma_properties_encode(&filters[0], out.properties.data()) != LZMA_OK) {
        return std::nullopt;
    }
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK) {
        return std::nullopt;
    }
    out.packed.resize(size + 1024);
    stream.next_in = data;
    stream.avail_in = size;
    stream.next_out = out.packed.data();
    stream.avail_out = out.packed.size();
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    out.packed.resize(out.packed.size() - stream.avail_out);
    lzma_end(&stream);
    if (result != LZMA_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

}  // namespace marlin::test
