/*
 * Feeds hand-built bytes to the decoders of X events, window properties and pictures, with no X
 * server involved. Small helpers turn xcb structs, 32-bit words and strings into the raw buffers
 * the decoders take, and the tests compare the results with literal values. Much of the weight
 * lies on refusal: wrong formats, short buffers and unknown atoms must give an ignored event or an
 * empty result.
 */
#include "xembed/TrayEvent.h"
#include "xembed/WindowProperty.h"
#include "xembed/XEmbedProtocol.h"

#include <xcb/damage.h>
#include <xcb/xproto.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace velomar::xembed {
namespace {

// A server hands out these atoms and the first Damage event number at run time, so any distinct
// values will do here. WM_NAME needs no entry because its atom is predefined.
constexpr EventCodes codes{.trayOpcode = 300,
                           .traySelection = 301,
                           .xembedInfo = 302,
                           .netWmName = 303,
                           .damageFirstEvent = 91};

template <typename Event>
std::array<std::uint8_t, 32> bytesOf(const Event& event) {
    // An X event takes 32 bytes on the wire, but some xcb structs are shorter; the rest stays
    // zero. An event type larger than 32 bytes must not be passed, as the copy would run past the
    // array.
    std::array<std::uint8_t, 32> bytes{};
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}

std::array<std::uint8_t, 32> trayMessage(std::uint32_t type, std::uint8_t format,
                                         std::uint32_t opcode, std::uint32_t window,
                                         bool sent = false) {
    xcb_client_message_event_t message{};
    // The top bit marks an event that a client sent with SendEvent. Dock requests arrive that way,
    // so the decoder has to recognise the type with or without it.
    message.response_type = XCB_CLIENT_MESSAGE | (sent ? 0x80 : 0);
    message.format = format;
    message.type = type;
    // In a tray message the first data word is a timestamp, left at zero here; the opcode and the
    // window follow it.
    message.data.data32[1] = opcode;
    message.data.data32[2] = window;
    return bytesOf(message);
}

std::array<std::uint8_t, 32> propertyNotify(std::uint32_t window, std::uint32_t atom) {
    xcb_property_notify_event_t event{};
    event.response_type = XCB_PROPERTY_NOTIFY;
    event.window = window;
    event.atom = atom;
    return bytesOf(event);
}

TEST(XEmbedDecodeTest, EventsTheManagerActsOnAndEverythingElseIgnored) {
    using namespace TrayEvents;
    xcb_selection_clear_event_t ours{};
    ours.response_type = XCB_SELECTION_CLEAR;
    ours.selection = codes.traySelection;
    ours.owner = 7;
    xcb_selection_clear_event_t clipboard = ours;
    clipboard.selection = 1;
    xcb_damage_notify_event_t damage{};
    // Extension events are numbered from the base the server assigned, so the expected type is an
    // offset from 91 and not a constant.
    damage.response_type = codes.damageFirstEvent + XCB_DAMAGE_NOTIFY;
    damage.drawable = 44;
    damage.damage = 45;
    xcb_reparent_notify_event_t reparent{};
    reparent.response_type = XCB_REPARENT_NOTIFY;
    reparent.window = 5;
    reparent.parent = 6;
    struct Case {
        const char* what;
        std::array<std::uint8_t, 32> bytes;
        TrayEvent expected;
    };
    // A dock request needs the right message type, 32-bit format, the dock opcode and a window
    // other than 0. Each ignored tray message below breaks just one of these.
    const std::vector<Case> cases = {
        {"dock request", trayMessage(300, 32, Protocol::requestDock, 0x400001),
         DockRequest{0x400001}},
        {"dock request sent by a client", trayMessage(300, 32, Protocol::requestDock, 9, true),
         DockRequest{9}},
        {"dock request for no window", trayMessage(300, 32, Protocol::requestDock, 0), Ignored{}},
        {"balloon begins", trayMessage(300, 32, Protocol::beginMessage, 9), Ignored{}},
        {"balloon cancelled", trayMessage(300, 32, Protocol::cancelMessage, 9), Ignored{}},
        {"another message type", trayMessage(299, 32, Protocol::requestDock, 9), Ignored{}},
        {"8-bit format", trayMessage(300, 8, Protocol::requestDock, 9), Ignored{}},
        {"our selection cleared", bytesOf(ours), SelectionLost{7}},
        {"another selection cleared", bytesOf(clipboard), Ignored{}},
        {"damage", bytesOf(damage), Damaged{44, 45}},
        {"reparented", bytesOf(reparent), Reparented{5, 6}},
        {"_XEMBED_INFO changed", propertyNotify(3, 302),
         PropertyChanged{3, PropertyChanged::Which::xembedInfo}},
        {"_NET_WM_NAME changed", propertyNotify(3, 303),
         PropertyChanged{3, PropertyChanged::Which::name}},
        {"WM_NAME changed", propertyNotify(3, XCB_ATOM_WM_NAME),
         PropertyChanged{3, PropertyChanged::Which::name}},
        {"another property", propertyNotify(3, 999), Ignored{}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeEvent(c.bytes, codes), c.expected) << c.what;

    // Without Damage, or with nothing interned, nothing decodes as one of those.
    EXPECT_EQ(decodeEvent(bytesOf(damage), EventCodes{}), TrayEvent{Ignored{}});
    // Type 0 stands for no atom in X, so a plain comparison would match an opcode atom that was
    // left at zero.
    EXPECT_EQ(decodeEvent(trayMessage(0, 32, Protocol::requestDock, 9), EventCodes{}),
              TrayEvent{Ignored{}});
    // A short buffer is never read past its end.
    const auto dock = trayMessage(300, 32, Protocol::requestDock, 9);
    // The window field ends at byte 24, so everything a dock request uses is present in 31 bytes;
    // the buffer is refused for its length alone.
    EXPECT_EQ(decodeEvent(std::span(dock).first(31), codes), TrayEvent{Ignored{}});
}

// The words are laid out in the host's byte order.
std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> values) {
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

// Copies by the string's length, so NUL bytes inside the text are kept.
std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string repeated(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) result += text;
    return result;
}

TEST(XEmbedDecodeTest, PropertiesOfADockedWindow) {
    // The two words are the version and the flags. One word alone is too short, and the right
    // number of bytes in 8-bit format is refused as well.
    const auto info = WindowProperty::xembedInfo(32, words({0, Protocol::flagMapped}));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->mapped());
    EXPECT_FALSE(WindowProperty::xembedInfo(32, words({0, 0}))->mapped());
    EXPECT_FALSE(WindowProperty::xembedInfo(32, words({0})));
    EXPECT_FALSE(WindowProperty::xembedInfo(8, words({0, 1})));

