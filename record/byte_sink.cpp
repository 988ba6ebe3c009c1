/*
 * Implements both byte sinks. FileSink passes writes and absolute seeks to a C stdio stream and
 * closes it at most once. MemorySink overwrites or extends a caller-owned vector at its own
 * position, so seeking back and writing again patches bytes in place.
 */
#include "record/byte_sink.h"

#include <cstring>

namespace marlin {
namespace {

class FileSink : public ByteSink {
  public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    // The destructor drops Close's result, so a caller that must know whether buffered bytes
    // reached the disk calls Close itself first.
    ~FileSink() override { Close(); }
    bool Write(const std::uint8_t* data, std::size_t size) override {
        return file_ != nullptr && std::fwrite(data, 1, size, file_) == size;
    }
    bool Seek(std::uint64_t offset) override {
        return file_ != nullptr && fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
    }
    bool Close() override {
        if (file_ == nullptr) {
            return true;
        }
        // The flush is checked on its own so that a failed flush still closes the stream. Clearing
        // the pointer makes any later Close return true.
        bool ok = std::fflush(file_) == 0;
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        return ok;
    }

  private:
    std::FILE* file_;
};

}  // namespace

std::unique_ptr<ByteSink> CreateFileSink(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return nullptr;
    }
    return std::make_unique<FileSink>(file);
}

bool MemorySink::Write(const std::uint8_t* data, std::size_t size) {
    // The vector grows only when the write reaches past its end. Example: size 10, position 8, 4
    // bytes gives size 12, with bytes 8 and 9 overwritten.
    if (position_ + size > bytes_->size()) {
        bytes_->resize(position_ + size);
    }
    if (size != 0) {
        std::memcpy(bytes_->data() + position_, data, size);
    }
    position_ += size;
    return true;
}

bool MemorySink::Seek(std::uint64_t offset) {
    // Seeking exactly to the end is allowed, so the position never exceeds the vector's size.
    if (offset > bytes_->size()) {
        return false;
    }
    position_ = static_cast<std::size_t>(offset);
    return true;
}

}  // namespace marlin
