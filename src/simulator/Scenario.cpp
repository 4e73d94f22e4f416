/*
 * Turns JSON text into the plain setup structs that describe a simulated desktop, and refuses
 * malformed input with a ScenarioError that names the field. Small typed readers check one value
 * each; the readers for screens, applications and windows are built from them and hand down the
 * path reached so far, so that a failure deep inside can be located. The structs start with their
 * defaults, and a key that is present overwrites its field. Scenario::parse reads the self section
 * before the applications, because their process ids are checked against it. The readers keep no
 * state between calls.
 */
#include "simulator/Scenario.h"

#include "platform/CodeSigning.h"

#include "simulator/EmbeddedScenarios.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>

namespace velomar::sim {

namespace {

using Json = nlohmann::json;

// Loosely typed values nest; a scenario deeper than this is refused rather than
// risking the stack on hostile input.
constexpr int maxValueDepth = 64;
// Durations are given in milliseconds; beyond this they would overflow the clock.
constexpr double maxMilliseconds = 1e12;

// An empty path stands for the document as a whole, so bad JSON reads "scenario: not valid JSON".
// Being [[noreturn]], a call may end a function that would otherwise have to return a value.
[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw ScenarioError((path.empty() ? std::string("scenario") : path) + ": " + what);
}

std::string member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string element(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Refuses a key outside `allowed`, so a misspelt "widht" stops the parse instead of quietly
// leaving the default in place. A new field must be added to its reader's list as well as read.
// The result is `j` itself, not a copy, and lives only as long as the argument.
const Json& object(const Json& j, const std::string& path,
                   std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) fail(path, "expected an object");
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (auto name : allowed) known = known || key == name;
        if (!known) fail(member(path, key), "unknown field");
    }
    return j;
}

const Json& array(const Json& j, const std::string& path) {
    if (!j.is_array()) fail(path, "expected an array");
    return j;
}

double number(const Json& j, const std::string& path) {
    if (!j.is_number()) fail(path, "expected a number");
    const double d = j.get<double>();
    if (!std::isfinite(d)) fail(path, "expected a finite number");
    return d;
}

double nonNegative(const Json& j, const std::string& path) {
    const double d = number(j, path);
    if (d < 0) fail(path, "expected a number of at least 0");
    return d;
}

// Both bounds are inclusive, and `max` must not be negative, since it is converted to unsigned for
// a comparison. A number written with a fraction is refused even when whole: 3.0 is a float to the
// JSON library.
std::int64_t integer(const Json& j, const std::string& path, std::int64_t min, std::int64_t max) {
    std::int64_t v = 0;
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        // Compared before the cast: 18446744073709551615 would turn into -1 as a signed value and
        // could then slip through the range check below.
        if (u > static_cast<std::uint64_t>(max)) fail(path, "out of range");
        v = static_cast<std::int64_t>(u);
    } else if (j.is_number_integer()) {
        v = j.get<std::int64_t>();
    } else {
        fail(path, "expected an integer");
    }
    if (v < min || v > max) fail(path, "out of range");
    return v;
}

std::int32_t int32(const Json& j, const std::string& path) {
    return static_cast<std::int32_t>(integer(j, path, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max()));
}

ProcessID pid(const Json& j, const std::string& path) {
    return static_cast<ProcessID>(integer(j, path, 1, std::numeric_limits<ProcessID>::max()));
}

bool boolean(const Json& j, const std::string& path) {
    if (!j.is_boolean()) fail(path, "expected true or false");
    return j.get<bool>();
}

std::string string(const Json& j, const std::string& path) {
    if (!j.is_string()) fail(path, "expected a string");
    return j.get<std::string>();
}

// null clears a field whose default is not empty: `"version": null` in the self section leaves no
// version, while leaving the key out keeps "1.0".
std::optional<std::string> optionalString(const Json& j, const std::string& path) {
    if (j.is_null()) return std::nullopt;
    return string(j, path);
}

std::vector<std::string> strings(const Json& j, const std::string& path) {
    std::vector<std::string> result;
    const auto& a = array(j, path);
    for (std::size_t i = 0; i < a.size(); ++i) result.push_back(string(a[i], element(path, i)));
    return result;
}

