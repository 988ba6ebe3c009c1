#pragma once
// The temporary working folder that receives the intermediate AVI and WAV
// files: the system's temporary folder + "QUILMR-<uid>/", private to the
// user (mode 0700). Every running instance holds a shared lock on a lock
// file inside it; only an instance that can take that lock exclusively at
// its exit empties and removes the folder, so a second instance never
// deletes the files of one still running, and files of a run that crashed
// go at the next normal exit.
#include <string>

namespace marlin {

// The system's temporary folder ($TMPDIR when that is a folder, else /tmp),
// ending with a separator; empty when there is none.
std::string SystemTempFolder();

class WorkingFolder {
  public:
    // Makes the folder ready for this run. `systemTemp` as SystemTempFolder()
    // gives it; when it is empty the folder is moduleFolder + "/Temp/". A
    // path there that is not a directory owned by this user is never used:
    // a fresh private folder next to it takes its place.
    static WorkingFolder Prepare(const std::string& systemTemp, const std::string& moduleFolder);

    WorkingFolder(WorkingFolder&& other) noexcept;
    WorkingFolder& operator=(WorkingFolder&& other) noexcept;
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    // Lets go of the folder without touching its files.
    ~WorkingFolder();

    // Ends with a separator.
    const std::string& Path() const { return path_; }

    // The normal exit: unless another running instance still uses the
    // folder, deletes every file in it (sub-folders stay, and keep the folder
    // in place) and removes it. Failures are ignored.
    void EmptyAndRemove();

  private:
    WorkingFolder(std::string path, int lockFd) : path_(std::move(path)), lockFd_(lockFd) {}
    void Release();

    std::string path_;
    int lockFd_ = -1;
};

}  // namespace marlin
