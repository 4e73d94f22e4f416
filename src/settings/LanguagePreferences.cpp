#include "settings/LanguagePreferences.h"

#include "platform/AtomicFile.h"
#include "settings/FileContents.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace velomar {

namespace {

std::optional<AppLanguage> decode(const std::string& bytes) {
    // Any JSON text whose one value is a known raw value; whitespace around it and
    // a byte order mark are fine, anything else (invalid UTF-8 included) is not.
    // The parser would stop quietly at a NUL byte, which no JSON text contains.
    if (bytes.find('\0') != std::string::npos) return std::nullopt;
    nlohmann::json value = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (!value.is_string()) return std::nullopt;
    return AppLanguage::fromRawValue(value.get_ref<const std::string&>());
}

}  // namespace

LanguagePreferences::LanguagePreferences(std::filesystem::path url,
                                         const ProcessEnvironment& process, Random& random)
    : url_(std::move(url)), process_(&process), random_(&random) {}

AppLanguage LanguagePreferences::load() const {
    if (std::optional<std::string> bytes = readFileContents(url_)) {
        if (std::optional<AppLanguage> stored = decode(*bytes)) return *stored;
    }
    return AppLanguage::systemDefault(process_->preferredLanguages());
}

std::optional<PlatformError> LanguagePreferences::save(AppLanguage language) const {
    std::string bytes = nlohmann::json(std::string(language.rawValue())).dump();
    return writeFileAtomically(url_, bytes, *random_);
}

}  // namespace velomar
