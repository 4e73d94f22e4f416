#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velomar::test {

// A program a test starts: in a process group of its own, its output in a file, and
// killed with its whole group when this object goes (also when the test failed); the
// kernel kills it too should the test program itself die first.
class ChildProcess {
public:
    // `argv[0]` is looked up in PATH unless it holds a "/". `environment` entries
    // ("NAME=value") replace or add to this process's environment.
    ChildProcess(std::vector<std::string> argv, const std::vector<std::string>& environment,
                 std::filesystem::path output);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Everything it wrote to standard output and error so far.
    std::string output() const;
    void signal(int number) const;
    // Writes `text` to its standard input.
    void write(const std::string& text) const;
    // Kills the group and reaps the process.
    void stop();
    // True once the process has ended (reaped here).
    bool exited();
    // Its exit status once it ended by exiting; absent while it runs, or when a signal
    // ended it.
    std::optional<int> exitStatus();

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    int input_ = -1;
    std::filesystem::path output_;
};

}  // namespace velomar::test
