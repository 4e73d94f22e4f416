#include "targets/FuzzTargets.h"

#include "xembed/TrayEvent.h"
#include "xembed/WindowProperty.h"

#include <algorithm>
#include <span>

namespace velomar::fuzzing {

// Any client of the X display may send the tray manager events and put anything into its
// icon windows' properties and pictures. The input is used three ways: cut into events as
// the connection delivers them; as each property's value; and as a picture, whose layout
// its first bytes choose.
void fuzzXEmbedDecode(std::string_view bytes) {
    const std::span<const std::uint8_t> input(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              bytes.size());
    const xembed::EventCodes codes{.trayOpcode = 300,
                                   .traySelection = 301,
                                   .xembedInfo = 302,
                                   .netWmName = 303,
                                   .damageFirstEvent = 91};
    for (std::size_t at = 0; at < input.size(); at += 32) {
        const xembed::TrayEvent event = xembed::decodeEvent(input.subspan(at), codes);
        if (const auto* dock = std::get_if<xembed::TrayEvents::DockRequest>(&event))
            VELOMAR_FUZZ_CHECK(dock->window != 0);
    }

    for (const std::uint8_t format : {8, 16, 32}) {
        (void)xembed::WindowProperty::xembedInfo(format, input);
        if (const auto pid = xembed::WindowProperty::processID(format, input))
            VELOMAR_FUZZ_CHECK(*pid > 0);
    }
    for (const bool latin1 : {false, true}) {
        const std::string text = xembed::WindowProperty::text(input, latin1);
        VELOMAR_FUZZ_CHECK(text.size() <= xembed::WindowProperty::maxTextBytes);
        // Valid UTF-8: read again, it is itself.
        const std::span<const std::uint8_t> again(
            reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        VELOMAR_FUZZ_CHECK(xembed::WindowProperty::text(again, false) == text);
    }
    const auto wmClass = xembed::WindowProperty::wmClass(input);
    VELOMAR_FUZZ_CHECK(wmClass.instance.size() <= xembed::WindowProperty::maxTextBytes);

    if (input.size() < 4) return;
    const int width = input[0] % 65;
    const int height = input[1] % 65;
    const std::uint8_t depth = input[2] % 2 == 0 ? 24 : 32;
    const std::uint8_t pad = static_cast<std::uint8_t>(8 << (input[3] % 3));
    if (const auto pixels = xembed::WindowProperty::pixels(input.subspan(4), width, height, depth,
                                                           32, pad, input[3] % 2 == 0)) {
        VELOMAR_FUZZ_CHECK(pixels->argb.size() ==
                           static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }
}

}  // namespace velomar::fuzzing
