/*
 * Compares what the model claims with what the desktop, the work queue and the storage folder
 * show. Each check returns nothing when its rule holds and otherwise a message with the values
 * found; checkInvariants runs them in a fixed order and stops at the first message. The checks
 * depend on SessionFacts being brought up to date beforehand, since it decides which rules apply
 * at the moment: some are skipped while a move runs, before the desktop has settled or while the
 * folder is out of reach.
 */
#include "SoakInvariants.h"

#include "macos/hidden/MoveRecord.h"
#include "model/PermissionReport.h"
#include "rules/ItemLogic.h"
#include "settings/IdentitySetFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>

namespace velomar::soak {

namespace {

using Check = std::optional<std::string>;

// An unreadable file gives nullopt, while an empty one gives an empty string, so callers can tell
// the two apart.
std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The opening brace makes the size 1 before the first identity, so a separator is added only from
// the second on: {a, b}, or {} for an empty set.
std::string joined(const IdentitySet& ids) {
    std::string out = "{";
    for (const auto& id : ids) out += (out.size() > 1 ? ", " : "") + id;
    return out + "}";
}

// The peak does not fall again, so an overlap between two checks is still caught after both scans
// have finished. The second rule goes one way only: the model may say it is scanning with nothing
// left on the queue.
Check scans(const CountingDispatch& dispatch, MenuModel& model) {
    if (dispatch.mostScansAtOnce() > 1) {
        return "two scans ran at once (" + std::to_string(dispatch.mostScansAtOnce()) +
               " were outstanding on the work queue)";
    }
    if (dispatch.scansOutstanding() > 0 && !model.scanning()) {
        return "a scan is on the work queue but the model is not scanning";
    }
    return std::nullopt;
}

// The model's movingID and the subject's count of moves must agree in both directions. The hidden
// section is held to one direction: it may be idle while a move is counted, but not busy without
// one.
Check moving(SoakSubject& subject) {
    const auto& id = subject.model().movingID();
    if (id && !subject.moveInFlight()) return "movingID is \"" + *id + "\" but no move runs";
    if (!id && subject.moveInFlight()) return std::string("a move runs but movingID is empty");
    if (subject.hiddenSection().moving() && !subject.moveInFlight()) {
        return std::string("the hidden section says it is moving, but no move was asked for");
    }
    return std::nullopt;
}

Check desktopAtRest(SoakSubject& subject, sim::SimDesktop& desktop, const SessionFacts& facts) {
    if (subject.moveInFlight()) return std::nullopt;
    for (const auto& window : desktop.statusWindows()) {
        if (window.lifted && !facts.deafDuringMove.contains(window.ownerPid)) {
            return "icon window " + std::to_string(window.id) + " of pid " +
                   std::to_string(window.appPid) + " is left lifted after the move";
        }
    }
    if (desktop.cursorHideCount() != 0) {
        return "the cursor is left hidden (hide count " +
               std::to_string(desktop.cursorHideCount()) + ") with no move running";
    }
    // The icons and the cursor must be in order as soon as no move runs, but taps and sources may
    // outlive a move until its deliveries time out, so they are counted only once settled.
    if (!facts.settled) return std::nullopt;
    const std::initializer_list<std::pair<const char*, std::size_t>> counts{
        {"event taps", desktop.liveTaps()},
        {"enabled event taps", desktop.enabledTaps()},
        {"run-loop sources", desktop.liveRunLoopSources()},
        {"run-loop sources in the run loop", desktop.runLoopSourcesInRunLoop()},
        {"event sources", desktop.liveEventSources()},
        {"events", desktop.liveEvents()},
    };
    for (const auto& [what, count] : counts) {
        if (count != 0) {
            return std::to_string(count) + " " + what +
                   " still live with no move or delivery running";
        }
    }
    return std::nullopt;
}

// Two windows are allowed, our status item and the separator; a peak of 3 means another was made,
// even if it is gone by now. Once a first separator is known, a null pointer here fails as well as
// a different one.
Check separator(SoakSubject& subject, sim::SimDesktop& desktop, const SessionFacts& facts) {
    if (facts.mostOwnStatusWindows > 2) {
        return std::to_string(facts.mostOwnStatusWindows) +
               " status items of our own at once: the separator was created more than once";
    }
    const StatusItem* now = subject.hiddenSection().separator().get();
    if (facts.firstSeparator != nullptr && now != facts.firstSeparator) {
        return std::string("the separator was replaced by a second one");
    }
    (void)desktop;
    return std::nullopt;
}

// An identity that was listed once and has since vanished may stay hidden; only one the model has
// never listed is an error.
Check hiddenSet(SoakSubject& subject, const SessionFacts& facts) {
    for (const auto& id : subject.model().hiddenIDs()) {
        if (!facts.seenIDs.contains(id)) return "hidden set holds \"" + id + "\", never listed";
    }
    return std::nullopt;
}

// A file that does not exist or cannot be opened passes, as it may not have been written yet. With
// exceptions off, malformed text parses to a discarded value, which is not an object and so gets
// the same message as a wrong top-level type.
Check jsonFile(const std::filesystem::path& path, std::initializer_list<const char*> keys) {
    auto bytes = readWhole(path);
    if (!bytes) return std::nullopt;
    auto value = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return path.filename().string() + " does not parse as a JSON object";
    for (const char* key : keys) {
        if (!value.contains(key)) return path.filename().string() + " lacks the key " + key;
    }
    return std::nullopt;
}

Check files(SoakSubject& subject, const SessionFacts& facts) {
    if (!facts.storageFolderInPlace) return std::nullopt;
    const auto& folder = facts.storageFolder;
    if (auto c = jsonFile(folder / PermissionReport::fileName,
                          {"checkedAt", "bundleIdentifier", "bundlePath", "version", "pid",
                           "accessibilityTrusted", "discoveredItemCount", "matchedWindowCount",
                           "lastAction", "lastActionMessage", "hidingActive", "hiddenItemCount"})) {
        return c;
    }
    if (auto c = jsonFile(folder / MoveRecord::fileName,
                          {"action", "boundaryBefore", "checkedAt", "item", "mainBefore",
                           "reorderingVisible", "sourceBefore", "sourceID", "stage", "targetID"})) {
        return c;
    }
    if (auto language = readWhole(folder / MenuModel::languageFileName)) {
        // The raw bytes are compared, quotes included, so even a trailing newline would fail.
        if (*language != "\"tr\"" && *language != "\"en\"") {
            return "language.json holds '" + *language + "', not \"tr\" or \"en\"";
        }
    }
    // If the folder refused writes at the last change, the file may rightly lag behind the model,
    // so the two are compared only when that change could reach the disk. Before any change there
    // is nothing to compare.
    if (facts.favoritesWritableAtLastChange.value_or(false)) {
        const IdentitySet onDisk = IdentitySetFile::read(folder / MenuModel::favoritesFileName);
        if (onDisk != subject.model().favorites()) {
            return "favorites.json holds " + joined(onDisk) + " but the model has " +
                   joined(subject.model().favorites());
        }
    }
    // If the folder cannot be opened, the error code makes the iterator equal to the end, so the
    // loop is skipped instead of throwing.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.') && name.find(".tmp-") != std::string::npos) {
            return "temporary file " + name + " left in the storage folder";
        }
    }
    return std::nullopt;
}

