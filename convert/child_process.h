#pragma once
// The one place that knows how a child process is started, read, waited for
// and stopped on this platform. The child gets one pipe for its standard
// output and standard error together and one for its standard input, is
// started from an argument vector (never through a shell) and keeps its exit
// status apart from "could not start" and "killed by us".
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace marlin {

// How a child ended, as far as the runner knows.
struct ChildExit {
    enum class Kind { None, CouldNotStart, Running, Exited, KilledByUs, Crashed };
    Kind kind = Kind::None;
    int code = 0;  // exit code for Exited, signal number for Crashed

    bool Succeeded() const { return kind == Kind::Exited && code == 0; }
};

// A flag that another thread can wait on together with a child's end.
class StopEvent {
  public:
    StopEvent();
    ~StopEvent();
    StopEvent(const StopEvent&) = delete;
    StopEvent& operator=(const StopEvent&) = delete;

    bool Valid() const { return readFd_ >= 0; }
    void Set();

  private:
    friend class ChildProcess;
    int readFd_ = -1;
    int writeFd_ = -1;
};

class ChildProcess {
  public:
    enum class ReadResult { Data, Empty, Closed, Failed };
    enum class WaitResult { ChildEnded, Stopped, TimedOut };

    ChildProcess() = default;
    ~ChildProcess();  // terminates a child that still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` (a full path) with `args` (args[0] included). Returns 0
    // or the system's error code; on failure nothing is left open.
    int Start(const std::string& program, const std::vector<std::string>& args);

    // Starts like Start, with `extraInputs` more pipes into the child that it
    // reads as descriptors 3, 4, ... (the encoder's "pipe:3"). The child gets
    // a process group of its own: a Ctrl-C at the terminal reaches only this
    // process, which then decides what becomes of the child.
    int StartWithInputs(const std::string& program, const std::vector<std::string>& args,
                        int extraInputs);

    // Writes all `size` bytes into extra input `index` (0 is descriptor 3),
    // blocking while the pipe is full. False once the child has closed its
    // end (it ended or gave up reading) or on any other error.
    bool WriteInput(int index, const void* data, std::size_t size);

    // Closes extra input `index`: the child reads the end of that input.
    void CloseInput(int index);

    // Kills a child that still runs and collects it, closing no pipe, so that
    // writers blocked on its inputs return at once and can be joined before
    // Terminate releases the pipes. Safe from any thread.
    void Kill();

    bool Started() const { return started_; }

    // Reads what the output pipe holds now, at most `capacity` bytes, never
    // blocking. Data: `*got` bytes read; Empty: nothing yet, pipe intact;
    // Closed: the child side has closed it; Failed: any other error.
    ReadResult ReadAvailable(char* buffer, std::size_t capacity, std::size_t* got);

    // Waits up to `milliseconds` for the child to end or `stop` to be set.
    WaitResult WaitForEndOrStop(const StopEvent& stop, int milliseconds);

    // True while the child has not ended. Safe from any thread.
    bool IsRunning();

    // Kills a child that still runs and collects its status; releases the
    // pipes. Safe from any thread, any number of times.
    void Terminate();

    ChildExit Exit();

  private:
    int StartChild(const std::string& program, const std::vector<std::string>& args,
                   int extraInputs);
    void ReapLocked(bool block);

    std::mutex mutex_;  // guards pid_ and exit_ between reaping and killing
    bool started_ = false;
    int pid_ = -1;
    int pidFd_ = -1;
    int outputRead_ = -1;
    int inputWrite_ = -1;
    std::vector<int> extraInputs_;  // write ends, by index; set only while starting
    ChildExit exit_;
};

// Full path of a program named on a command line: a name with a folder is
// taken as it is; the encoder is looked up in the program's own folder, then
// on PATH; any other name on PATH. Empty when not found.
std::string ResolveProgramPath(const std::string& name);

}  // namespace marlin
