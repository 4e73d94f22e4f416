#pragma once

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velomar {

// Binary keys for the Finder-style order of names: case-insensitive, runs of digits by their
// value, locale-aware. Comparing two keys bytewise gives the collator's comparison, so a sort
// pays for collation once per name rather than once per comparison.
class SortKeys {
public:
    explicit SortKeys(const icu::Locale& locale);
    ~SortKeys();
    SortKeys(const SortKeys&) = delete;
    SortKeys& operator=(const SortKeys&) = delete;

    // Without a collator (ICU failed to build one) the key is the UTF-8 text itself, which still
    // orders by code point.
    std::string key(std::string_view text);

private:
    std::unique_ptr<icu::Collator> collator_;
    std::vector<char16_t> utf16_;
    std::vector<uint8_t> buffer_;
};

}  // namespace velomar
