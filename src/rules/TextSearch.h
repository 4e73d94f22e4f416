#pragma once

#include <unicode/coleitr.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velomar {

// Case- and diacritic-insensitive, locale-aware containment of one pattern (ICU string search at
// primary strength), built once and run over many texts.
//
// ICU's string search is exact but slow per text. A match needs the pattern's primary collation
// weights to occur contiguously among the text's, so that cheap test turns most texts away first.
// Where the text is plain (one weight per character, one character per grapheme) that test is
// also sufficient; otherwise the string search has the last word.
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
    icu::UnicodeString needle_;
    std::unique_ptr<icu::RuleBasedCollator> collator_;
    std::unique_ptr<icu::CollationElementIterator> elements_;
    // Built on the first text whose primary test alone cannot decide.
    std::unique_ptr<icu::StringSearch> search_;
    std::vector<std::int32_t> patternPrimaries_;
    bool weightless_ = false;
    std::vector<std::int32_t> textPrimaries_;
    icu::UnicodeString text_;
};

}  // namespace velomar
