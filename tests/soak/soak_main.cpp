// velomar_soak: runs seeded sessions on the simulated desktop over every core and reports
// how many ran, how fast, and every broken invariant with the command that replays it.
//
//   velomar_soak [--sessions N] [--first-seed S] [--steps K] [--jobs J] [--scenario NAME]
//   velomar_soak --replay SEED [--scenario NAME] [--steps K]     (one session, traced)
#include "SoakSession.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the command line asked for, with the defaults that apply when an option is absent. A set
// replay switches main to a single session, and then sessions, firstSeed and jobs are not read.
struct Arguments {
    std::uint64_t sessions = 1000;
    std::uint64_t firstSeed = 1;
    int steps = 300;
    // hardware_concurrency may return 0 when the count is unknown; the lower bound keeps at least
    // one worker, without which no session would run.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::optional<std::string> scenario;
    std::optional<std::uint64_t> replay;
};

// Exits with 2, so a caller can tell a bad command line from the 1 that main returns for a broken
// invariant. parse relies on this never returning: it carries on as if the argument were good.
[[noreturn]] void usage(const char* problem) {
    std::cerr << "velomar_soak: " << problem << "\n"
              << "usage: velomar_soak [--sessions N] [--first-seed S] [--steps K] [--jobs J]"
                 " [--scenario default|external-display|crowded-notch]\n"
                 "       velomar_soak --replay SEED [--scenario NAME] [--steps K]\n";
    std::exit(2);
}

Arguments parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Each option takes exactly one value, so a flag in last place is an error. The check also
        // keeps the read of argv[++i] below inside the arguments.
        if (i + 1 >= argc) usage(("missing value for " + flag).c_str());
        const std::string value = argv[++i];
        // The number conversions throw invalid_argument when no digits are found and out_of_range
        // when the value does not fit. Both derive from logic_error, so the one handler below
        // covers them.
        try {
            if (flag == "--sessions")
                a.sessions = std::stoull(value);
            else if (flag == "--first-seed")
                a.firstSeed = std::stoull(value);
            else if (flag == "--steps")
                a.steps = std::stoi(value);
            else if (flag == "--jobs")
                a.jobs = std::max(1, std::stoi(value));
            else if (flag == "--scenario")
                a.scenario = value;
            else if (flag == "--replay")
                a.replay = std::stoull(value);
            else
                usage(("unknown option " + flag).c_str());
        } catch (const std::logic_error&) {
            usage(("not a number: " + value).c_str());
        }
    }
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velomar::soak;
    const Arguments args = parse(argc, argv);

    // Replay runs on the main thread and traces straight to standard output, so the steps appear
    // in order with nothing from other sessions between them.
    if (args.replay) {
        SessionOptions options{*args.replay, args.scenario, args.steps, &std::cout};
        auto violation = runSession(options);
        if (!violation) {
            std::cout << "seed " << *args.replay << ": every invariant held\n";
            return 0;
        }
        std::cout << describe(*violation, args.steps);
        return 1;
    }

    // The next session index to hand out, shared by the workers. Drawing from one counter instead
    // of splitting the range up front keeps them all busy when some sessions take longer than
    // others.
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> violations{0};
    std::mutex printing;
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < args.jobs; ++j) {
        // Captures by reference, which holds because the threads are joined before any of these
        // locals goes out of scope.
        workers.emplace_back([&] {
            // The atomic increment gives each index to one worker only. With 3 sessions and 2
            // jobs, indexes 0, 1 and 2 are run, and each worker stops at its first draw of 3 or
            // more.
            for (std::uint64_t i = next++; i < args.sessions; i = next++) {
                SessionOptions options{args.firstSeed + i, args.scenario, args.steps, nullptr};
                auto violation = runSession(options);
                if (!violation) continue;
                // The first few in full, the rest as one line each.
                const bool full = ++violations <= 10;
                // Held for the whole report so that two reports cannot mix. The violation was
                // counted before the lock, so the ten printed in full are the first counted, not
                // necessarily the first printed.
                std::lock_guard lock(printing);
                if (full) {
                    std::cout << describe(*violation, args.steps) << std::endl;
                } else {
                    const std::string text = describe(*violation, args.steps);
                    // Cuts at the first line break; if there is none, find returns npos and substr
                    // keeps the whole text.
                    std::cout << text.substr(0, text.find('\n')) << std::endl;
                }
            }
        });
    }
    // Joining comes before the clock and the violation count are read, so the summary covers
    // finished sessions only.
    for (auto& w : workers) w.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The last seed is inclusive: starting at 1 with 1000 sessions, the range ends at 1 + 1000 - 1
    // = 1000.
    std::cout << "sessions: " << args.sessions << " (seeds " << args.firstSeed << "…"
              << args.firstSeed + args.sessions - 1 << ", " << args.steps << " steps each, "
              << args.jobs << " jobs)\n"
              << "seconds: " << seconds << "\n"
              << "sessions/s: " << (seconds > 0 ? args.sessions / seconds : 0) << "\n"
              << "violations: " << violations.load() << "\n";
    // The exit status carries the result, so a script can tell success from failure without
    // reading the output.
    return violations == 0 ? 0 : 1;
}
