#include "rules/TextSearch.h"

#include <unicode/coll.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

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
    u_strFromUTF8WithSub(buffer + at + int32_t(ascii), capacity - at - int32_t(ascii), &written,
                         rest.data(), int32_t(rest.size()), replacementCharacter, nullptr, &status);
    return int32_t(ascii) + (U_SUCCESS(status) ? written : 0);
}

// `first` + " " + `second` into `out`, reusing its storage from text to text.
void assignJoined(icu::UnicodeString& out, std::string_view first, std::string_view second) {
    const auto capacity = int32_t(first.size() + 1 + second.size());
    char16_t* buffer = out.getBuffer(capacity);
    if (!buffer) {
        out.remove();
        return;
    }
    int32_t length = appendUTF8(buffer, 0, capacity, first);
    buffer[length++] = u' ';
    length += appendUTF8(buffer, length, capacity, second);
    out.releaseBuffer(length);
}

// The primary weights of `text` in order, ignorable ones left out. Returns whether some character
// gave more than one of them (an expansion such as ß → s s): a match could then cover part of a
// character, which only the string search can judge.
bool collectPrimaries(icu::CollationElementIterator& elements, const icu::UnicodeString& text,
                      std::vector<std::int32_t>& primaries) {
    primaries.clear();
    bool expands = false;
    int32_t lastOffset = -1;
    UErrorCode status = U_ZERO_ERROR;
    elements.setText(text, status);
    if (U_FAILURE(status)) return true;
    for (int32_t element = elements.next(status);
         U_SUCCESS(status) && element != icu::CollationElementIterator::NULLORDER;
         element = elements.next(status)) {
        if (const int32_t primary = icu::CollationElementIterator::primaryOrder(element)) {
            const int32_t offset = elements.getOffset();
            expands = expands || offset == lastOffset;
            lastOffset = offset;
            primaries.push_back(primary);
        }
    }
    return expands || U_FAILURE(status);
}

// Printable characters before the combining marks: each is a grapheme cluster of its own, so a
// match of whole collation elements starts and ends on character boundaries.
bool singleCharacterClusters(const icu::UnicodeString& text) {
    const char16_t* units = text.getBuffer();
    return std::all_of(units, units + text.length(), [](char16_t unit) {
        return unit >= 0x20 && unit < 0x300 && !(unit >= 0x7F && unit <= 0x9F);
    });
}

}  // namespace

TextSearch::TextSearch(std::string_view pattern, const icu::Locale& locale)
    : pattern_(pattern),
      needle_(
          icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), int32_t(pattern.size())))) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) return;
    collator_.reset(dynamic_cast<icu::RuleBasedCollator*>(collator.get()));
    if (!collator_) return;
    collator.release();
    // Primary strength: base letters only, so case and accents do not matter, but the letters a
    // locale treats as distinct (Turkish ı and i) stay distinct.
    collator_->setStrength(icu::Collator::PRIMARY);
    elements_.reset(collator_->createCollationElementIterator(needle_));
    if (!elements_) return;
    collectPrimaries(*elements_, needle_, patternPrimaries_);
    // A pattern without weight (a lone combining mark) matches nothing in ICU's search.
    weightless_ = patternPrimaries_.empty();
}

TextSearch::~TextSearch() = default;

bool TextSearch::foundIn(std::string_view first, std::string_view second) {
    if (weightless_) return false;
    if (!elements_) {
        // ICU could not give us a collator: plain containment is the best left.
        std::string joined;
        joined.reserve(first.size() + 1 + second.size());
        joined.append(first).append(1, ' ').append(second);
        return joined.find(pattern_) != std::string::npos;
    }
    assignJoined(text_, first, second);
    if (text_.isEmpty()) return false;
    const bool expands = collectPrimaries(*elements_, text_, textPrimaries_);
    if (std::search(textPrimaries_.begin(), textPrimaries_.end(), patternPrimaries_.begin(),
                    patternPrimaries_.end()) == textPrimaries_.end()) {
        return false;
    }
    if (!expands && singleCharacterClusters(text_)) return true;

    UErrorCode status = U_ZERO_ERROR;
    if (!search_) {
        auto search =
            std::make_unique<icu::StringSearch>(needle_, text_, collator_.get(), nullptr, status);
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
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(std::size_t(start), std::size_t(end - start));
}

}  // namespace velomar
