#pragma once

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace velomar {

// Brings a text into the form the search compares: lower case by the locale's own mapping (in
// Turkish I → ı and İ → i), then without the accents that the root collation ignores at its
// first level (ü → u, ç → c, å → a), in every locale. A locale whose collation makes such letters
// letters of their own (Turkish ç ğ ö ş ü, Danish å) would otherwise tell them from their base
// letters even at primary strength. Marks that carry weight of their own (an Indic vowel sign,
// a virama) stay. Not thread-safe.
class SearchFolding {
public:
    explicit SearchFolding(const icu::Locale& locale);

    // Folds `text` in place. Plain ASCII is left alone: no collator tells its capitals from their
    // small letters at primary strength, and it has no marks.
    void apply(icu::UnicodeString& text);

private:
    icu::Locale locale_;
    icu::UnicodeString decomposed_;
    icu::UnicodeString stripped_;
};

}  // namespace velomar
