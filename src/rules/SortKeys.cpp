#include "rules/SortKeys.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

namespace velomar {

SortKeys::SortKeys(const icu::Locale& locale) : buffer_(64) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) return;
    // Secondary strength drops case but keeps accents apart; numeric collation puts "9" before
    // "10".
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    if (U_SUCCESS(status)) collator_ = std::move(collator);
}

SortKeys::~SortKeys() = default;

std::string SortKeys::key(std::string_view text) {
    if (!collator_) return std::string(text);
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    int32_t needed = collator_->getSortKey(unicode, buffer_.data(), int32_t(buffer_.size()));
    if (needed > int32_t(buffer_.size())) {
        buffer_.resize(std::size_t(needed));
        needed = collator_->getSortKey(unicode, buffer_.data(), int32_t(buffer_.size()));
    }
    // The key ends in a zero byte that bytewise comparison does not need.
    const auto length = needed > 0 ? std::size_t(needed - 1) : 0;
    return std::string(reinterpret_cast<const char*>(buffer_.data()), length);
}

}  // namespace velomar
