#include "platform/linux/LinuxEnvironmentReader.h"

#include <unistd.h>
#include <algorithm>
#include <string_view>
#include <utility>

namespace velomar {

namespace {

// "tr_TR.UTF-8" and "sr_RS@latin" name a language as "tr-TR" and "sr-RS".
std::optional<std::string> languageTag(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return std::nullopt;
    std::string tag(locale);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

}  // namespace

LinuxEnvironmentReader::LinuxEnvironmentReader(Variables variables)
    : variables_(std::move(variables)) {}

LinuxEnvironmentReader::Variables LinuxEnvironmentReader::currentVariables() {
    Variables variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        variables.emplace(std::string(text.substr(0, equals)),
                          std::string(text.substr(equals + 1)));
    }
    return variables;
}

std::optional<std::string> LinuxEnvironmentReader::value(std::string_view name) const {
    auto found = variables_.find(name);
    if (found == variables_.end() || found->second.empty()) return std::nullopt;
    return found->second;
}

std::vector<std::string> LinuxEnvironmentReader::preferredLanguages() const {
    // The first of these that is set is the locale of messages; the others do not count.
    std::optional<std::string> locale;
    for (std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if ((locale = value(name))) break;
    }
    std::optional<std::string> localeTag = locale ? languageTag(*locale) : std::nullopt;
    // A C or POSIX locale (or none) shows a program's own texts, which are English; gettext
    // then ignores LANGUAGE too.
    if (!localeTag) return {"en"};

    std::vector<std::string> tags;
    auto add = [&tags](std::optional<std::string> tag) {
        if (tag && std::find(tags.begin(), tags.end(), *tag) == tags.end()) {
            tags.push_back(std::move(*tag));
        }
    };
    if (std::optional<std::string> list = value("LANGUAGE")) {
        std::string_view rest = *list;
        while (true) {
            std::size_t colon = rest.find(':');
            add(languageTag(rest.substr(0, colon)));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    add(std::move(localeTag));
    return tags;
}

std::optional<std::filesystem::path> LinuxEnvironmentReader::baseDirectory(
    std::string_view variable, std::string_view underHome) const {
    // Relative paths in these variables are invalid and ignored, as the XDG base
    // directory rules require.
    if (std::optional<std::string> explicitPath = value(variable)) {
        std::filesystem::path path(*explicitPath);
        if (path.is_absolute()) return path;
    }
    if (std::optional<std::string> home = value("HOME")) {
        std::filesystem::path path(*home);
        if (path.is_absolute()) return path / underHome;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> LinuxEnvironmentReader::dataHome() const {
    return baseDirectory("XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> LinuxEnvironmentReader::configHome() const {
    return baseDirectory("XDG_CONFIG_HOME", ".config");
}

}  // namespace velomar
