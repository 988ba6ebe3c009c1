#pragma once
// Writes PCM sound into a RIFF/WAVE file: "fmt ", a "fact" chunk whose value
// reads 0xFFFFFFFF while the file is being written and 0 once it is finished,
// then "data". Bytes are collected in a buffer and written in large pieces;
// the chunk sizes are patched when the writer closes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "record/byte_sink.h"
#include "record/result_codes.h"
#include "record/wave_format.h"

namespace marlin {

class CWaveFileWriter {
  public:
    CWaveFileWriter() = default;
    ~CWaveFileWriter();
    CWaveFileWriter(const CWaveFileWriter&) = delete;
    CWaveFileWriter& operator=(const CWaveFileWriter&) = delete;

    // Creates (or truncates) the file and writes the header. E_FAIL when the
    // file cannot be created or the header cannot be written; the writer then
    // stays closed.
    HResult Open(const std::string& fileName, const WaveFormat& format);
    // The same onto any sink (tests write to memory). A null sink is E_INVALIDARG.
    HResult Open(std::unique_ptr<ByteSink> sink, const WaveFormat& format);

    // Appends sound bytes to the "data" chunk. *written tells how many were
    // taken (fewer when the file layer failed or the file reached the 4 GiB
    // limit of its size fields). CO_E_NOTINITIALIZED when not open,
    // E_INVALIDARG for null pointers.
    HResult Write(std::uint32_t size, const std::uint8_t* data, std::uint32_t* written);

    // Patches the sizes and the "fact" value and closes the file.
    // CO_E_NOTINITIALIZED when not open; E_FAIL when any write failed (the
    // file is closed either way).
    HResult Close();

    bool IsOpen() const { return sink_ != nullptr; }

  private:
    bool Flush();
    void Reset();

    std::unique_ptr<ByteSink> sink_;
    std::vector<std::uint8_t> buffer_;
    std::uint32_t factValueOffset_ = 0;
    std::uint32_t dataStart_ = 0;  // offset of the first sound byte
    std::uint64_t dataSize_ = 0;
    bool ioError_ = false;
};

}  // namespace marlin
