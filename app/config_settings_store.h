#pragma once
// The settings store of the program: wxConfig with vendor "Quillby",
// application "Marlin", group "Settings". On Linux that is a per-user file
// under the XDG config folder; on Windows the registry key of that name.
#include <memory>
#include <string>

#include "app/app_settings.h"

class wxConfigBase;

namespace marlin {

class ConfigSettingsStore : public SettingsStore {
  public:
    // The store of the current user.
    static std::unique_ptr<ConfigSettingsStore> OpenUserStore();
    // A file-backed store at `filePath` (nothing is created until a write is
    // flushed).
    explicit ConfigSettingsStore(const std::string& filePath);
    ~ConfigSettingsStore() override;

    std::optional<long> ReadInt(const std::string& name) const override;
    std::optional<std::string> ReadString(const std::string& name) const override;
    void WriteInt(const std::string& name, long value) override;
    void WriteString(const std::string& name, const std::string& value) override;

    // Writes the changes out; false when that failed.
    bool Flush();

  private:
    explicit ConfigSettingsStore(std::unique_ptr<wxConfigBase> config);

    std::string filePath_;  // empty for the registry
    std::unique_ptr<wxConfigBase> config_;
    bool dirty_ = false;
};

}  // namespace marlin
