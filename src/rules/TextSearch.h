#pragma once

#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <memory>
#include <string_view>

namespace velomar {

// Case- and diacritic-insensitive, locale-aware containment of one pattern, built once and run
// over many texts: building the ICU search is the costly part, a lookup is cheap.
class TextSearch {
public:
    // `pattern` should be non-empty and already trimmed.
    TextSearch(std::string_view pattern, const icu::Locale& locale);
    ~TextSearch();
    TextSearch(const TextSearch&) = delete;
    TextSearch& operator=(const TextSearch&) = delete;

    // Whether `first`, one space, then `second` contains the pattern.
    bool foundIn(std::string_view first, std::string_view second);

    // `text` without Unicode white space (line breaks included) at either end.
    static std::string_view trimmed(std::string_view text);

private:
    std::string pattern_;
    std::unique_ptr<icu::RuleBasedCollator> collator_;
    // Absent when ICU cannot search for the pattern (for instance one made only of characters
    // the collation ignores); we then fall back to plain containment.
    std::unique_ptr<icu::StringSearch> search_;
    icu::UnicodeString text_;
};

}  // namespace velomar
