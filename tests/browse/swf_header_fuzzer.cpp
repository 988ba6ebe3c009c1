// Any bytes at all, as the start of a file: the reader must stay inside its
// buffers and end every decompression stream it starts.
#include <cstddef>
#include <cstdint>

#include "browse/swf_header_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    marlin::CSwfHeaderReader reader;
    const std::size_t count = size < marlin::CSwfHeaderReader::kReadBufferSize
                                  ? size
                                  : marlin::CSwfHeaderReader::kReadBufferSize;
    if (reader.Parse(data, count))
        (void)marlin::InfoFromRecord(reader.Record());
    return 0;
}
