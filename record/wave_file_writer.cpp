/*
 * Writes a WAVE header with placeholder sizes and a fact value of 0xFFFFFFFF to a ByteSink, then
 * streams sound bytes into the data chunk through a 64 KiB buffer. Close flushes, pads the data to
 * an even length and seeks back to patch the data size, the RIFF size and the fact value. Reset
 * returns the writer to the closed state, in which IsOpen is false.
 */
#include "record/wave_file_writer.h"

#include <algorithm>
#include <cstring>

namespace marlin {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

std::vector<std::uint8_t> Le32(std::uint32_t v) {
    std::vector<std::uint8_t> out;
    Put32(out, v);
    return out;
}

}  // namespace

WaveFormat CaptureWaveFormat() {
    return WaveFormat{};
}

// Closing here still patches the sizes, so a writer dropped while open leaves a finished file; the
// result is discarded.
CWaveFileWriter::~CWaveFileWriter() {
    if (IsOpen()) {
        Close();
    }
}

HResult CWaveFileWriter::Open(const std::string& fileName, const WaveFormat& format) {
    std::unique_ptr<ByteSink> sink = CreateFileSink(fileName);
    if (!sink) {
        Reset();
        return E_FAIL;
    }
    return Open(std::move(sink), format);
}

HResult CWaveFileWriter::Open(std::unique_ptr<ByteSink> sink, const WaveFormat& format) {
    if (IsOpen()) {
        Close();
    }
    if (!sink) {
        return E_INVALIDARG;
    }
    std::vector<std::uint8_t> header;
    PutTag(header, "RIFF");
    Put32(header, 0);  // patched at close
    PutTag(header, "WAVE");

    PutTag(header, "fmt ");
    const bool pcm = format.formatTag == kWaveFormatPcm;
    // PCM has a 16-byte fmt body; other formats add a 2-byte extra count and the extra bytes, so 3
    // extra bytes give 21 and a pad byte follows.
    const std::uint32_t fmtSize = pcm ? 16u : 18u + static_cast<std::uint32_t>(format.extra.size());
    Put32(header, fmtSize);
    Put16(header, format.formatTag);
    Put16(header, format.channels);
    Put32(header, format.samplesPerSec);
    Put32(header, format.avgBytesPerSec);
    Put16(header, format.blockAlign);
    Put16(header, format.bitsPerSample);
    if (!pcm) {
        Put16(header, static_cast<std::uint16_t>(format.extra.size()));
        header.insert(header.end(), format.extra.begin(), format.extra.end());
        if (fmtSize % 2 != 0) {
            header.push_back(0);  // chunks are word aligned
        }
    }

    PutTag(header, "fact");
    Put32(header, 4);
    // For PCM this is 44: 12 bytes of RIFF header, 24 of fmt chunk and 8 of fact chunk header.
    factValueOffset_ = static_cast<std::uint32_t>(header.size());
    Put32(header, 0xFFFFFFFFu);  // "still being written"

    PutTag(header, "data");
    Put32(header, 0);
    // For PCM this is 56, and the data size field sits just before it, at 52.
    dataStart_ = static_cast<std::uint32_t>(header.size());

    if (!sink->Write(header.data(), header.size())) {
        sink->Close();
        Reset();
        return E_FAIL;
    }
    sink_ = std::move(sink);
    buffer_.reserve(kBufferSize);
    dataSize_ = 0;
    ioError_ = false;
    return S_OK;
}

HResult CWaveFileWriter::Write(std::uint32_t size, const std::uint8_t* data,
                               std::uint32_t* written) {
    if (!IsOpen()) {
        return CO_E_NOTINITIALIZED;
    }
    if (data == nullptr || written == nullptr) {
        return E_INVALIDARG;
    }
    *written = 0;
    // The RIFF size field counts everything after its first 8 bytes.
    const std::uint64_t room = 0xFFFFFFFFull - (dataStart_ - 8) - dataSize_;
    // For PCM, dataStart_ - 8 is 48, so at most 0xFFFFFFFF - 48 data bytes are taken in all; bytes
    // past that are refused and show only in *written.
    std::uint64_t want = std::min<std::uint64_t>(size, room);
    while (want > 0 && !ioError_) {
        // A full buffer is flushed only when more bytes arrive, so the last full buffer waits for
        // the next Write or for Close.
        if (buffer_.size() == kBufferSize && !Flush()) {
            break;
        }
        const std::size_t take = std::min<std::size_t>(want, kBufferSize - buffer_.size());
        buffer_.insert(buffer_.end(), data, data + take);
        data += take;
        want -= take;
        *written += static_cast<std::uint32_t>(take);
        dataSize_ += take;
    }
    return S_OK;
}

bool CWaveFileWriter::Flush() {
    if (!buffer_.empty() && !sink_->Write(buffer_.data(), buffer_.size())) {
        ioError_ = true;
    }
    // The buffer is dropped even when writing it failed; ioError_ then stays set until Open or
    // Reset, and Write takes no more bytes.
    buffer_.clear();
    return !ioError_;
}

HResult CWaveFileWriter::Close() {
    if (!IsOpen()) {
        return CO_E_NOTINITIALIZED;
    }
    bool ok = Flush();
    std::uint64_t end = dataStart_ + dataSize_;
    // An odd data length gets one zero pad byte, counted in the RIFF size but not in the data
    // size.
    if (ok && dataSize_ % 2 != 0) {
        const std::uint8_t pad = 0;
        ok = sink_->Write(&pad, 1);
        ++end;
    }
    const auto dataSize = static_cast<std::uint32_t>(dataSize_);
    // For example, 1001 PCM data bytes give end 57 + 1001 = 1058 after the pad, and a RIFF size of
    // 1050.
    const auto riffSize = static_cast<std::uint32_t>(end - 8);
    auto patch = [&](std::uint32_t offset, std::uint32_t value) {
        const std::vector<std::uint8_t> bytes = Le32(value);
        return sink_->Seek(offset) && sink_->Write(bytes.data(), bytes.size());
    };
    ok = ok && patch(dataStart_ - 4, dataSize) && patch(4, riffSize) && patch(factValueOffset_, 0);
    // The sink is closed before ok is read, so it is closed whether or not the earlier steps
    // succeeded.
    ok = sink_->Close() && ok;
    Reset();
    return ok ? S_OK : E_FAIL;
}

void CWaveFileWriter::Reset() {
    sink_.reset();
    buffer_.clear();
    buffer_.shrink_to_fit();
    dataSize_ = 0;
    ioError_ = false;
}

}  // namespace marlin