Duration durationMs(const Json& j, const std::string& path) {
    const double ms = nonNegative(j, path);
    // Checked before the conversion, because turning an out-of-range double into an integer count
    // is undefined. The limit itself passes: 1e12 ms is 1e18 ns, below the signed 64-bit limit of
    // about 9.2e18.
    if (ms > maxMilliseconds) fail(path, "too large");
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(ms));
}

Point point(const Json& j, const std::string& path) {
    if (j.is_array()) {
        if (j.size() != 2) fail(path, "expected [x, y]");
        return {number(j[0], element(path, 0)), number(j[1], element(path, 1))};
    }
    object(j, path, {"x", "y"});
    // operator[] on a const json is undefined for a missing key, so contains() comes first, here
    // and in the other readers.
    if (!j.contains("x") || !j.contains("y")) fail(path, "expected x and y");
    return {number(j["x"], member(path, "x")), number(j["y"], member(path, "y"))};
}

// The array form is [x, y, width, height]. Beyond being finite numbers the values are not checked;
// a negative width or height is passed to Rect as it stands.
Rect rect(const Json& j, const std::string& path) {
    if (j.is_array()) {
        if (j.size() != 4) fail(path, "expected [x, y, width, height]");
        return Rect(number(j[0], element(path, 0)), number(j[1], element(path, 1)),
                    number(j[2], element(path, 2)), number(j[3], element(path, 3)));
    }
    object(j, path, {"x", "y", "width", "height"});
    for (auto key : {"x", "y", "width", "height"}) {
        if (!j.contains(key)) fail(member(path, key), "missing");
    }
    return Rect(number(j["x"], member(path, "x")), number(j["y"], member(path, "y")),
                number(j["width"], member(path, "width")),
                number(j["height"], member(path, "height")));
}

// JSON null has no loosely typed counterpart; callers decide what it means.
Value toValue(const Json& j, const std::string& path, int depth = 0) {
    // The outermost value has depth 0, so 64 levels below it are accepted and the 65th is refused.
    // A recursive call has to pass depth + 1, or the limit loses its hold.
    if (depth > maxValueDepth) fail(path, "nested too deeply");
    switch (j.type()) {
        case Json::value_t::boolean:
            return Value(j.get<bool>());
        case Json::value_t::number_integer:
            return Value(j.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            const auto u = j.get<std::uint64_t>();
            // Above the signed limit the number becomes a double, at reduced precision, rather
            // than wrapping to a negative one: 9223372036854775807 stays an integer,
            // 9223372036854775808 does not.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return Value(static_cast<double>(u));
            }
            return Value(static_cast<std::int64_t>(u));
        }
        case Json::value_t::number_float:
            return Value(j.get<double>());
        case Json::value_t::string:
            return Value(j.get<std::string>());
        case Json::value_t::array: {
            ValueArray a;
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (j[i].is_null()) fail(element(path, i), "null is not a value here");
                a.push_back(toValue(j[i], element(path, i), depth + 1));
            }
            return Value(std::move(a));
        }
        case Json::value_t::object: {
            ValueDictionary d;
            for (const auto& [key, value] : j.items()) {
                if (value.is_null()) fail(member(path, key), "null is not a value here");
                d.emplace(key, toValue(value, member(path, key), depth + 1));
            }
            return Value(std::move(d));
        }
        default:
            // Reached by a null at the outermost level; callers that allow null deal with it
            // before calling.
            fail(path, "expected a value");
    }
}

// Two digits make a byte, in either case and without separators: "5e1F" gives 5 * 16 + 14 = 94 and
// 1 * 16 + 15 = 31. An empty string gives no bytes.
Bytes hexBytes(const std::string& text, const std::string& path) {
    auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        fail(path, "expected hexadecimal bytes");
    };
    if (text.size() % 2 != 0) fail(path, "expected hexadecimal bytes");
    Bytes bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
    }
    return bytes;
}

// Called only when the key is present, so three cases stay apart: no key keeps the default, null
// sets nullValue without a value, and anything else is stored as a loosely typed value.
StatusItemSetup::Attribute attribute(const Json& j, const std::string& path) {
    if (j.is_null()) return {std::nullopt, true};
    return {toValue(j, path), false};
}