// Works the list out again from the model's own items and filters, then compares identities
// position by position, so a wrong order fails as well as a missing row.
Check listing(SoakSubject& subject) {
    MenuModel& model = subject.model();
    std::vector<ItemRecord> records;
    for (const auto& item : model.items()) records.push_back(item.record);
    const auto expected = ItemLogic::list(records, model.query(), model.hiddenOnly(),
                                          model.hiddenIDs(), model.favorites());
    const auto shown = model.visible();
    // Unequal sizes end the loop before it starts, which keeps expected[i] in range.
    bool same = expected.size() == shown.size();
    for (std::size_t i = 0; same && i < shown.size(); ++i) {
        same = expected[i].id == shown[i].record.id;
    }
    if (same) return std::nullopt;
    std::ostringstream out;
    out << "visible lists " << shown.size() << " rows, ItemLogic.list gives " << expected.size()
        << " for query \"" << model.query() << "\"";
    return out.str();
}

}  // namespace

// To be called between tasks on the main thread's side of the session, after the facts are
// updated. Only the first failure is reported, so a later rule may be broken too.
std::optional<std::string> checkInvariants(SoakSubject& subject, sim::SimDesktop& desktop,
                                           const CountingDispatch& dispatch,
                                           const SessionFacts& facts) {
    if (auto c = scans(dispatch, subject.model())) return c;
    if (auto c = moving(subject)) return c;
    if (auto c = desktopAtRest(subject, desktop, facts)) return c;
    if (auto c = separator(subject, desktop, facts)) return c;
    if (auto c = hiddenSet(subject, facts)) return c;
    if (auto c = files(subject, facts)) return c;
    if (auto c = listing(subject)) return c;
    return std::nullopt;
}

}  // namespace velomar::soak