    EXPECT_EQ(WindowProperty::processID(32, words({4242})), 4242);
    EXPECT_EQ(WindowProperty::processID(32, words({0})), std::nullopt);
    // Read as a signed 32-bit number this would be -1, which is no process.
    EXPECT_EQ(WindowProperty::processID(32, words({0xFFFFFFFF})), std::nullopt);
    EXPECT_EQ(WindowProperty::processID(16, words({4242})), std::nullopt);

    using WmClass = WindowProperty::WmClass;
    // The explicit length of 20 covers two names of 9 bytes and their two NULs; without it the
    // string would end at the first NUL.
    EXPECT_EQ(WindowProperty::wmClass(bytes(std::string("keepassxc\0KeePassXC\0", 20))),
              (WmClass{"keepassxc", "KeePassXC"}));
    EXPECT_EQ(WindowProperty::wmClass(bytes("yad")), (WmClass{"yad", ""}));
    EXPECT_EQ(WindowProperty::wmClass({}), (WmClass{}));

    struct TextCase {
        std::string raw;
        bool latin1;
        std::string expected;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: the a of
    // "ay" would otherwise join the escape before it.
    const std::vector<TextCase> texts = {
        {"Saat", false, "Saat"},
        {"\xC3\x87"
         "ay",
         false,
         "\xC3\x87"
         "ay"},
        {"a\xFF"
         "b\xC3",
         false, "ab"},                            // invalid and cut sequences dropped
        {"\xED\xA0\x80x", false, "x"},            // a surrogate is not UTF-8
        {"\xC0\x80y", false, "y"},                // nor an overlong NUL
        {std::string("ab\0cd", 5), false, "ab"},  // up to the first NUL
        {"\xC7"
         "ay",
         true,
         "\xC3\x87"
         "ay"},  // Latin-1 turned into UTF-8
        {std::string(1000, 'x'), false, std::string(WindowProperty::maxTextBytes, 'x')},
        // Cut at a character's start, never inside one.
        {std::string(1000, '\xE9'), true, repeated("\xC3\xA9", WindowProperty::maxTextBytes / 2)},
        {"x" + repeated("\xC3\xA9", 500), false,
         "x" + repeated("\xC3\xA9", (WindowProperty::maxTextBytes - 1) / 2)},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(WindowProperty::text(bytes(c.raw), c.latin1), c.expected) << c.raw;
}

TEST(XEmbedDecodeTest, PicturesOfBothDepthsAndMalformedOnesRefused) {
    // Two pixels of a 32-bit window (premultiplied) and of a 24-bit one, rows padded to 32 bits.
    const auto argb = words({0x80400000, 0x00000000});
    // The first pixel has alpha 0x80 and premultiplied red 0x40; undoing that gives 64 * 255 / 128
    // = 127.5, rounded to 0x80. The second has alpha 0 and must stay 0 without a division by it.
    const auto opaque = WindowProperty::pixels(argb, 2, 1, 32, 32, 32, true);
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->argb, (std::vector<std::uint32_t>{0x80800000, 0x00000000}));
    const auto rgb =
        WindowProperty::pixels(words({0x00112233, 0xFF445566}), 2, 1, 24, 32, 32, true);
    ASSERT_TRUE(rgb);
    // A 24-bit window has no alpha, so the top byte is ignored and both pixels come out opaque,
    // whether it held 0x00 or 0xFF.
    EXPECT_EQ(rgb->argb, (std::vector<std::uint32_t>{0xFF112233, 0xFF445566}));
    // The other byte order.
    const auto msb = WindowProperty::pixels(std::vector<std::uint8_t>{0xFF, 0x11, 0x22, 0x33}, 1, 1,
                                            32, 32, 32, false);
    ASSERT_TRUE(msb);
    EXPECT_EQ(msb->argb.front(), 0xFF112233U);

    // Two rows of two 4-byte pixels need 16 bytes, and the buffer holds 8.
    EXPECT_FALSE(WindowProperty::pixels(argb, 2, 2, 32, 32, 32, true))
        << "shorter than the picture";
    EXPECT_FALSE(WindowProperty::pixels(argb, 2, 1, 16, 16, 32, true)) << "16-bit colour";
    EXPECT_FALSE(WindowProperty::pixels(argb, 0, 1, 32, 32, 32, true));
    // A row padding of 0 bits gives no row length to work with, so it is refused like a width of
    // 0.
    EXPECT_FALSE(WindowProperty::pixels(argb, 2, 1, 32, 32, 0, true));
}

}  // namespace
}  // namespace velomar::xembed