GeometryAttribute geometry(const Json& j, const std::string& path) {
    if (j.is_boolean())
        return j.get<bool>() ? GeometryAttribute::present : GeometryAttribute::missing;
    const auto text = string(j, path);
    if (text == "present") return GeometryAttribute::present;
    if (text == "missing") return GeometryAttribute::missing;
    if (text == "wrongType") return GeometryAttribute::wrongType;
    if (text == "notAXValue") return GeometryAttribute::notAXValue;
    fail(path, "expected present, missing, wrongType or notAXValue");
}

// Accepts an object of names and codes, or a list: ["AXPress", {"name": "AXShowMenu", "result":
// 5}] gives ("AXPress", 0) and ("AXShowMenu", 5). An empty list leaves the item without actions,
// as it replaces the default AXPress.
std::vector<std::pair<std::string, std::int32_t>> actions(const Json& j, const std::string& path) {
    std::vector<std::pair<std::string, std::int32_t>> result;
    if (j.is_object()) {
        // The JSON library keeps object keys sorted, so this form yields the actions in
        // alphabetical order, not as written; a scenario that depends on their order has to use
        // the list form.
        for (const auto& [name, code] : j.items()) {
            result.emplace_back(name, int32(code, member(path, name)));
        }
        return result;
    }
    const auto& a = array(j, path);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto at = element(path, i);
        if (a[i].is_string()) {
            result.emplace_back(a[i].get<std::string>(), 0);
            continue;
        }
        object(a[i], at, {"name", "result"});
        if (!a[i].contains("name")) fail(member(at, "name"), "missing");
        const auto code = a[i].contains("result") ? int32(a[i]["result"], member(at, "result")) : 0;
        result.emplace_back(string(a[i]["name"], member(at, "name")), code);
    }
    return result;
}

// Every key is optional: `item` starts with the defaults of StatusItemSetup and a key that is
// present replaces its field. `{}` is therefore a valid item, 24 wide, that offers AXPress.
StatusItemSetup statusItem(const Json& j, const std::string& path) {
    object(j, path,
           {"role", "title", "description", "help", "identifier", "width", "dx", "dy", "dwidth",
            "dheight", "position", "size", "actions", "menu", "icon"});
    StatusItemSetup item;
    if (j.contains("role")) item.role = attribute(j["role"], member(path, "role"));
    if (j.contains("title")) item.title = attribute(j["title"], member(path, "title"));
    if (j.contains("description")) {
        item.description = attribute(j["description"], member(path, "description"));
    }
    if (j.contains("help")) item.help = attribute(j["help"], member(path, "help"));
    if (j.contains("identifier")) {
        item.identifier = attribute(j["identifier"], member(path, "identifier"));
    }
    if (j.contains("width")) item.width = nonNegative(j["width"], member(path, "width"));
    if (j.contains("dx")) item.dx = number(j["dx"], member(path, "dx"));
    if (j.contains("dy")) item.dy = number(j["dy"], member(path, "dy"));
    if (j.contains("dwidth")) item.dwidth = number(j["dwidth"], member(path, "dwidth"));
    if (j.contains("dheight")) item.dheight = number(j["dheight"], member(path, "dheight"));
    if (j.contains("position")) item.position = geometry(j["position"], member(path, "position"));
    if (j.contains("size")) item.size = geometry(j["size"], member(path, "size"));
    if (j.contains("actions")) item.actions = actions(j["actions"], member(path, "actions"));
    // `"menu": []` sets an empty menu, which differs from leaving the key out; null is refused.
    if (j.contains("menu")) item.menu = strings(j["menu"], member(path, "menu"));
    if (j.contains("icon")) item.icon = optionalString(j["icon"], member(path, "icon"));
    return item;
}

