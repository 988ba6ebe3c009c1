#include "app/working_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/shell_paths.h"

namespace marlin {
namespace {

constexpr const char* kLockFileName = ".instances.lock";
constexpr int kAttempts = 8;

std::string WithTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

// A directory (not a link to one) that belongs to this user; made private
// when it is not yet.
bool IsOwnDirectory(const std::string& folder) {
    // Without the trailing separator, so that a link is seen as a link.
    const std::string path = folder.substr(0, folder.find_last_not_of('/') + 1);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        ::chmod(path.c_str(), 0700);
    }
    return true;
}

// Opens the lock file of `folder` and holds a shared lock on it. The lock
// must be on the file that is still in the folder: an instance that was
// removing the folder meanwhile leaves us holding an unlinked file.
int LockShared(const std::string& folder) {
    const std::string lockPath = folder + kLockFileName;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_SH);
    } while (rc != 0 && errno == EINTR);
    struct stat held {};
    struct stat named {};
    if (rc != 0 || ::fstat(fd, &held) != 0 || ::lstat(lockPath.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Creates the shared folder if needed and joins it; -1 when it cannot be
// used.
int JoinSharedFolder(const std::string& folder) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return -1;
        }
        if (!IsOwnDirectory(folder)) {
            return -1;
        }
        int fd = LockShared(folder);
        if (fd >= 0) {
            return fd;
        }
        // The folder was being removed by an instance that was exiting; try again.
    }
    return -1;
}

}  // namespace

std::string SystemTempFolder() {
    // $TMPDIR when it names a folder, else the system's own; a TMPDIR that
    // points nowhere should not push the files into the program's folder.
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec || temp.empty()) {
        temp = P_tmpdir;
        if (!std::filesystem::is_directory(temp, ec)) {
            return {};
        }
    }
    return WithTrailingSlash(temp.string());
}

WorkingFolder WorkingFolder::Prepare(const std::string& systemTemp,
                                     const std::string& moduleFolder) {
    std::string parent;
    std::string folder;
    if (systemTemp.empty()) {
        parent = WithTrailingSlash(moduleFolder);
        folder = parent + "Temp/";
    } else {
        parent = WithTrailingSlash(systemTemp);
        folder = parent + "QUILMR-" + std::to_string(::getuid()) + "/";
    }
    CreateFolderPath(parent);
    if (int fd = JoinSharedFolder(folder); fd >= 0) {
        return WorkingFolder(folder, fd);
    }

    // The usual name is taken by something we must not use: a fresh folder
    // of our own, which mkdtemp makes with mode 0700.
    std::string pattern = folder.substr(0, folder.size() - 1) + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) != nullptr) {
        std::string fresh = WithTrailingSlash(buffer.data());
        int fd = LockShared(fresh);
        return WorkingFolder(fresh, fd);
    }
    return WorkingFolder(folder, -1);
}

WorkingFolder::WorkingFolder(WorkingFolder&& other) noexcept
    : path_(std::move(other.path_)), lockFd_(std::exchange(other.lockFd_, -1)) {}

WorkingFolder& WorkingFolder::operator=(WorkingFolder&& other) noexcept {
    if (this != &other) {
        Release();
        path_ = std::move(other.path_);
        lockFd_ = std::exchange(other.lockFd_, -1);
    }
    return *this;
}

WorkingFolder::~WorkingFolder() {
    Release();
}

void WorkingFolder::Release() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

void WorkingFolder::EmptyAndRemove() {
    if (lockFd_ < 0) {
        return;  // never joined the folder, so it is not ours to clear
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        Release();  // another instance still works here; the last one clears it
        return;
    }
    if (DIR* dir = ::opendir(path_.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string full = path_ + name;
            struct stat st {};
            if (::lstat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
                ::unlink(full.c_str());
            }
        }
        ::closedir(dir);
    }
    ::rmdir(path_.c_str());
    Release();
}

}  // namespace marlin
