/*
 * Decides whether a pattern occurs in two strings joined by a space, trying cheap tests before
 * costly ones. The constructor folds and weighs the pattern once; foundIn then looks for that run
 * of weights in the text's weights, where a miss is final and a hit in a plain text is enough.
 * Other hits go to ICU's string search through decide, which reads text_, so callers fill it
 * first. Without a collator the joined bytes are searched instead.
 */
#include "rules/TextSearch.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace velomar {

TextSearch::TextSearch(std::string_view pattern, const icu::Locale& locale)
    : ownWeights_(std::make_unique<PrimaryWeights>(locale)),
      weights_(*ownWeights_),
      pattern_(pattern) {
    weighPattern();
}

// Borrows the weigher, which must outlive this object and whose working text and iterator are
// overwritten by the calls made here.
TextSearch::TextSearch(std::string_view pattern, PrimaryWeights& weights)
    : weights_(weights), pattern_(pattern) {
    weighPattern();
}

TextSearch::~TextSearch() = default;

void TextSearch::weighPattern() {
    needle_ =
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern_.data(), int32_t(pattern_.size())));
    if (!weights_.usable()) return;
    // The string search sees the pattern in the same form as the texts.
    weights_.fold(needle_);
    weights_.weigh(needle_, patternWeights_);
    // An empty run would be found at the start of any text that has weights, so an empty pattern
    // or one of accents alone is flagged to match nothing.
    weightless_ = patternWeights_.primaries.empty();
}

bool TextSearch::foundIn(std::string_view first, std::string_view second) {
    if (weightless_) return false;
    if (!weights_.usable()) return foundIn(textWeights_, first, second);
    // Plainness is judged only for the few texts whose primaries match.
    const bool wholeCharacters = weights_.weighPrimaries(first, second, textWeights_.primaries);
    const auto& pattern = patternWeights_.primaries;
    const auto& primaries = textWeights_.primaries;
    // Necessary but not sufficient: "s" hits the two s weights of "ß" although it covers only half
    // the character, so such a hit is left to ICU.
    if (std::search(primaries.begin(), primaries.end(), pattern.begin(), pattern.end()) ==
        primaries.end()) {
        return false;
    }
    // The weigher joined the strings in its own buffer, so text_ is built here, and only for texts
    // that got past the weights.
    weights_.searchText(text_, first, second);
    // Has to be set before decide, since weighPrimaries fills only the primaries and the flag
    // would still describe an earlier text.
    textWeights_.plain = wholeCharacters && PrimaryWeights::singleCharacterClusters(text_);
    return decide(textWeights_);
}

bool TextSearch::foundIn(const TextWeights& weights, std::string_view first,
                         std::string_view second) {
    if (weightless_) return false;
    if (!weights_.usable()) {
        // ICU could not give us a collator: plain containment is the best left.
        std::string joined;
        joined.reserve(first.size() + 1 + second.size());
        joined.append(first).append(1, ' ').append(second);
        return joined.find(pattern_) != std::string::npos;
    }
    const auto& pattern = patternWeights_.primaries;
    if (std::search(weights.primaries.begin(), weights.primaries.end(), pattern.begin(),
                    pattern.end()) == weights.primaries.end()) {
        return false;
    }
    if (weights.plain) return true;
    weights_.searchText(text_, first, second);
    return decide(weights);
}

bool TextSearch::decide(const TextWeights& weights) {
    if (weights.plain) return true;
    if (text_.isEmpty()) return false;
    UErrorCode status = U_ZERO_ERROR;
    // Made on the first hit that needs it and then only given new text; after a failure search_
    // stays null and the next call tries again.
    if (!search_) {
        auto search = std::make_unique<icu::StringSearch>(needle_, text_, weights_.collator(),
                                                          nullptr, status);
        if (U_FAILURE(status)) return false;
        search_ = std::move(search);
    } else {
        search_->setText(text_, status);
        if (U_FAILURE(status)) return false;
    }
    const int32_t at = search_->first(status);
    return U_SUCCESS(status) && at != USEARCH_DONE;
}

std::string_view TextSearch::trimmed(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = int32_t(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        // Malformed bytes come back negative and end the trimming, so they are kept.
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        // Bounded by start, so the two ends cannot cross: "  Wi Fi " gives start 2, end 7 and a
        // view of 5 bytes into the caller's storage; all white space gives an empty view.
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(std::size_t(start), std::size_t(end - start));
}

}  // namespace velomar
