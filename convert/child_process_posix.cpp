/*
 * Runs a child process through POSIX calls. StartChild builds the pipes and spawns the program,
 * ReadAvailable and WriteInput move the data, and WaitForEndOrStop, IsRunning, Exit, Kill and
 * Terminate observe or end the child. pid_ and exit_ are shared under mutex_. ReapLocked is the
 * single place a status is collected, and it then sets pid_ to -1 so that no later kill can reach
 * a reused number.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/shell_paths.h"
#include "convert/child_process.h"
#include "convert/encoder_program.h"

// Handed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace marlin {
namespace {

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        // Resetting to -1 makes a second close of the same variable harmless, which repeated
        // Terminate calls rely on.
        fd = -1;
    }
}

int OpenPidFd(int pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    // Without the syscall number, or when the kernel refuses, the result is -1, and
    // WaitForEndOrStop then falls back to polling.
    return -1;
#endif
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "";
    std::size_t start = 0;
    // The <= also visits the text after the last colon. "/usr/bin:/bin" checks /usr/bin/name, then
    // /bin/name. Empty entries, as from "::" or an unset PATH, are skipped.
    while (start <= rest.size()) {
        std::size_t end = rest.find(':', start);
        if (end == std::string::npos) {
            end = rest.size();
        }
        std::string folder = rest.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0 &&
                std::filesystem::is_regular_file(candidate)) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

StopEvent::StopEvent() {
    int fds[2];
    // The pipe is non-blocking so Set never stalls. Nothing reads from it, so once written it
    // stays readable and the event stays set. Valid() is false when the pipe could not be made.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        readFd_ = fds[0];
        writeFd_ = fds[1];
    }
}

StopEvent::~StopEvent() {
    CloseFd(readFd_);
    CloseFd(writeFd_);
}

void StopEvent::Set() {
    if (writeFd_ >= 0) {
        char one = 1;
        // A full pipe already reads as set; nothing more to do then.
        [[maybe_unused]] ssize_t written = ::write(writeFd_, &one, 1);
    }
}

ChildProcess::~ChildProcess() {
    Terminate();
}

int ChildProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    return StartChild(program, args, -1);
}

int ChildProcess::StartWithInputs(const std::string& program, const std::vector<std::string>& args,
                                  int extraInputs) {
    // A negative count is clamped to 0, so this entry still takes StartChild's own-process-group
    // path.
    return StartChild(program, args, extraInputs < 0 ? 0 : extraInputs);
}

// extraInputs < 0: the plain start (standard input is a pipe, same process
// group); otherwise that many pipes at descriptors 3... and a group of its own.
int ChildProcess::StartChild(const std::string& program, const std::vector<std::string>& args,
                             int extraInputs) {
    int output[2] = {-1, -1};
    int input[2] = {-1, -1};
    std::vector<int> extraRead, extraWrite;
    auto closeAll = [&] {
        for (int* fd : {&output[0], &output[1], &input[0], &input[1]}) {
            CloseFd(*fd);
        }
        for (int& fd : extraRead) {
            CloseFd(fd);
        }
        for (int& fd : extraWrite) {
            CloseFd(fd);
        }
    };
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(input, O_CLOEXEC) != 0) {
        int error = errno;
        closeAll();
        return error;
    }
    for (int i = 0; i < extraInputs; ++i) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            int error = errno;
            closeAll();
            return error;
        }
        extraRead.push_back(fds[0]);
        extraWrite.push_back(fds[1]);
        // Fewer, larger hand-overs for bulk data such as raw frames; a
        // smaller pipe still works.
        ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the targets; every other descriptor of this
    // process stays out of the child. The extra pipes' read ends first move to
    // numbers above every target, so that no dup2 overwrites a pipe that a
    // later one still needs.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    std::vector<int> spare;
    for (int fd : extraRead) {
        // F_DUPFD_CLOEXEC takes the lowest free number at or above 64 + extraInputs. With two
        // inputs the read ends land at 66 or higher, and are then dup2'ed to 3 and 4.
        int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 64 + extraInputs);
        spare.push_back(high);
    }
    for (std::size_t i = 0; i < spare.size(); ++i) {
        posix_spawn_file_actions_adddup2(&actions, spare[i], 3 + static_cast<int>(i));
    }

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (extraInputs >= 0) {
        // Process group 0 makes the child the leader of a new group numbered by its own pid.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }

    std::vector<char*> argv;
    for (const std::string& a : args) {
        // The pointers point into args, which outlives the spawn call.
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = -1;
    int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child holds its own copies of these ends. Closing them here lets the output pipe report
    // Closed once the child and anything it started have closed theirs, and makes input writes
    // fail once the child stops reading.
    for (int& fd : spare) {
        CloseFd(fd);
    }
    CloseFd(input[0]);
    CloseFd(output[1]);
    for (int& fd : extraRead) {
        CloseFd(fd);
    }
    // On failure the parent's remaining ends are closed too, and the status records that nothing
    // started.
    if (error != 0) {
        closeAll();
        std::lock_guard lock(mutex_);
        exit_ = {ChildExit::Kind::CouldNotStart, 0};
        return error;
    }
    ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
    if (extraInputs >= 0) {
        CloseFd(input[1]);  // nothing is ever typed at this child
    }

    // The handles are published under the lock because Kill, IsRunning and Terminate may read them
    // from other threads.
    std::lock_guard lock(mutex_);
    started_ = true;
    pid_ = pid;
    pidFd_ = OpenPidFd(pid);
    outputRead_ = output[0];
    inputWrite_ = input[1];
    extraInputs_ = std::move(extraWrite);
    exit_ = {ChildExit::Kind::Running, 0};
    return 0;
}

bool ChildProcess::WriteInput(int index, const void* data, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) >= extraInputs_.size()) {
        return false;
    }
    const int fd = extraInputs_[static_cast<std::size_t>(index)];
    const char* bytes = static_cast<const char*>(data);
    // write may take only part of the buffer when the pipe is nearly full, so the loop resumes
    // where it stopped; an interrupted call is retried.
    while (size > 0 && fd >= 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return fd >= 0;
}

void ChildProcess::CloseInput(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < extraInputs_.size()) {
        CloseFd(extraInputs_[static_cast<std::size_t>(index)]);
    }
}

void ChildProcess::Kill() {
    std::lock_guard lock(mutex_);
    if (pid_ >= 0) {
        // Collecting first means a child that already ended is not signalled, since its number may
        // have been reused.
        ReapLocked(false);
        if (pid_ >= 0) {
            // Not yet collected, so the number is still ours to signal.
            ::kill(pid_, SIGKILL);
            ReapLocked(true);
            // A child that was already on its way out keeps its own status.
            if (exit_.kind == ChildExit::Kind::Crashed && exit_.code == SIGKILL) {
                exit_.kind = ChildExit::Kind::KilledByUs;
            }
        }
    }
}

ChildProcess::ReadResult ChildProcess::ReadAvailable(char* buffer, std::size_t capacity,
                                                     std::size_t* got) {
    *got = 0;
    int fd;
    {
        std::lock_guard lock(mutex_);
        // Only the descriptor is taken under the lock; the read runs unlocked so other threads are
        // not held up while it runs.
        fd = outputRead_;
    }
    if (fd < 0) {
        return ReadResult::Failed;
    }
    while (true) {
        ssize_t n = ::read(fd, buffer, capacity);
        if (n > 0) {
            *got = static_cast<std::size_t>(n);
            return ReadResult::Data;
        }
        if (n == 0) {
            // A zero-byte read means every write end, the child's included, has been closed.
            return ReadResult::Closed;
        }
        if (errno == EINTR) {
            continue;
        }
        return errno == EAGAIN || errno == EWOULDBLOCK ? ReadResult::Empty : ReadResult::Failed;
    }
}

ChildProcess::WaitResult ChildProcess::WaitForEndOrStop(const StopEvent& stop, int milliseconds) {
    int pidFd;
    {
        std::lock_guard lock(mutex_);
        // A child already collected answers at once, without polling.
        ReapLocked(false);
        if (exit_.kind != ChildExit::Kind::Running) {
            return WaitResult::ChildEnded;
        }
        pidFd = pidFd_;
    }
    if (pidFd < 0) {
        // No process descriptor on this kernel: look at the child in short steps.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (true) {
            pollfd fd{stop.readFd_, POLLIN, 0};
            if (::poll(&fd, 1, 10) > 0) {
                return WaitResult::Stopped;
            }
            if (!IsRunning()) {
                return WaitResult::ChildEnded;
            }
            if (std::chrono::steady_clock::now() >= until) {
                return WaitResult::TimedOut;
            }
        }
    }
    // The process descriptor becomes readable when the child ends. The status itself is collected
    // later, by IsRunning or Exit.
    pollfd fds[2] = {{pidFd, POLLIN, 0}, {stop.readFd_, POLLIN, 0}};
    int ready = ::poll(fds, 2, milliseconds);
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
        return WaitResult::ChildEnded;
    }
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
        return WaitResult::Stopped;
    }
    return WaitResult::TimedOut;
}

bool ChildProcess::IsRunning() {
    std::lock_guard lock(mutex_);
    ReapLocked(false);
    return exit_.kind == ChildExit::Kind::Running;
}

void ChildProcess::ReapLocked(bool block) {
    if (pid_ < 0 || exit_.kind != ChildExit::Kind::Running) {
        return;
    }
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    // With WNOHANG, 0 means the child still runs, and the state is left as it was.
    if (result == 0) {
        return;
    }
    if (result < 0) {
        exit_ = {ChildExit::Kind::Crashed, 0};  // someone else collected it; status unknown
    } else if (WIFEXITED(status)) {
        exit_ = {ChildExit::Kind::Exited, WEXITSTATUS(status)};
    } else {
        exit_ = {ChildExit::Kind::Crashed, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
    }
    pid_ = -1;  // collected: the number may be reused from now on
}

void ChildProcess::Terminate() {
    // The child is killed and collected before the pipes close. A second call finds pid_ at -1 and
    // every descriptor already -1, so it does nothing.
    Kill();
    std::lock_guard lock(mutex_);
    CloseFd(pidFd_);
    CloseFd(inputWrite_);
    CloseFd(outputRead_);
    for (int& fd : extraInputs_) {
        CloseFd(fd);
    }
}

ChildExit ChildProcess::Exit() {
    std::lock_guard lock(mutex_);
    // Collects without blocking first, so a child that just ended reports its status rather than
    // Running.
    ReapLocked(false);
    return exit_;
}

std::string ResolveProgramPath(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    // A name containing a slash is returned unchecked, whether relative or absolute.
    if (name.find('/') != std::string::npos) {
        return name;
    }
    if (name == EncoderProgramName()) {
        return FindEncoderProgram(GetModuleFolder());
    }
    return FindOnPath(name);
}

}  // namespace marlin
