#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velomar {

// The interface language. Turkish is the source language of every text: callers
// write the Turkish text and `text` turns it into the chosen language when shown.
// All members are pure and may be called from any thread.
class AppLanguage {
public:
    enum class Code { turkish, english };

    using StringTable = std::map<std::string, std::string, std::less<>>;
    using PrefixTable = std::vector<std::pair<std::string, std::string>>;

    constexpr explicit AppLanguage(Code code) noexcept : code_(code) {}

    static constexpr AppLanguage turkish() noexcept { return AppLanguage(Code::turkish); }
    static constexpr AppLanguage english() noexcept { return AppLanguage(Code::english); }
    // In the order the language picker lists them.
    static constexpr std::array<AppLanguage, 2> allCases() noexcept {
        return {turkish(), english()};
    }

    // "tr" or "en"; any other text gives no language.
    static std::optional<AppLanguage> fromRawValue(std::string_view raw) noexcept;
    // Turkish when the most preferred language is a variant of Turkish, else English.
    static AppLanguage systemDefault(const std::vector<std::string>& preferredLanguages) noexcept;

    constexpr Code code() const noexcept { return code_; }
    std::string_view rawValue() const noexcept;
    // The language's own name, the same in both interface languages.
    std::string_view title() const noexcept;

    // `turkishText` must match a table key character for character to be translated;
    // anything else comes back unchanged.
    std::string text(std::string_view turkishText) const;
    // The footer's item count phrase.
    std::string count(long number) const;
    // The label of an item's hide/show control; `hidden` is the item's state now.
    std::string action(std::string_view name, bool hidden) const;
    // The label of an item's open-menu control.
    std::string openMenu(std::string_view name) const;

    // Turkish text to English text.
    static const StringTable& englishStrings();
    // Turkish message prefixes to English prefixes, longest prefix first.
    static const PrefixTable& errorPrefixes();

    friend constexpr bool operator==(AppLanguage, AppLanguage) noexcept = default;

private:
    Code code_;
};

}  // namespace velomar

template <>
struct std::hash<velomar::AppLanguage> {
    std::size_t operator()(velomar::AppLanguage language) const noexcept {
        return std::hash<int>{}(static_cast<int>(language.code()));
    }
};
