#include "model/PermissionReport.h"
#include "platform/AtomicFile.h"
#include "platform/DateText.h"

#include <nlohmann/json.hpp>

namespace velomar {

PermissionReport::PermissionReport(const ProcessEnvironment& process, CodeSigning& codeSigning)
    : process_(process), codeSigning_(codeSigning) {}

std::string PermissionReport::render(const PermissionFacts& facts) const {
    nlohmann::json report = nlohmann::json::object();
    report["checkedAt"] = iso8601Text(process_.currentDate());
    report["bundleIdentifier"] = process_.bundleIdentifier().value_or("unknown");
    report["bundlePath"] = process_.bundlePath();
    std::optional<Value> version = process_.infoDictionaryValue("CFBundleShortVersionString");
    report["version"] = version && version->string() ? *version->string() : std::string("unknown");
    report["pid"] = static_cast<std::int32_t>(process_.processIdentifier());
    report["accessibilityTrusted"] = facts.trusted;
    report["discoveredItemCount"] = facts.discoveredItemCount;
    report["matchedWindowCount"] = facts.matchedWindowCount;
    report["lastAction"] = facts.lastAction;
    report["lastActionMessage"] = facts.lastActionMessage;
    report["hidingActive"] = facts.hiddenItemCount > 0;
    report["hiddenItemCount"] = facts.hiddenItemCount;

    // Each signing step depends on the one before; a step that fails leaves out
    // what it would have given and everything after it, silently.
    CodeRef code;
    if (codeSigning_.copySelf(code_signing::defaultFlags, code) == errSecSuccess && code) {
        report["runningSignatureStatus"] =
            static_cast<std::int32_t>(codeSigning_.checkValidity(code, code_signing::defaultFlags));

        CodeRef staticCode;
        std::optional<Value> information;
        if (codeSigning_.copyStaticCode(code, code_signing::defaultFlags, staticCode) ==
                errSecSuccess &&
            staticCode &&
            codeSigning_.copySigningInformation(staticCode, code_signing::signingInformation,
                                                information) == errSecSuccess &&
            information && information->dictionary()) {
            const ValueDictionary& entries = *information->dictionary();
            auto unique = entries.find(code_signing::infoUnique);
            if (unique != entries.end() && unique->second.data()) {
                report["signingCDHash"] = hex(*unique->second.data());
            }
        }
    }
    // nlohmann's objects keep their keys sorted, as the file wants them. A bundle
    // path or identifier need not be valid UTF-8 (a Latin-1 byte in a folder name);
    // it is written with replacement characters rather than failing the report.
    return report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<PlatformError> PermissionReport::write(const std::filesystem::path& path,
                                                     const PermissionFacts& facts,
                                                     Random& random) const {
    std::string bytes;
    try {
        bytes = render(facts);
    } catch (const nlohmann::json::exception& failure) {
        return PlatformError{failure.id, failure.what()};
    }
    // Atomically like every other file: a full disk or a crash mid-write must not
    // leave half a report that no JSON reader accepts. Not waiting for the disk: the
    // model rewrites it on the main thread at every scan and action.
    return writeFileAtomically(path, bytes, random, ExistingFile::replace, Durability::cached);
}

std::string PermissionReport::hex(const Bytes& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
    return out;
}

}  // namespace velomar