// Only pid is required. Whether it clashes with another process is not checked here, since one
// application is read without sight of the rest; Scenario::parse does that.
ApplicationSetup application(const Json& j, const std::string& path) {
    object(j, path,
           {"pid", "bundleIdentifier", "name", "icon", "statusItems", "hostPid", "hangs",
            "ignoresEvents", "refusesDrag", "pickUpDelayMs", "quitsAtMs"});
    ApplicationSetup app;
    if (!j.contains("pid")) fail(member(path, "pid"), "missing");
    app.pid = pid(j["pid"], member(path, "pid"));
    if (j.contains("bundleIdentifier")) {
        app.bundleIdentifier =
            optionalString(j["bundleIdentifier"], member(path, "bundleIdentifier"));
    }
    if (j.contains("name")) app.name = optionalString(j["name"], member(path, "name"));
    if (j.contains("icon")) app.icon = optionalString(j["icon"], member(path, "icon"));
    if (j.contains("statusItems")) {
        const auto at = member(path, "statusItems");
        const auto& items = array(j["statusItems"], at);
        for (std::size_t i = 0; i < items.size(); ++i) {
            app.statusItems.push_back(statusItem(items[i], element(at, i)));
        }
    }
    if (j.contains("hostPid")) app.hostPid = pid(j["hostPid"], member(path, "hostPid"));
    if (j.contains("hangs")) app.hangs = boolean(j["hangs"], member(path, "hangs"));
    if (j.contains("ignoresEvents")) {
        app.ignoresEvents = boolean(j["ignoresEvents"], member(path, "ignoresEvents"));
    }
    if (j.contains("refusesDrag")) {
        app.refusesDrag = boolean(j["refusesDrag"], member(path, "refusesDrag"));
    }
    if (j.contains("pickUpDelayMs")) {
        app.pickUpDelay = durationMs(j["pickUpDelayMs"], member(path, "pickUpDelayMs"));
    }
    // 0 sets quitsAt to the desktop's start, unlike a missing key, which leaves it empty; null is
    // refused.
    if (j.contains("quitsAtMs"))
        app.quitsAt = durationMs(j["quitsAtMs"], member(path, "quitsAtMs"));
    return app;
}

// For the two auxiliary areas null means the same as leaving the key out; safeAreaTop has no such
// form and must be a number.
Screen screen(const Json& j, const std::string& path) {
    object(j, path, {"frame", "safeAreaTop", "auxiliaryTopLeft", "auxiliaryTopRight"});
    Screen s;
    if (!j.contains("frame")) fail(member(path, "frame"), "missing");
    s.frame = rect(j["frame"], member(path, "frame"));
    if (j.contains("safeAreaTop")) {
        s.safeAreaInsets.top = nonNegative(j["safeAreaTop"], member(path, "safeAreaTop"));
    }
    if (j.contains("auxiliaryTopLeft") && !j["auxiliaryTopLeft"].is_null()) {
        s.auxiliaryTopLeftArea = rect(j["auxiliaryTopLeft"], member(path, "auxiliaryTopLeft"));
    }
    if (j.contains("auxiliaryTopRight") && !j["auxiliaryTopRight"].is_null()) {
        s.auxiliaryTopRightArea = rect(j["auxiliaryTopRight"], member(path, "auxiliaryTopRight"));
    }
    return s;
}

