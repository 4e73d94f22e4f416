#pragma once

#include "PrivateSession.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velomar {

// A start on the session's tray, as a user meets it: from exec to the panel's first
// paint, and the resident memory then, beside a bare Qt window of the panel's size on
// the same platform. The measured programs are this benchmark's own children
// (`--child=…`), so the application in them is exactly VelomarApp, with a first-paint
// report added.
namespace TrayStart {

constexpr const char* bareOption = "--child=bare";
constexpr const char* velomarOption = "--child=velomar";

// The Velomar child's entry (the bare one's is emptyWindowChild): `velomar --show`; with
// "--rows=N" it reports when all N rows are painted, too.
int velomarChild(int argc, char** argv);

struct Start {
    std::chrono::nanoseconds took{};
    long residentKilobytes = 0;
    // Velomar only: until every row was painted.
    std::optional<std::chrono::nanoseconds> rows;
};

// Runs `program` with `arguments` on `session` (its display and bus) until it reports
// its first paint (and, asked for, its rows), then ends it. Absent when it did not
// report within 20 s.
std::optional<Start> run(const test::PrivateSession& session, const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, bool rows);

}  // namespace TrayStart

}  // namespace velomar
