#pragma once
// Where a writer's bytes go: a file on disk or a block of memory. Writers
// that must patch sizes after the fact (WAV) write through this, so tests can
// compare exact bytes without a disk.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace marlin {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Writes all bytes at the current position; false on any error.
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
    // Moves the position to an absolute offset from the start.
    virtual bool Seek(std::uint64_t offset) = 0;
    // Finishes the sink (flush and close for a file); false on an error.
    virtual bool Close() = 0;
};

// A file created (or truncated) for writing; null when it cannot be created.
std::unique_ptr<ByteSink> CreateFileSink(const std::string& path);

// Writes into a caller's vector, which grows as needed; the caller keeps it.
class MemorySink : public ByteSink {
  public:
    explicit MemorySink(std::vector<std::uint8_t>* bytes) : bytes_(bytes) {}
    bool Write(const std::uint8_t* data, std::size_t size) override;
    bool Seek(std::uint64_t offset) override;
    bool Close() override { return true; }

  private:
    std::vector<std::uint8_t>* bytes_;
    std::size_t position_ = 0;
};

}  // namespace marlin
