/*
 * Chooses the locale afresh at each call and returns a copy.
 */
#include "rules/CollationLocale.h"

#include <cstring>

namespace velomar {

icu::Locale collationLocale() {
    const icu::Locale& locale = icu::Locale::getDefault();
    // The locale en_US_POSIX, for example, has this variant.
    if (std::strcmp(locale.getVariant(), "POSIX") == 0) return icu::Locale::getRoot();
    return locale;
}

}  // namespace velomar
