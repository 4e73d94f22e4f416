// The real `velomar` program under a real Wayland compositor (weston, headless, with no
// input seat) on a private session: what its panel is to the compositor, read from
// libwayland's own trace of every request the program sends (WAYLAND_DEBUG=client).
#include "TrayFixture.h"

#include <csignal>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace velomar::test {
namespace {

using ProgramOnWaylandTest = TrayFixture;

// The program's toplevel windows and popups as the compositor was told of them.
struct ShellSurfaces {
    struct Toplevel {
        std::string title;
        std::string appID;
        // The window's own part of its surface ("x, y, width, height"): a frame drawn
        // around it would put it inside a larger buffer.
        std::string windowGeometry;
        // The size of the last buffer shown on its surface ("WxH"), once one was.
        std::string shownBuffer;
    };
    std::vector<Toplevel> toplevels;
    int popups = 0;
    bool seatOffered = false;

    // Reads the trace: requests are "[time]  -> object@id.request(arguments)", events
    // the same without the arrow.
    static ShellSurfaces read(const std::string& trace) {
        static const std::regex message(R"(\]\s+(-> )?(\w+@\d+)\.(\w+)\((.*)\)\s*$)");
        static const std::regex newID(R"(new id (\w+@\d+))");
        static const std::regex quoted(R"re("(.*)")re");
        ShellSurfaces found;
        std::map<std::string, std::string> surfaceOf;   // xdg_surface -> wl_surface
        std::map<std::string, std::size_t> toplevelOf;  // xdg_toplevel or xdg_surface -> index
        std::map<std::string, std::string> bufferSize;  // wl_buffer -> "WxH"
        std::map<std::string, std::string> attached;    // wl_surface -> "WxH"
        std::istringstream lines(trace);
        for (std::string line; std::getline(lines, line);) {
            std::smatch part;
            if (!std::regex_search(line, part, message)) continue;
            const bool request = part[1].matched;
            const std::string object = part[2];
            const std::string name = part[3];
            const std::string arguments = part[4];
            const std::string type = object.substr(0, object.find('@'));
            std::smatch argument;
            const std::string created =
                std::regex_search(arguments, argument, newID) ? argument[1].str() : "";
            const std::string text =
                std::regex_search(arguments, argument, quoted) ? argument[1].str() : "";
            if (!request) {
                if (name == "global" && text == "wl_seat") found.seatOffered = true;
            } else if (name == "get_xdg_surface") {
                surfaceOf[created] = arguments.substr(arguments.rfind(' ') + 1);
            } else if (name == "get_toplevel") {
                toplevelOf[created] = toplevelOf[object] = found.toplevels.size();
                found.toplevels.emplace_back();
            } else if (name == "get_popup") {
                ++found.popups;
            } else if (name == "set_title" && toplevelOf.count(object)) {
                found.toplevels[toplevelOf[object]].title = text;
            } else if (name == "set_app_id" && toplevelOf.count(object)) {
                found.toplevels[toplevelOf[object]].appID = text;
            } else if (name == "set_window_geometry" && toplevelOf.count(object)) {
                found.toplevels[toplevelOf[object]].windowGeometry = arguments;
            } else if (name == "create_buffer") {
                // (new id wl_buffer@N, offset, width, height, stride, format)
                std::vector<std::string> fields;
                std::istringstream split(arguments);
                for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
                if (fields.size() == 6)
                    bufferSize[created] = std::to_string(std::stoi(fields[2])) + "x" +
                                          std::to_string(std::stoi(fields[3]));
            } else if (type == "wl_surface" && name == "attach") {
                attached[object] = bufferSize[arguments.substr(0, arguments.find(','))];
            } else if (type == "wl_surface" && name == "commit") {
                for (const auto& [xdgSurface, surface] : surfaceOf) {
                    if (surface == object && toplevelOf.count(xdgSurface) && attached.count(object))
                        found.toplevels[toplevelOf[xdgSurface]].shownBuffer = attached[object];
                }
            }
        }
        return found;
    }
};

TEST_F(ProgramOnWaylandTest, ThePanelIsAFramelessVelomarWindowOfTheDesktopEntryAndNeedsNoSeat) {
    startCompositor();
    ChildProcess& velomar = startClient("velomar", {VELOMAR_EXECUTABLE, "--show"},
                                        {"QT_QPA_PLATFORM=wayland", "WAYLAND_DEBUG=client"});

    // --show opens the panel at start; its first frame is drawn with the search field
    // in it, where a popup took the focus without a seat and crashed.
    ASSERT_TRUE(waitUntil([&] {
        const ShellSurfaces shown = ShellSurfaces::read(velomar.output());
        return velomar.exited() ||
               (!shown.toplevels.empty() && !shown.toplevels.front().shownBuffer.empty());
    })) << velomar.output();
    EXPECT_FALSE(velomar.exited()) << velomar.output();

    const ShellSurfaces shown = ShellSurfaces::read(velomar.output());
    EXPECT_FALSE(shown.seatOffered) << "the compositor has an input seat; this test needs none";
    ASSERT_EQ(shown.toplevels.size(), 1u) << velomar.output();
    EXPECT_EQ(shown.popups, 0);
    const ShellSurfaces::Toplevel& panel = shown.toplevels.front();
    EXPECT_EQ(panel.title, "Velomar");
    EXPECT_EQ(panel.appID, "app.velomar.Velomar");
    EXPECT_EQ(panel.windowGeometry, "0, 0, 380, 540") << "no frame around the panel";
    EXPECT_EQ(panel.shownBuffer, "380x540") << "no frame around the panel";

    velomar.signal(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return velomar.exited(); }));
    EXPECT_EQ(velomar.exitStatus(), 0) << velomar.output();
}

}  // namespace
}  // namespace velomar::test
