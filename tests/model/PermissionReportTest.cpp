/*
 * Checks the diagnostic record that the model writes as JSON in its storage folder, by reading the
 * file back and comparing keys and values. Building a model already writes the file and a refresh
 * writes it again, so a test prepares the simulated world first and reads the file last. The cases
 * cover a scan's counts, a failed hide, signature and bundle facts that cannot be had, an
 * unwritable folder and text that is not UTF-8.
 */
#include "ModelFixture.h"
#include "platform/DateText.h"

#include "model/PermissionReport.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace velomar::test {
namespace {

using nlohmann::ordered_json;

class PermissionReportTest : public ModelFixture {
protected:
    // Reads the file anew on each call, so an earlier result does not follow later changes. A
    // missing file is recorded with ADD_FAILURE because ASSERT macros need a function that returns
    // void.
    ordered_json report() const {
        auto text = readFile(storageFile(PermissionReport::fileName));
        if (!text) {
            ADD_FAILURE() << "no report";
            return {};
        }
        return ordered_json::parse(*text);
    }
};

// Gives the keys in file order, since ordered_json does not sort them. Comparing the list
// therefore checks the order too, as well as that no key is missing or extra.
std::vector<std::string> keysOf(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST_F(PermissionReportTest, DescribesTheRunningCopyAndTheLastScan) {
    // Three items; the third gives no position, so no window matches it.
    MenuModel& m = scannedModel(R"({"applications":[
      {"pid":101,"bundleIdentifier":"com.example.tools","name":"Tools","statusItems":[
        {"title":"A"},{"title":"B"},{"title":"C","position":"missing"}]}]})");
    ASSERT_EQ(m.items().size(), 3u);

    const ordered_json r = report();
    EXPECT_EQ(keysOf(r), (std::vector<std::string>{
                             "accessibilityTrusted", "bundleIdentifier", "bundlePath", "checkedAt",
                             "discoveredItemCount", "hiddenItemCount", "hidingActive", "lastAction",
                             "lastActionMessage", "matchedWindowCount", "pid",
                             "runningSignatureStatus", "signingCDHash", "version"}));
    EXPECT_EQ(r["accessibilityTrusted"], true);
    EXPECT_EQ(r["bundleIdentifier"], "app.velomar.Velomar");
    EXPECT_EQ(r["bundlePath"], "/Applications/Velomar.app");
    EXPECT_EQ(r["checkedAt"], "2026-01-01T00:00:00Z");
    // Three items are found and two have a window; the one left over, C, makes the hidden count 1.
    EXPECT_EQ(r["discoveredItemCount"], 3);
    EXPECT_EQ(r["matchedWindowCount"], 2);
    EXPECT_EQ(r["hiddenItemCount"], 1);
    EXPECT_EQ(r["hidingActive"], true);
    EXPECT_EQ(r["lastAction"], "none");
    EXPECT_EQ(r["lastActionMessage"], "");
    EXPECT_EQ(r["pid"], 4242);
    EXPECT_EQ(r["runningSignatureStatus"], 0);
    EXPECT_EQ(r["signingCDHash"], "5e1f0c8a33904d217be602aa19c4705df388410b");
    EXPECT_EQ(r["version"], "1.0");
    // Pretty-printed, one key a line.
    EXPECT_TRUE(readFile(storageFile(PermissionReport::fileName))
                    ->starts_with("{\n  \"accessibilityTrusted\": true,\n  \"bundleIdentifier\""));
}

TEST_F(PermissionReportTest, FollowsTheActionsAndTheirMessages) {
    MenuModel& m = scannedModel();
    // A returned text makes the move fail with that message; std::nullopt would mean success.
    scripted->answerWith(
        [](const MenuBarItem&, bool) { return std::optional<std::string>("Simge taşınamadı."); });
    m.toggleVisibility(item(clockID));
    world->runUntilIdle();
    ordered_json r = report();
    EXPECT_EQ(r["lastAction"], "hide-failed");
    EXPECT_EQ(r["lastActionMessage"], "Simge taşınamadı.");
    EXPECT_EQ(r["hidingActive"], false);
    EXPECT_EQ(r["hiddenItemCount"], 0);

    // Written as soon as trust is read, before the list empties.
    world->desktop.setTrusted(false);
    // No queue runs before the report is read: refresh itself writes the file, so trust already
    // reads false while the count is still the 2 of the last scan.
    m.refresh();
    r = report();
    EXPECT_EQ(r["accessibilityTrusted"], false);
    EXPECT_EQ(r["discoveredItemCount"], 2);
}

