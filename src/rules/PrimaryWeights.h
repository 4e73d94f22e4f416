#pragma once

#include "rules/SearchFolding.h"
#include "rules/TextWeights.h"

#include <unicode/coleitr.h>
#include <unicode/locid.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace velomar {

// Primary collation weights of texts in their search form (SearchFolding: case by the locale's
// mapping and accents do not count; letters a locale treats as distinct without an accent, such
// as Turkish ı, stay distinct) under one locale, with one collator and one element iterator
// reused from text to text. Not thread-safe.
class PrimaryWeights {
public:
    explicit PrimaryWeights(const icu::Locale& locale);
    ~PrimaryWeights();
    PrimaryWeights(const PrimaryWeights&) = delete;
    PrimaryWeights& operator=(const PrimaryWeights&) = delete;

    // False when ICU could not build a collator for the locale; nothing is weighed then.
    bool usable() const { return elements_ != nullptr; }

    // The weights of `first`, one space, then `second`; malformed UTF-8 reads as U+FFFD.
    void weigh(std::string_view first, std::string_view second, TextWeights& out);
    // The weights of a text already in search form (see fold()).
    void weigh(const icu::UnicodeString& text, TextWeights& out);
    // Only the primaries of `first`, one space, `second`, for a caller that judges plainness
    // later and only where it matters. Returns false when some character expanded (or ICU
    // failed): then the text is not plain.
    bool weighPrimaries(std::string_view first, std::string_view second,
                        std::vector<std::int32_t>& out);

    // Printable characters before the combining marks: each is a grapheme cluster of its own.
    static bool singleCharacterClusters(const icu::UnicodeString& text);

    // The primary-strength collator the weights come from, for ICU's string search; null when
    // not usable().
    icu::RuleBasedCollator* collator() { return collator_.get(); }

    // Brings `text` into the search form in place.
    void fold(icu::UnicodeString& text) { folding_.apply(text); }
    // `first` + " " + `second` as UTF-16 in search form into `out`, reusing its storage.
    void searchText(icu::UnicodeString& out, std::string_view first, std::string_view second);

private:
    static void join(icu::UnicodeString& out, std::string_view first, std::string_view second);
    bool weighPrimaries(const icu::UnicodeString& text, std::vector<std::int32_t>& out);

    std::unique_ptr<icu::RuleBasedCollator> collator_;
    std::unique_ptr<icu::CollationElementIterator> elements_;
    SearchFolding folding_;
    icu::UnicodeString text_;
};

}  // namespace velomar
