#pragma once

#include <unicode/locid.h>

#include <gtest/gtest.h>

namespace velomar {

// Sets ICU's default locale for the life of the object and puts the previous one back, so that a
// test's locale never leaks into the next.
class DefaultLocale {
public:
    explicit DefaultLocale(const char* name) : saved_(icu::Locale::getDefault()) {
        set(icu::Locale(name));
    }
    ~DefaultLocale() { set(saved_); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    static void set(const icu::Locale& locale) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale, status);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    }

    icu::Locale saved_;
};

}  // namespace velomar
