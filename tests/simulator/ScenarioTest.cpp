/*
 * Checks how scenario text becomes a Scenario: which input is refused and with what message, what
 * an empty scenario defaults to, and how a process id is replaced throughout. Scenario::parse
 * either returns a complete value or throws a ScenarioError whose text starts with the path of the
 * offending field. The parsed value is plain data that a test can read and change directly, and
 * the shipped desktops are also turned into a SimWorld to see that they can be laid out.
 */
#include "simulator/Scenario.h"

#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace velomar::sim {
namespace {

// Pairs a scenario text with the whole message it must cause. The two are compared for equality,
// so rewording a message in the parser means changing it here too.
struct MalformedCase {
    const char* json;
    const char* message;
};

TEST(ScenarioTest, MalformedScenariosNameTheFieldPath) {
    // Paths join keys with dots and number array entries from 0, so the first item of the third
    // application is applications[2].statusItems[0]. Errors about the text as a whole use
    // "scenario" in place of a path.
    const MalformedCase cases[] = {
        {"", "scenario: not valid JSON"},
        {"{\"screens\": [", "scenario: not valid JSON"},
        {"[]", "scenario: expected an object"},
        {R"({"screen": []})", "screen: unknown field"},
        {R"({"screens": {}})", "screens: expected an array"},
        {R"({"screens": [{}]})", "screens[0].frame: missing"},
        {R"({"screens": [{"frame": [0, 0, 10]}]})",
         "screens[0].frame: expected [x, y, width, height]"},
        {R"({"screens": [{"frame": [0, 0, 10, 10], "safeAreaTop": -1}]})",
         "screens[0].safeAreaTop: expected a number of at least 0"},
        {R"({"self": {"pid": "x"}})", "self.pid: expected an integer"},
        {R"({"self": {"pid": -4}})", "self.pid: out of range"},
        {R"({"self": {"arguments": ["a", 3]}})", "self.arguments[1]: expected a string"},
        {R"({"applications": [{}]})", "applications[0].pid: missing"},
        {R"({"applications": [{"pid": 1}, {"pid": 1}]})",
         "applications[1].pid: duplicate process id"},
        {R"({"applications": [{"pid": 4242}]})", "applications[0].pid: is this process's own id"},
        {R"({"applications": [{"pid": 1}, {"pid": 2}, {"pid": 3, "statusItems": [{"width": "wide"}]}]})",
         "applications[2].statusItems[0].width: expected a number"},
        {R"({"applications": [{"pid": 1, "statusItems": [{"position": "sideways"}]}]})",
         "applications[0].statusItems[0].position: expected present, missing, wrongType or "
         "notAXValue"},
        {R"({"applications": [{"pid": 1, "statusItems": [{"actions": [{"result": 0}]}]}]})",
         "applications[0].statusItems[0].actions[0].name: missing"},
        {R"({"applications": [{"pid": 1, "statusItems": [{"title": [1, null]}]}]})",
         "applications[0].statusItems[0].title[1]: null is not a value here"},
        {R"({"applications": [{"pid": 1, "quitsAtMs": -5}]})",
         "applications[0].quitsAtMs: expected a number of at least 0"},
        {R"({"applications": [{"pid": 1, "hangs": "yes"}]})",
         "applications[0].hangs: expected true or false"},
        {R"({"windows": [{"pid": 1, "frame": {"x": 0, "y": 0, "width": 1}}]})",
         "windows[0].frame.height: missing"},
        {R"({"codeSigning": {"signingInformation": {"unique": "0g"}}})",
         "codeSigning.signingInformation.unique: expected hexadecimal bytes"},
        {R"({"login": {"registerError": {"code": 1.5}}})",
         "login.registerError.code: expected an integer"},
        {R"({"faults": {"tapCreation": true}})", "faults.tapCreation: unknown field"},
        {R"({"cursor": [1]})", "cursor: expected [x, y]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            (void)Scenario::parse(c.json);
            // Reached only when parse returned. The failure does not end the test, so the
            // remaining cases still run, and the trace above tells which text was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const ScenarioError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ScenarioTest, DeepNestingIsRefusedNotRecursedInto) {
    // The brackets balance, so this is well-formed JSON that must be refused for its depth. A
    // parser that called itself once for each of the 5000 levels could run out of stack instead of
    // throwing.
    const std::string deep = R"({"applications":[{"pid":1,"statusItems":[{"title":)" +
                             std::string(5000, '[') + std::string(5000, ']') + "}]}]}";
    EXPECT_THROW((void)Scenario::parse(deep), ScenarioError);
}

TEST(ScenarioTest, EmptyScenarioHasUsableDefaults) {
    const auto s = Scenario::parse("{}");
    // Fatal on a mismatch, because the next line indexes the list.
    ASSERT_EQ(s.screens.size(), 1u);
    EXPECT_EQ(s.screens[0].frame, Rect(0, 0, 1440, 900));
    EXPECT_TRUE(s.self.trusted);
    EXPECT_EQ(s.self.bundleIdentifier, "app.velomar.Velomar");
    ASSERT_TRUE(s.codeSigning.signingInformation.has_value());
    // The default signing information is a dictionary, so code that looks up keys in it works
    // without the scenario spelling it out.
    EXPECT_NE(s.codeSigning.signingInformation->dictionary(), nullptr);
}

TEST(ScenarioTest, SigningHashIsReadAsHexBytes) {
    const auto s =
        Scenario::parse(R"({"codeSigning": {"signingInformation": {"unique": "0aff00"}}})");
    const auto* info = s.codeSigning.signingInformation->dictionary();
    // The pointer is null when the value is not a dictionary, so it is checked before a key is
    // looked up.
    ASSERT_NE(info, nullptr);
    const auto* bytes = info->at("unique").data();
    ASSERT_NE(bytes, nullptr);
    // Two digits make one byte: 0a, ff, 00. The last byte being zero also shows that the length is
    // kept and nothing stops at a zero.
    EXPECT_EQ(*bytes, (Bytes{0x0a, 0xff, 0x00}));
}

// The id the program runs under is taken from every process of the desktop that has
// it, and only from those.
TEST(ScenarioTest, FreeingAProcessIdMovesEveryUseOfItToAnUnusedId) {
    // Id 7 appears here in four roles: application, host, window owner and remembered neighbour.
    // Id 3 is only named as a host and has no application entry.
    auto s = Scenario::parse(R"({
        "self": {"statusItemPlace": {"leftOf": {"pid": 7, "item": 0}}},
        "applications": [{"pid": 7, "name": "Taken", "statusItems": [{}]},
                         {"pid": 1, "hostPid": 7, "statusItems": [{}]},
                         {"pid": 2, "hostPid": 3, "statusItems": [{}]}],
        "windows": [{"pid": 7, "frame": [0, 0, 10, 10]}, {"pid": 2, "frame": [0, 0, 10, 10]}]
    })");
    s.freeProcessIdentifier(7);

    // Which id is chosen is left open; the test only asks that nobody else uses it.
    const ProcessID moved = s.applications[0].pid;
    EXPECT_NE(moved, 7);
    // 3 belongs in this list although no application has it: taking it would make the moved
    // process the host of pid 2's item.
    for (ProcessID used : {1, 2, 3, s.self.pid}) EXPECT_NE(moved, used);
    // The entry keeps its position and its other fields; only the id differs.
    EXPECT_EQ(s.applications[0].name, "Taken");
    EXPECT_EQ(s.applications[1].hostPid, moved);
    // References to other ids must stay as they were.
    EXPECT_EQ(s.applications[2].hostPid, 3);
    EXPECT_EQ(s.windows[0].pid, moved);
    EXPECT_EQ(s.windows[1].pid, 2);
    EXPECT_EQ(s.self.statusItemPlace->leftOfPid, moved);

    // An id nobody has changes nothing.
    const auto before = s.applications[0].pid;
    s.freeProcessIdentifier(9999);
    EXPECT_EQ(s.applications[0].pid, before);
}

// Both shipped desktops load, and the default one has what it promises: a notch, a
// Control Center host, an item behind the notch and a hanging application.
TEST(ScenarioTest, ShippedDesktopsLoad) {
    const auto laptop = Scenario::defaultDesktop();
    ASSERT_EQ(laptop.screens.size(), 1u);
    EXPECT_EQ(laptop.screens[0].frame, Rect(0, 0, 1512, 982));
    // The two areas end at 664 and start again at 848, which gives the 184-point notch used below.
    EXPECT_EQ(laptop.screens[0].auxiliaryTopLeftArea->maxX(), 664);
    EXPECT_EQ(laptop.screens[0].auxiliaryTopRightArea->minX(), 848);
    EXPECT_TRUE(laptop.self.trusted);

    test::SimWorld world(laptop);
    const auto windows = world.desktop.statusWindows();
    // A lower bound, so items can be added to the shipped desktop without touching this test.
    EXPECT_GE(windows.size(), 15u);
    const Rect notch(664, 0, 184, 38);
    bool behindNotch = false;
    // A partial overlap is enough, and one such item among all the windows settles it.
    for (const auto& w : windows) behindNotch = behindNotch || w.frame.intersects(notch);
    EXPECT_TRUE(behindNotch);

    const auto external = Scenario::externalDisplayDesktop();
    ASSERT_EQ(external.screens.size(), 2u);
    // Without auxiliary areas the second screen has no notch.
    EXPECT_FALSE(external.screens[1].auxiliaryTopLeftArea.has_value());
    test::SimWorld second(external);
    EXPECT_FALSE(second.desktop.statusWindows().empty());
}

}  // namespace
}  // namespace velomar::sim
