/*
 * Turns what is known about one move attempt into a JSON object and writes it as text. The
 * constructor takes the facts from before the move, advance() changes the stage while it runs, and
 * the later frames are passed in only at writing time. write() gets its object from json() and
 * touches the file only once the whole text exists.
 */
#include "macos/hidden/MoveRecord.h"
#include "platform/DateText.h"

#include "platform/AtomicFile.h"

#include <utility>

namespace velomar {

MoveRecord::MoveRecord(bool hidden, std::string item, WindowID sourceID, WindowID targetID,
                       const Before& before, bool reorderingVisible)
    : hidden_(hidden),
      item_(std::move(item)),
      sourceID_(sourceID),
      targetID_(targetID),
      before_(before),
      reorderingVisible_(reorderingVisible) {}

// The switch has no default, so a compiler can warn when a new stage lacks a text; the return
// after it covers a value outside the enumerators.
std::string_view MoveRecord::stageText(Stage stage) {
    switch (stage) {
        case Stage::prepared:
            return "prepared";
        case Stage::mouseDownDelivered:
            return "mouse-down-delivered";
        case Stage::mouseUpDelivered:
            return "mouse-up-delivered";
        case Stage::confirmed:
            return "confirmed";
    }
    return "prepared";
}

nlohmann::json MoveRecord::json(std::chrono::system_clock::time_point checkedAt,
                                const After& after) const {
    // Each inner pair starts with a string, which is why the library builds an object here and not
    // an array.
    nlohmann::json object = {
        {"action", hidden_ ? "hide" : "show"},
        {"boundaryBefore", before_.boundary.text()},
        {"checkedAt", iso8601Text(checkedAt)},
        {"item", item_},
        {"mainBefore", before_.main.text()},
        {"reorderingVisible", reorderingVisible_},
        {"sourceBefore", before_.source.text()},
        {"sourceID", sourceID_},
        {"stage", stageText(stage_)},
        {"targetID", targetID_},
    };
    // A window that was not found leaves its key out instead of writing null, so a reader must
    // test for the key.
    if (after.source) object["sourceAfter"] = after.source->text();
    if (after.main) object["mainAfter"] = after.main->text();
    if (after.boundary) object["boundaryAfter"] = after.boundary->text();
    return object;
}

void MoveRecord::write(const std::filesystem::path& path,
                       std::chrono::system_clock::time_point checkedAt, const After& after,
                       Random& random) const {
    std::string text;
    try {
        // An identifier read from another application is not guaranteed to be
        // valid UTF-8; it is kept readable rather than losing the whole record.
        text = json(checkedAt, after).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (...) {
        // Catches everything, including a failed allocation, and returns before the file is
        // touched.
        return;
    }
    text.push_back('\n');
    // Written on the main thread as a move ends: not waiting for the disk.
    (void)writeFileAtomically(path, text, random, ExistingFile::replace, Durability::cached);
}

}  // namespace velomar
