#pragma once

#include "rules/PrimaryWeights.h"
#include "rules/TextWeights.h"

#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <string_view>

namespace velomar {

// Case- and diacritic-insensitive, locale-aware containment of one pattern (ICU string search at
// primary strength over pattern and text in search form, see SearchFolding), built once and run
// over many texts. Not thread-safe.
//
// ICU's string search is exact but slow per text. A match needs the pattern's primary collation
// weights to occur contiguously among the text's, so that cheap test turns most texts away first.
// Where the text is plain (see TextWeights) that test is also sufficient; otherwise the string
// search has the last word.
class TextSearch {
public:
    // `pattern` should be non-empty and already trimmed.
    TextSearch(std::string_view pattern, const icu::Locale& locale);
    // Borrows `weights` (which must outlive the search), so that a caller weighing many texts
    // under one locale builds its collator once.
    TextSearch(std::string_view pattern, PrimaryWeights& weights);
    ~TextSearch();
    TextSearch(const TextSearch&) = delete;
    TextSearch& operator=(const TextSearch&) = delete;

    // Whether `first`, one space, then `second` contains the pattern.
    bool foundIn(std::string_view first, std::string_view second);
    // The same, with that text's weights already made by a PrimaryWeights of the same locale
    // (kept from an earlier call, say).
    bool foundIn(const TextWeights& weights, std::string_view first, std::string_view second);

    // `text` without Unicode white space (line breaks included) at either end.
    static std::string_view trimmed(std::string_view text);

private:
    void weighPattern();
    // The last word on a text whose primaries contain the pattern's; `text_` holds the text.
    bool decide(const TextWeights& weights);

    std::unique_ptr<PrimaryWeights> ownWeights_;
    PrimaryWeights& weights_;
    std::string pattern_;
    icu::UnicodeString needle_;
    TextWeights patternWeights_;
    // A pattern without weight (a lone combining mark) matches nothing in ICU's search.
    bool weightless_ = false;
    TextWeights textWeights_;
    icu::UnicodeString text_;
    // Built on the first text whose weights alone cannot decide.
    std::unique_ptr<icu::StringSearch> search_;
};

}  // namespace velomar