// Fills a struct that already holds its defaults, so keys left out keep them. Lists are replaced
// as a whole: giving arguments drops the default "Velomar" entry too.
void parseSelf(const Json& j, const std::string& path, SelfSetup& s) {
    object(j, path,
           {"pid", "bundleIdentifier", "bundlePath", "version", "info", "arguments",
            "preferredLanguages", "applicationSupport", "resourceDirectory", "trusted",
            "statusItemPlace"});
    if (j.contains("pid")) s.pid = pid(j["pid"], member(path, "pid"));
    if (j.contains("bundleIdentifier")) {
        s.bundleIdentifier =
            optionalString(j["bundleIdentifier"], member(path, "bundleIdentifier"));
    }
    if (j.contains("bundlePath"))
        s.bundlePath = string(j["bundlePath"], member(path, "bundlePath"));
    if (j.contains("version")) s.version = optionalString(j["version"], member(path, "version"));
    if (j.contains("info")) {
        const auto at = member(path, "info");
        // Checked before toValue, which would accept scalars and arrays as well; the dereference
        // of dictionary() below relies on it.
        if (!j["info"].is_object()) fail(at, "expected an object");
        auto value = toValue(j["info"], at);
        s.info = *value.dictionary();
    }
    if (j.contains("arguments")) s.arguments = strings(j["arguments"], member(path, "arguments"));
    if (j.contains("preferredLanguages")) {
        s.preferredLanguages = strings(j["preferredLanguages"], member(path, "preferredLanguages"));
    }
    if (j.contains("applicationSupport")) {
        s.applicationSupport =
            optionalString(j["applicationSupport"], member(path, "applicationSupport"));
        // Set for null as well, to tell a scenario that says there is no such folder from one that
        // does not mention it; the optional alone is empty in both cases.
        s.applicationSupportGiven = true;
    }
    if (j.contains("resourceDirectory")) {
        s.resourceDirectory =
            optionalString(j["resourceDirectory"], member(path, "resourceDirectory"));
    }
    if (j.contains("trusted")) s.trusted = boolean(j["trusted"], member(path, "trusted"));
    // `{"leftOf": {"pid": 501, "item": 1}}` names the second status item of process 501; without
    // item the index is 0. Neither number is checked against the applications, which are read
    // later. null leaves the place unset.
    if (j.contains("statusItemPlace") && !j["statusItemPlace"].is_null()) {
        const auto at = member(path, "statusItemPlace");
        object(j["statusItemPlace"], at, {"leftOf"});
        const auto left = member(at, "leftOf");
        if (!j["statusItemPlace"].contains("leftOf")) fail(left, "missing");
        const auto& of = object(j["statusItemPlace"]["leftOf"], left, {"pid", "item"});
        if (!of.contains("pid")) fail(member(left, "pid"), "missing");
        StatusItemPlace place;
        place.leftOfPid = pid(of["pid"], member(left, "pid"));
        if (of.contains("item")) {
            place.leftOfItem = static_cast<int>(
                integer(of["item"], member(left, "item"), 0, std::numeric_limits<int>::max()));
        }
        s.statusItemPlace = place;
    }
}

// pid and frame are required. The pid need not belong to a listed application, and the names in
// omitKeys are taken as written, without a check that such a key exists.
WindowSetup window(const Json& j, const std::string& path) {
    object(j, path, {"pid", "layer", "frame", "ownerName", "omitKeys"});
    WindowSetup w;
    if (!j.contains("pid")) fail(member(path, "pid"), "missing");
    w.pid = pid(j["pid"], member(path, "pid"));
    if (j.contains("layer")) {
        w.layer =
            integer(j["layer"], member(path, "layer"), std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max());
    }
    if (!j.contains("frame")) fail(member(path, "frame"), "missing");
    w.frame = rect(j["frame"], member(path, "frame"));
    if (j.contains("ownerName"))
        w.ownerName = optionalString(j["ownerName"], member(path, "ownerName"));
    if (j.contains("omitKeys")) w.omitKeys = strings(j["omitKeys"], member(path, "omitKeys"));
    return w;
}

// null means no error, whereas `{}` yields an error that keeps the defaults of PlatformError: the
// optional is then set although nothing was named.
std::optional<PlatformError> platformError(const Json& j, const std::string& path) {
    if (j.is_null()) return std::nullopt;
    object(j, path, {"code", "description"});
    PlatformError e;
    if (j.contains("code")) e.code = int32(j["code"], member(path, "code"));
    if (j.contains("description")) {
        e.localizedDescription = string(j["description"], member(path, "description"));
    }
    return e;
}

void parseLogin(const Json& j, const std::string& path, LoginSetup& l) {
    object(j, path, {"status", "registerError", "unregisterError", "approvalRequired"});
    if (j.contains("status")) l.status = int32(j["status"], member(path, "status"));
    if (j.contains("registerError")) {
        l.registerError = platformError(j["registerError"], member(path, "registerError"));
    }
    if (j.contains("unregisterError")) {
        l.unregisterError = platformError(j["unregisterError"], member(path, "unregisterError"));
    }
    if (j.contains("approvalRequired")) {
        l.approvalRequired = boolean(j["approvalRequired"], member(path, "approvalRequired"));
    }
}

