/*
 * Adapts wxConfig to the SettingsStore interface under a fixed group, with stored values read
 * literally. On Windows the user store is the registry-backed wxConfig; elsewhere it is a
 * wxFileConfig whose path comes from the XDG config and home folders. Writes mark the store dirty.
 * Flush, which the destructor also runs, touches disk only after a write, and it first creates the
 * file's folder when there is a file.
 */
#include "app/config_settings_store.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include "app/shell_paths.h"

namespace marlin {
namespace {

constexpr const char* kVendor = "Quillby";
constexpr const char* kApplication = "Marlin";
constexpr const char* kGroup = "/Settings";

void PrepareConfig(wxConfigBase& config) {
    // Stored folders are taken literally: "$HOME" in a value is not expanded.
    config.SetExpandEnvVars(false);
    config.SetPath(kGroup);
}

}  // namespace

std::unique_ptr<ConfigSettingsStore> ConfigSettingsStore::OpenUserStore() {
#ifdef _WIN32
    // This uses new rather than make_unique because the constructor taking a wxConfigBase is
    // private, out of make_unique's reach.
    return std::unique_ptr<ConfigSettingsStore>(
        new ConfigSettingsStore(std::make_unique<wxConfig>(kApplication, kVendor)));
#else
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the account's home folder from the password database.
    // home stays null when that lookup fails too.
    if (home == nullptr || *home == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    return std::make_unique<ConfigSettingsStore>(
        SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), home));
#endif
}

ConfigSettingsStore::ConfigSettingsStore(const std::string& filePath)
    : filePath_(filePath),
      config_(std::make_unique<wxFileConfig>(kApplication, kVendor, wxString::FromUTF8(filePath),
                                             wxEmptyString, wxCONFIG_USE_LOCAL_FILE)) {
    PrepareConfig(*config_);
}

ConfigSettingsStore::ConfigSettingsStore(std::unique_ptr<wxConfigBase> config)
    : config_(std::move(config)) {
    PrepareConfig(*config_);
}

ConfigSettingsStore::~ConfigSettingsStore() {
    Flush();
}

std::optional<long> ConfigSettingsStore::ReadInt(const std::string& name) const {
    long value = 0;
    // Read returns false for a missing entry, which becomes nullopt.
    if (!config_->Read(wxString::FromUTF8(name), &value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> ConfigSettingsStore::ReadString(const std::string& name) const {
    wxString value;
    if (!config_->Read(wxString::FromUTF8(name), &value)) {
        return std::nullopt;
    }
    // Values come back as UTF-8, matching the FromUTF8 conversion used when writing.
    return std::string(value.utf8_str());
}

void ConfigSettingsStore::WriteInt(const std::string& name, long value) {
    config_->Write(wxString::FromUTF8(name), value);
    dirty_ = true;
}

void ConfigSettingsStore::WriteString(const std::string& name, const std::string& value) {
    config_->Write(wxString::FromUTF8(name), wxString::FromUTF8(value));
    dirty_ = true;
}

bool ConfigSettingsStore::Flush() {
    if (!dirty_) {
        return true;  // a store only read from leaves no file behind
    }
    // dirty_ is cleared before the write, so a later Flush, including the destructor's, does
    // nothing unless another write came in between.
    dirty_ = false;
    // The registry-backed store has no file path, so no folder is made for it.
    if (!filePath_.empty()) {
        // The file's folder may not exist yet on a fresh account.
        wxFileName folder = wxFileName::FileName(wxString::FromUTF8(filePath_));
        if (!folder.DirExists()) {
            // 0700 keeps the new folders private to the owner, and wxPATH_MKDIR_FULL also makes
            // any missing parent folders.
            folder.Mkdir(0700, wxPATH_MKDIR_FULL);
        }
    }
    return config_->Flush();
}

}  // namespace marlin
