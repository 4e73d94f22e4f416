#pragma once

#include "platform/Identifiers.h"
#include "platform/Value.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace velomar {

// The settings URL of the Accessibility privacy pane, where the user grants trust.
inline constexpr std::string_view accessibilityPrivacySettingsURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

// The Accessibility interface's error codes, by their platform values.
enum class AXError : std::int32_t {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    invalidUIElementObserver = -25203,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notificationUnsupported = -25207,
    notImplemented = -25208,
    notificationAlreadyRegistered = -25209,
    notificationNotRegistered = -25210,
    apiDisabled = -25211,
    noValue = -25212,
    parameterizedAttributeUnsupported = -25213,
    notEnoughPrecision = -25214,
};

// Attribute, role and action names the system asks for.
namespace ax {
inline constexpr std::string_view extrasMenuBar = "AXExtrasMenuBar";
inline constexpr std::string_view children = "AXChildren";
inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view description = "AXDescription";
inline constexpr std::string_view help = "AXHelp";
inline constexpr std::string_view identifier = "AXIdentifier";
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
inline constexpr std::string_view menuBarItemRole = "AXMenuBarItem";
inline constexpr std::string_view pressAction = "AXPress";
inline constexpr std::string_view showMenuAction = "AXShowMenu";
}  // namespace ax

// The outcome of a copy request: an error code and, on success, a value (which may
// still be absent, or of an unexpected type).
struct AXCopyResult {
    AXError error = AXError::failure;
    std::optional<Value> value;
};

// Accessibility: trust, application elements, attributes and actions.
// Thread safety: every operation may be called from any thread. Requests to an
// application block the caller until it answers or the element's messaging timeout
// passes (then they fail with `cannotComplete`).
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // Whether this process may use the interface; never prompts.
    virtual bool isProcessTrusted() const = 0;
    // The element of the application with this process id (never absent; requests
    // to it fail when the process does not exist).
    virtual ElementRef createApplication(ProcessID pid) = 0;
    virtual AXCopyResult copyAttributeValue(const ElementRef& element,
                                            std::string_view attribute) = 0;
    virtual AXCopyResult copyActionNames(const ElementRef& element) = 0;
    virtual AXError performAction(const ElementRef& element, std::string_view action) = 0;
    virtual AXError setMessagingTimeout(const ElementRef& element, float seconds) = 0;
};

}  // namespace velomar
