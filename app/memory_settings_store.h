#pragma once
// A SettingsStore kept in memory, for tests of code that loads or saves
// settings. Values keep their stored form, so an integer written here reads
// back as text as well (as it does from the configuration file).
#include <charconv>
#include <map>
#include <string>
#include <vector>

#include "app/app_settings.h"

namespace marlin {

class MemorySettingsStore : public SettingsStore {
  public:
    std::optional<long> ReadInt(const std::string& name) const override {
        reads_.push_back(name);
        auto it = values_.find(name);
        if (it == values_.end()) {
            return std::nullopt;
        }
        const std::string& text = it->second;
        long value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size()) {
            return std::nullopt;
        }
        return value;
    }
    std::optional<std::string> ReadString(const std::string& name) const override {
        reads_.push_back(name);
        auto it = values_.find(name);
        if (it == values_.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    void WriteInt(const std::string& name, long value) override {
        Put(name, std::to_string(value));
    }
    void WriteString(const std::string& name, const std::string& value) override {
        Put(name, value);
    }

    // Sets a value as stored text without recording a write.
    void Seed(const std::string& name, const std::string& value) { values_[name] = value; }
    const std::map<std::string, std::string>& Values() const { return values_; }
    // Names in the order they were read or written.
    const std::vector<std::string>& Reads() const { return reads_; }
    const std::vector<std::string>& Writes() const { return writes_; }

  private:
    void Put(const std::string& name, const std::string& value) {
        writes_.push_back(name);
        values_[name] = value;
    }

    std::map<std::string, std::string> values_;
    mutable std::vector<std::string> reads_;
    std::vector<std::string> writes_;
};

}  // namespace marlin
