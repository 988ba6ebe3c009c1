#pragma once
// Bounds the memory a parsed movie may take. The model spends far more bytes
// than the file on each record (a 2-byte edge becomes a full ShapeRecord), so
// a small hostile file could otherwise fill the memory; the parser charges
// every item it keeps and stops reading once the budget is spent.
#include <cstddef>

namespace marlin::swf {

// Far above any real movie's model, well below what the machines have.
inline constexpr std::size_t kMaxModelBytes = std::size_t{512} << 20;

class ModelBudget {
  public:
    explicit ModelBudget(std::size_t bytes = kMaxModelBytes) : left_(bytes) {}

    // False, and spent for good, once `bytes` no longer fit.
    bool Spend(std::size_t bytes) {
        if (exhausted_ || bytes > left_) {
            exhausted_ = true;
            left_ = 0;
            return false;
        }
        left_ -= bytes;
        return true;
    }
    bool Exhausted() const { return exhausted_; }

  private:
    std::size_t left_;
    bool exhausted_ = false;
};

}  // namespace marlin::swf
