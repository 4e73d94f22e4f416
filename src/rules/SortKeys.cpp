#include "rules/SortKeys.h"

#include <unicode/coll.h>
#include <unicode/ustring.h>

#include <algorithm>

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
    // UTF-16 never needs more code units than UTF-8 has bytes.
    utf16_.resize(std::max<std::size_t>(text.size(), 1));
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(utf16_.data(), int32_t(utf16_.size()), &length, text.data(),
                         int32_t(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::string(text);

    int32_t needed =
        collator_->getSortKey(utf16_.data(), length, buffer_.data(), int32_t(buffer_.size()));
    if (needed > int32_t(buffer_.size())) {
        buffer_.resize(std::size_t(needed));
        needed =
            collator_->getSortKey(utf16_.data(), length, buffer_.data(), int32_t(buffer_.size()));
    }
    // The key ends in a zero byte that bytewise comparison does not need.
    const auto size = needed > 0 ? std::size_t(needed - 1) : 0;
    return std::string(reinterpret_cast<const char*>(buffer_.data()), size);
}

}  // namespace velomar
