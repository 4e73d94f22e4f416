#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velomar {

// What the user's environment variables say about languages and folders on Linux.
// Every answer is a function of the variables given at construction, so tests
// never depend on the real environment or touch the real home.
class LinuxEnvironmentReader {
public:
    using Variables = std::map<std::string, std::string, std::less<>>;

    explicit LinuxEnvironmentReader(Variables variables);

    // A snapshot of this process's environment.
    static Variables currentVariables();

    // Most preferred first, as language tags ("tr-TR", "en"), by the rules gettext
    // follows: the first set of LC_ALL, LC_MESSAGES and LANG is the locale; when it
    // is C or POSIX (or none is set) the answer is English alone. Otherwise the
    // entries of the colon-separated LANGUAGE come first, then the locale's own
    // language. Encodings and modifiers are dropped, "C", "POSIX" and empty
    // entries skipped, and a tag appears once.
    std::vector<std::string> preferredLanguages() const;

    // The Application Support folder: $XDG_DATA_HOME, else $HOME/.local/share.
    // Absent when neither gives an absolute path.
    std::optional<std::filesystem::path> dataHome() const;
    // $XDG_CONFIG_HOME, else $HOME/.config; absent likewise.
    std::optional<std::filesystem::path> configHome() const;

    // One variable; unset and empty read alike.
    std::optional<std::string> value(std::string_view name) const;

private:
    std::optional<std::filesystem::path> baseDirectory(std::string_view variable,
                                                       std::string_view underHome) const;

    Variables variables_;
};

}  // namespace velomar
