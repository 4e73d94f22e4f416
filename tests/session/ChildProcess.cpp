/*
 * Starts a program with fork and execve, sends its output to a file and ends it together with its
 * process group. The constructor resolves the program, merges the environment and opens the
 * descriptors before it forks. Afterwards exited() and stop() share reaped_ and status_: whichever
 * reaps the process first sets both, and later calls leave them alone.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

extern char** environ;

namespace velomar::test {

namespace {

// execve does not search PATH, so the lookup happens here, with this process's PATH and not one
// given in `environment`.
std::string resolve(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // No ':' follows the last folder, so min() turns npos into the size. For "/usr/bin:/bin"
        // end is 8, then 13; start becomes 14 and the loop ends.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    throw std::runtime_error("program not found (scripts/install-deps installs it): " + program);
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv,
                           const std::vector<std::string>& environment,
                           std::filesystem::path output)
    : output_(std::move(output)) {
    argv.front() = resolve(argv.front());
    // Everything the child needs is built before fork: after it, in a process with
    // threads, only async-signal-safe calls are allowed.
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        variables[entry.substr(0, entry.find('='))] = entry;
    }
    // Keyed by name, an entry replaces the inherited one instead of standing beside it.
    for (const std::string& entry : environment) variables[entry.substr(0, entry.find('='))] = entry;
    std::vector<std::string> envStrings;
    for (auto& [name, entry] : variables) envStrings.push_back(entry);
    std::vector<char*> envp, args;
    // The pointers lead into envStrings and argv, which must stay unchanged until execve.
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const int out = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) throw std::runtime_error("cannot create " + output_.string());
    // Standard input stays open and silent for as long as the child lives: some
    // programs end at its end.
    int input[2];
    // Close-on-exec keeps the write end out of the program, which would otherwise hold its own
    // input open.
    if (::pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t parent = ::getpid();

    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl, no death signal will come; the changed parent id
        // reveals it.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(input[0]);
    input_ = input[1];
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // Both sides set the group, so that it exists whichever runs first.
    ::setpgid(pid_, pid_);
}

ChildProcess::~ChildProcess() { stop(); }

std::string ChildProcess::output() const {
    std::ifstream in(output_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ChildProcess::signal(int number) const {
    // A reaped pid may already belong to another process.
    if (!reaped_) ::kill(pid_, number);
}

void ChildProcess::write(const std::string& text) const {
    if (input_ >= 0) [[maybe_unused]] auto written = ::write(input_, text.data(), text.size());
}

void ChildProcess::stop() {
    if (pid_ <= 0 || reaped_) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
    reaped_ = true;
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

bool ChildProcess::exited() {
    if (reaped_) return true;
    // With WNOHANG, waitpid gives 0 while the process runs, so reaped_ stays false.
    reaped_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
    return reaped_;
}

std::optional<int> ChildProcess::exitStatus() {
    // exited() comes first because it fills status_. A status of 127 can also mean that execve
    // failed.
    if (!exited() || !WIFEXITED(status_)) return std::nullopt;
    return WEXITSTATUS(status_);
}

}  // namespace velomar::test
