/*
 * Checks the JSON record of one icon move, both its keys and formats and what becomes of it on
 * disk. A record starts with the frames taken before the move, has its stage advanced along the
 * way, and is given the time and the frames found afterwards when it is turned into JSON or
 * written. The write test reuses one path, so each later write is read back from a file that
 * already had content.
 */
#include "macos/hidden/MoveRecord.h"
#include "platform/SeededRandom.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velomar {
namespace {

using namespace std::chrono;

MoveRecord sampleRecord() {
    // The frames come in the order source, main, boundary. The boundary ends where main begins:
    // -8773 + 10000 = 1227.
    return MoveRecord(true, "com.example.clock|clock|0", 103, 105,
                      {Rect(1203, 0, 24, 24), Rect(1227, 0, 24, 24), Rect(-8773, 0, 10000, 24)},
                      false);
}

TEST(MoveRecordTest, KeysInAlphabeticalOrderWithAfterKeysOnlyWhenFound) {
    MoveRecord record = sampleRecord();
    record.advance(MoveRecord::Stage::mouseDownDelivered);
    // The 640 ms must vanish, since checkedAt is expected in whole seconds of UTC.
    const system_clock::time_point date = sys_days{2024y / May / 3} + 9h + 41min + 7s + 640ms;

    nlohmann::json full = record.json(
        date, {Rect(-8797, 0, 24, 24), Rect(1227, 0, 24, 24), Rect(-8773, 0, 10000, 24)});
    EXPECT_EQ(full.dump(),
              R"({"action":"hide","boundaryAfter":"{{-8773, 0}, {10000, 24}}",)"
              R"("boundaryBefore":"{{-8773, 0}, {10000, 24}}",)"
              R"("checkedAt":"2024-05-03T09:41:07Z","item":"com.example.clock|clock|0",)"
              R"("mainAfter":"{{1227, 0}, {24, 24}}","mainBefore":"{{1227, 0}, {24, 24}}",)"
              R"("reorderingVisible":false,"sourceAfter":"{{-8797, 0}, {24, 24}}",)"
              R"("sourceBefore":"{{1203, 0}, {24, 24}}","sourceID":103,)"
              R"("stage":"mouse-down-delivered","targetID":105})");

    // An empty list of later frames leaves the three After keys out instead of writing nulls, so
    // 13 keys become 10.
    nlohmann::json bare = record.json(date, {});
    EXPECT_FALSE(bare.contains("sourceAfter"));
    EXPECT_FALSE(bare.contains("mainAfter"));
    EXPECT_FALSE(bare.contains("boundaryAfter"));
    EXPECT_EQ(bare.size(), 10u);
}

TEST(MoveRecordTest, WriteReplacesTheFileAndIgnoresFailures) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("move-record-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / MoveRecord::fileName;

    SeededRandom random(1);
    MoveRecord record = sampleRecord();
    record.write(file, system_clock::time_point{}, {}, random);
    record.advance(MoveRecord::Stage::confirmed);
    // Parsing fails on trailing text, so a write that appended instead of replacing would be
    // caught below.
    record.write(file, system_clock::time_point{}, {}, random);
    std::ifstream in(file);
    nlohmann::json written = nlohmann::json::parse(in);
    EXPECT_EQ(written["stage"], "confirmed");
    EXPECT_EQ(written["checkedAt"], "1970-01-01T00:00:00Z");

    // A folder that does not exist: nothing is thrown, nothing is written.
    EXPECT_NO_THROW(record.write(folder / "missing" / MoveRecord::fileName,
                                 system_clock::time_point{}, {}, random));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    // An identifier that is not valid UTF-8 still leaves a readable record.
    MoveRecord odd(false, std::string("bad\xff|id", 7), 1, 2, {}, true);
    odd.write(file, system_clock::time_point{}, {}, random);
    std::ifstream again(file);
    EXPECT_EQ(nlohmann::json::parse(again)["action"], "show");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velomar
