#pragma once

#include "PrivateSession.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velomar {

// A start on the session's tray, as a user meets it: from exec to the panel's first
// paint, and the resident memory then, beside Qt's stock widgets showing the same panel
// (stock_start) and beside a bare Qt window of the panel's size, on the same platform.
// The measured Velomar and bare window are this benchmark's own children (`--child=…`),
// so the application in them is exactly VelomarApp, with a first-paint report added.
namespace TrayStart {

constexpr const char* bareOption = "--child=bare";
constexpr const char* velomarOption = "--child=velomar";

// The Velomar child's entry (the bare one's is emptyWindowChild): `velomar --show`; it
// reports how many rows the list had at the first paint, and with "--items=N" also when
// the list is painted with all N registered items in (see AllItemsPainted) and then what
// it shows (ShownContent).
int velomarChild(int argc, char** argv);

struct Start {
    std::chrono::nanoseconds took{};
    long residentKilobytes = 0;
    // The process's CPU time (all its threads) until that paint.
    std::chrono::nanoseconds cpu{};
    // Velomar only: until the list was painted with every item in, how many rows the
    // first paint had, and what the panel showed then (ShownContent's JSON).
    std::optional<std::chrono::nanoseconds> rows;
    std::optional<int> rowsAtPaint;
    std::optional<std::string> shown;
};

// Runs `program` with `arguments` on `session` (its display and bus) until it reports
// its first paint (and, asked for, its rows and what it shows), then ends it. Absent when
// it did not report within 20 s.
std::optional<Start> run(const test::PrivateSession& session, const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, bool rows);

}  // namespace TrayStart

}  // namespace velomar