TEST_F(PermissionReportTest, RecordsWhatTheSignatureCallsGiveAndNothingMore) {
    // An empty status or hash means that the key must be absent from the report, not null or an
    // empty text.
    struct Case {
        const char* name;
        std::string codeSigning;  // scenario JSON
        std::optional<int> status;
        std::optional<std::string> hash;
    };
    // Status and hash are independent: -67061 still comes with the hash "01", while a failed
    // static code leaves status 0 and no hash. In the first case the bytes 0a, ff and 00 must give
    // "0aff00", with order and leading zeros kept.
    const std::vector<Case> cases = {
        {"bytes in order", R"({"signingInformation":{"unique":"0aff00"}})", 0, "0aff00"},
        {"invalid signature", R"({"validityStatus":-67061,"signingInformation":{"unique":"01"}})",
         -67061, "01"},
        {"no running code", R"({"copySelfStatus":-67062})", std::nullopt, std::nullopt},
        {"no static code", R"({"staticCodeStatus":-67062})", 0, std::nullopt},
        {"no information", R"({"signingInformationStatus":-67062})", 0, std::nullopt},
        {"information absent", R"({"signingInformation":null})", 0, std::nullopt},
        {"not a dictionary", R"({"signingInformation":"0aff00"})", 0, std::nullopt},
        {"hash not data", R"({"signingInformation":{"unique":7}})", 0, std::nullopt},
        {"no hash", R"({"signingInformation":{"other":"0a"}})", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeWorld(R"({"codeSigning":)" + c.codeSigning + "}");
        // No refresh is needed, as construction has already written the report.
        MenuModel& m = makeModel();
        const ordered_json r = report();
        EXPECT_EQ(r.contains("runningSignatureStatus"), c.status.has_value());
        if (c.status) {
            EXPECT_EQ(r["runningSignatureStatus"], *c.status);
        }
        EXPECT_EQ(r.contains("signingCDHash"), c.hash.has_value());
        if (c.hash) {
            EXPECT_EQ(r["signingCDHash"], *c.hash);
        }
        EXPECT_FALSE(m.error());  // signing problems are recorded, never reported
    }
}

TEST_F(PermissionReportTest, MissingBundleFactsReadUnknown) {
    makeWorld(R"({"self":{"bundleIdentifier":null,"version":null}})");
    MenuModel& m = makeModel();
    const ordered_json r = report();
    EXPECT_EQ(r["bundleIdentifier"], "unknown");
    EXPECT_EQ(r["version"], "unknown");
    EXPECT_EQ(m.applicationIdentifier(), "unknown");
    EXPECT_EQ(m.applicationPath(), "/Applications/Velomar.app");

    // A version that is present but is a number instead of text reads as unknown too.
    makeWorld(R"({"self":{"version":null,"info":{"CFBundleShortVersionString":3}}})");
    makeModel();
    EXPECT_EQ(report()["version"], "unknown");
}

TEST_F(PermissionReportTest, UnwritableFolderBecomesTheMessage) {
    makeWorld();
    // Must come before makeModel, which builds the storage from the world's process and writes the
    // first report.
    makeStorageUnwritable();
    MenuModel& m = makeModel();
    ASSERT_TRUE(m.error());
    // The model holds the Turkish text, which tr takes as its key; the system's reason after the
    // colon passes through unchanged.
    EXPECT_EQ(*m.error(), "İzin tanı kaydı yazılamadı: Not a directory");
    EXPECT_EQ(m.tr(*m.error()), "Could not save permission diagnostics: Not a directory");

    // It replaces whatever message was there.
    m.setError("earlier");
    m.refresh();
    EXPECT_EQ(*m.error(), "İzin tanı kaydı yazılamadı: Not a directory");
}

TEST(PermissionReportFormatTest, DatesAreUTCToTheSecond) {
    using namespace std::chrono;
    // The 800 ms are cut off, not rounded: 09:41:07.8 gives 07, not 08.
    const auto date = sys_days{year{2024} / May / 3} + 9h + 41min + 7s + 800ms;
    EXPECT_EQ(iso8601Text(date), "2024-05-03T09:41:07Z");
    EXPECT_EQ(PermissionReport::hex({}), "");
}

TEST_F(PermissionReportTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    // A folder name with a Latin-1 byte: the report must still be written, and no message
    // about it may stand in the way of every other one.
    sim::Scenario scenario;
    // These fields are set directly because JSON text must be valid UTF-8 and could not carry such
    // bytes. The escape \xe9 ends at the slash; a hex digit there would become part of it.
    scenario.self.bundlePath = "/Applications/Caf\xe9/Velomar.app";
    scenario.self.bundleIdentifier = "app.velomar.\xff";
    world = std::make_unique<SimWorld>(std::move(scenario));
    MenuModel& m = makeModel();
    EXPECT_EQ(m.error(), std::nullopt);
    const ordered_json r = report();
    EXPECT_EQ(r["bundlePath"], "/Applications/Caf\uFFFD/Velomar.app");
    EXPECT_EQ(r["bundleIdentifier"], "app.velomar.\uFFFD");
}

}  // namespace
}  // namespace velomar::test
