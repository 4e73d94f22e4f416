/*
 * Joins two UTF-8 strings with a space, folds the result and walks it with a collation element
 * iterator to collect its non-zero primary weights. A text counts as plain when no character gave
 * two weights and every code unit is a cluster by itself, which lets a caller trust a bare match
 * of weights. The two-string calls build their text in text_ and every weighing moves the one
 * iterator, so each call overwrites what the previous one left there.
 */
#include "rules/PrimaryWeights.h"

#include <unicode/coll.h>
#include <unicode/ustring.h>

#include <algorithm>

namespace velomar {

namespace {

constexpr UChar32 replacementCharacter = 0xFFFD;

// Appends `text` to the UTF-16 buffer at `at`, malformed bytes read as U+FFFD; returns the number
// of code units written. UTF-16 never needs more code units than UTF-8 has bytes.
int32_t appendUTF8(char16_t* buffer, int32_t at, int32_t capacity, std::string_view text) {
    // Most names are ASCII, which widens byte for byte; ICU converts from the first other byte on.
    std::size_t ascii = 0;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) {
        buffer[at + int32_t(ascii)] = char16_t(text[ascii]);
        ++ascii;
    }
    if (ascii == text.size()) return int32_t(ascii);
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    const std::string_view rest = text.substr(ascii);
    // A result that exactly fills the space left is only a warning to ICU, so it still counts as
    // success; on failure just the ASCII prefix is reported as written.
    u_strFromUTF8WithSub(buffer + at + int32_t(ascii), capacity - at - int32_t(ascii), &written,
                         rest.data(), int32_t(rest.size()), replacementCharacter, nullptr, &status);
    return int32_t(ascii) + (U_SUCCESS(status) ? written : 0);
}

}  // namespace

PrimaryWeights::PrimaryWeights(const icu::Locale& locale) : folding_(locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) return;
    // Ownership stays with the local pointer until the cast is known to have worked, so a collator
    // of another class is still freed; the release below must follow at once or both would delete
    // it.
    collator_.reset(dynamic_cast<icu::RuleBasedCollator*>(collator.get()));
    if (!collator_) return;
    collator.release();
    collator_->setStrength(icu::Collator::PRIMARY);
    elements_.reset(collator_->createCollationElementIterator(text_));
}

PrimaryWeights::~PrimaryWeights() = default;

void PrimaryWeights::weigh(std::string_view first, std::string_view second, TextWeights& out) {
    searchText(text_, first, second);
    weigh(text_, out);
}

void PrimaryWeights::weigh(const icu::UnicodeString& text, TextWeights& out) {
    // The weights come first because callers need them even for a text that is not plain; the
    // cluster scan is skipped once a character has expanded.
    out.plain = weighPrimaries(text, out.primaries) && singleCharacterClusters(text);
}

bool PrimaryWeights::weighPrimaries(std::string_view first, std::string_view second,
                                    std::vector<std::int32_t>& out) {
    searchText(text_, first, second);
    return weighPrimaries(text_, out);
}

bool PrimaryWeights::weighPrimaries(const icu::UnicodeString& text,
                                    std::vector<std::int32_t>& out) {
    // Cleared before the first return, so an unusable weigher gives an empty list and not the
    // previous text's weights.
    out.clear();
    if (!elements_) return false;
    bool expands = false;
    int32_t lastOffset = -1;
    UErrorCode status = U_ZERO_ERROR;
    elements_->setText(text, status);
    if (U_FAILURE(status)) return false;
    for (int32_t element = elements_->next(status);
         U_SUCCESS(status) && element != icu::CollationElementIterator::NULLORDER;
         element = elements_->next(status)) {
        if (const int32_t primary = icu::CollationElementIterator::primaryOrder(element)) {
            // Two weights from one offset: the character there expands.
            const int32_t offset = elements_->getOffset();
            // In root order "aß" reports offsets 1, 2, 2, since ß weighs as two s; the repeat
            // means a run of weights could begin or end inside a character.
            expands = expands || offset == lastOffset;
            lastOffset = offset;
            out.push_back(primary);
        }
    }
    return U_SUCCESS(status) && !expands;
}

// So a match of whole collation elements starts and ends on character boundaries.
bool PrimaryWeights::singleCharacterClusters(const icu::UnicodeString& text) {
    const char16_t* units = text.getBuffer();
    // Controls are out because CR and LF form one cluster; surrogates fall above the upper bound.
    // A composed é (U+00E9) passes, e followed by U+0301 does not.
    return std::all_of(units, units + text.length(), [](char16_t unit) {
        return unit >= 0x20 && unit < 0x300 && !(unit >= 0x7F && unit <= 0x9F);
    });
}

void PrimaryWeights::searchText(icu::UnicodeString& out, std::string_view first,
                                std::string_view second) {
    join(out, first, second);
    folding_.apply(out);
}

void PrimaryWeights::join(icu::UnicodeString& out, std::string_view first,
                          std::string_view second) {
    const auto capacity = int32_t(first.size() + 1 + second.size());
    char16_t* buffer = out.getBuffer(capacity);
    // Without storage the text becomes empty, which then folds to itself and yields no weights.
    if (!buffer) {
        out.remove();
        return;
    }
    int32_t length = appendUTF8(buffer, 0, capacity, first);
    buffer[length++] = u' ';
    length += appendUTF8(buffer, length, capacity, second);
    // Sets the real length; until this call the string counts as empty. "Mail" and "Inbox" reserve
    // 10 units, put the space at index 4 and release 10.
    out.releaseBuffer(length);
}

}  // namespace velomar