// signingInformation has three cases: left out, the entry made by the Scenario constructor stays;
// null, the optional is emptied; otherwise the given value replaces the default as a whole and is
// not merged into it.
void parseCodeSigning(const Json& j, const std::string& path, CodeSigningSetup& c) {
    object(j, path,
           {"copySelfStatus", "validityStatus", "staticCodeStatus", "signingInformationStatus",
            "signingInformation"});
    if (j.contains("copySelfStatus"))
        c.copySelfStatus = int32(j["copySelfStatus"], member(path, "copySelfStatus"));
    if (j.contains("validityStatus"))
        c.validityStatus = int32(j["validityStatus"], member(path, "validityStatus"));
    if (j.contains("staticCodeStatus")) {
        c.staticCodeStatus = int32(j["staticCodeStatus"], member(path, "staticCodeStatus"));
    }
    if (j.contains("signingInformationStatus")) {
        c.signingInformationStatus =
            int32(j["signingInformationStatus"], member(path, "signingInformationStatus"));
    }
    if (j.contains("signingInformation")) {
        const auto at = member(path, "signingInformation");
        const auto& info = j["signingInformation"];
        if (info.is_null()) {
            c.signingInformation.reset();
            // Leaves the whole function, which works only while signingInformation is read last; a
            // field added later belongs above this block.
            return;
        }
        auto value = toValue(info, at);
        // The hash is bytes on the platform; the scenario writes it as hex text.
        if (auto* dict = std::get_if<ValueDictionary>(&value.storage)) {
            auto it = dict->find("unique");
            // Text under "unique" must be valid hex or the parse fails. A value of another type
            // stays as it is, and so does information that is not a dictionary.
            if (it != dict->end() && it->second.string() != nullptr) {
                it->second = Value(hexBytes(*it->second.string(), member(at, "unique")));
            }
        }
        c.signingInformation = std::move(value);
    }
}

// runLoopSourcesBeforeFailure and cursorLocationUnreadable cannot be set from a scenario: naming
// one is refused as an unknown field, so only code can set them.
void parseFaults(const Json& j, const std::string& path, FaultSetup& f) {
    object(
        j, path,
        {"processTapCreation", "sessionTapCreation", "runLoopSourceCreation", "eventSourceCreation",
         "eventCreation", "statusItemCreation", "statusItemButton", "windowServerUnavailable"});
    auto flag = [&](const char* key, bool& target) {
        if (j.contains(key)) target = boolean(j[key], member(path, key));
    };
    flag("processTapCreation", f.processTapCreation);
    flag("sessionTapCreation", f.sessionTapCreation);
    flag("runLoopSourceCreation", f.runLoopSourceCreation);
    flag("eventSourceCreation", f.eventSourceCreation);
    flag("eventCreation", f.eventCreation);
    flag("statusItemCreation", f.statusItemCreation);
    flag("statusItemButton", f.statusItemButton);
    flag("windowServerUnavailable", f.windowServerUnavailable);
}

Json parseJson(std::string_view text) {
    // The last argument turns off the library's parse exceptions: bad text, empty text included,
    // gives a discarded value, which then becomes a ScenarioError like the other failures.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) fail("", "not valid JSON");
    return j;
}

}  // namespace

// Supplies signing information with a single entry, 20 bytes under infoUnique, so a scenario
// silent about code signing still has some. A CodeSigningSetup made on its own has none.
Scenario::Scenario() {
    codeSigning.signingInformation = Value(ValueDictionary{
        {std::string(code_signing::infoUnique),
         Value(Bytes{0x5e, 0x1f, 0x0c, 0x8a, 0x33, 0x90, 0x4d, 0x21, 0x7b, 0xe6,
                     0x02, 0xaa, 0x19, 0xc4, 0x70, 0x5d, 0xf3, 0x88, 0x41, 0x0b})}});
}

