#include "rules/TextSearch.h"

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>

namespace velomar {

namespace {

icu::UnicodeString fromUTF8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
}

}  // namespace

TextSearch::TextSearch(std::string_view pattern, const icu::Locale& locale) : pattern_(pattern) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) return;
    collator_.reset(dynamic_cast<icu::RuleBasedCollator*>(collator.get()));
    if (!collator_) return;
    collator.release();
    // Primary strength: base letters only, so case and accents do not matter, but the letters a
    // locale treats as distinct (Turkish ı and i) stay distinct.
    collator_->setStrength(icu::Collator::PRIMARY);

    const icu::UnicodeString needle = fromUTF8(pattern);
    // StringSearch rejects an empty text at construction; any placeholder does, setText follows.
    auto search = std::make_unique<icu::StringSearch>(needle, icu::UnicodeString(u' '),
                                                      collator_.get(), nullptr, status);
    if (U_SUCCESS(status)) search_ = std::move(search);
}

TextSearch::~TextSearch() = default;

bool TextSearch::foundIn(std::string_view first, std::string_view second) {
    if (!search_) {
        std::string joined;
        joined.reserve(first.size() + 1 + second.size());
        joined.append(first).append(1, ' ').append(second);
        return joined.find(pattern_) != std::string::npos;
    }
    text_ = fromUTF8(first);
    text_.append(u' ');
    text_.append(fromUTF8(second));
    UErrorCode status = U_ZERO_ERROR;
    search_->setText(text_, status);
    if (U_FAILURE(status)) return false;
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
