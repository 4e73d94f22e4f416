#pragma once

#include <unicode/locid.h>

namespace velomar {

// The locale whose collation the text rules use: ICU's default locale, except for
// the POSIX pseudo-locale that a "C" environment maps to. Its collation orders and
// matches by code point, case-sensitively, which no user of a search field means,
// so it gets the root collation instead.
icu::Locale collationLocale();

}  // namespace velomar