Scenario Scenario::parse(std::string_view text) {
    const Json j = parseJson(text);
    object(
        j, "",
        {"screens", "self", "applications", "windows", "login", "codeSigning", "faults", "cursor"});
    Scenario s;
    if (j.contains("screens")) {
        // The default already holds one screen, which would otherwise stay in front of the listed
        // ones. An empty list therefore gives a desktop without screens.
        s.screens.clear();
        const auto& screens = array(j["screens"], "screens");
        for (std::size_t i = 0; i < screens.size(); ++i) {
            s.screens.push_back(screen(screens[i], element("screens", i)));
        }
    }
    // Has to come before the applications: with self.pid still at its default 4242, an application
    // using the id given in this section would pass the check below.
    if (j.contains("self")) parseSelf(j["self"], "self", s.self);
    if (j.contains("applications")) {
        const auto& apps = array(j["applications"], "applications");
        for (std::size_t i = 0; i < apps.size(); ++i) {
            const auto at = element("applications", i);
            auto app = application(apps[i], at);
            if (app.pid == s.self.pid) fail(member(at, "pid"), "is this process's own id");
            for (const auto& other : s.applications) {
                // Compared with the applications read so far, so the later of two equal entries is
                // reported: "applications[1].pid: duplicate process id". Host ids and window
                // owners are not part of this check.
                if (other.pid == app.pid) fail(member(at, "pid"), "duplicate process id");
            }
            s.applications.push_back(std::move(app));
        }
    }
    if (j.contains("windows")) {
        const auto& windows = array(j["windows"], "windows");
        for (std::size_t i = 0; i < windows.size(); ++i) {
            s.windows.push_back(window(windows[i], element("windows", i)));
        }
    }
    if (j.contains("login")) parseLogin(j["login"], "login", s.login);
    if (j.contains("codeSigning")) parseCodeSigning(j["codeSigning"], "codeSigning", s.codeSigning);
    if (j.contains("faults")) parseFaults(j["faults"], "faults", s.faults);
    if (j.contains("cursor")) s.cursor = point(j["cursor"], "cursor");
    return s;
}

ApplicationSetup Scenario::parseApplication(std::string_view text) {
    return application(parseJson(text), "application");
}

StatusItemSetup Scenario::parseStatusItem(std::string_view text) {
    return statusItem(parseJson(text), "statusItem");
}

// Works in two passes: collect the ids in use, then give one unused id to the entries that carry
// `pid`. As they all get the same id, an application, its windows and a place referring to it stay
// linked. self.pid itself is left alone.
void Scenario::freeProcessIdentifier(ProcessID pid) {
    std::set<ProcessID> used{self.pid};
    if (self.statusItemPlace) used.insert(self.statusItemPlace->leftOfPid);
    for (const auto& app : applications) {
        used.insert(app.pid);
        if (app.hostPid) used.insert(*app.hostPid);
    }
    for (const auto& window : windows) used.insert(window.pid);
    // Nothing has to move when `pid` is unused or is already this process's own id. The second
    // test is needed because self.pid is in the set from the start.
    if (!used.contains(pid) || pid == self.pid) return;
    // Takes the lowest unused id. With applications 1, 2 and 501, self.pid 4242 and `pid` 501, it
    // stops at 3 and each 501 becomes 3.
    ProcessID free = 1;
    while (used.contains(free) || free == pid) ++free;
    const auto move = [pid, free](ProcessID& id) {
        if (id == pid) id = free;
    };
    // Covers the same fields as the collection above. A new field holding a process id has to be
    // added in both places, or it may keep `pid` or clash with the id handed out.
    if (self.statusItemPlace) move(self.statusItemPlace->leftOfPid);
    for (auto& app : applications) {
        move(app.pid);
        if (app.hostPid) move(*app.hostPid);
    }
    for (auto& window : windows) move(window.pid);
}

// The embedded text is parsed anew on each call, so the caller gets a separate object to change,
// and a mistake in the text shows up as a ScenarioError.
Scenario Scenario::defaultDesktop() { return parse(embedded::defaultDesktopJson); }

Scenario Scenario::externalDisplayDesktop() { return parse(embedded::externalDisplayJson); }

Scenario Scenario::untrustedDesktop() { return parse(embedded::untrustedJson); }

Scenario Scenario::crowdedNotchDesktop() { return parse(embedded::crowdedNotchJson); }

}  // namespace velomar::sim
