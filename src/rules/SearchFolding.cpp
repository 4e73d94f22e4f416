#include "rules/SearchFolding.h"

#include <unicode/coleitr.h>
#include <unicode/normalizer2.h>
#include <unicode/tblcoll.h>
#include <unicode/uniset.h>

#include <algorithm>
#include <memory>

namespace velomar {

namespace {

// The combining marks without a primary weight in the root collation: the accents a reader of
// any language can leave out when typing. Worked out once per process from ICU's own tables.
const icu::UnicodeSet& ignorableMarks() {
    static const icu::UnicodeSet marks = [] {
        icu::UnicodeSet result;
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeSet candidates(u"[[:Mn:][:Me:]]", status);
        std::unique_ptr<icu::Collator> collator(
            icu::Collator::createInstance(icu::Locale::getRoot(), status));
        auto* root = dynamic_cast<icu::RuleBasedCollator*>(collator.get());
        if (U_FAILURE(status) || !root) return result;
        std::unique_ptr<icu::CollationElementIterator> elements(
            root->createCollationElementIterator(icu::UnicodeString()));
        for (int32_t range = 0; range < candidates.getRangeCount(); ++range) {
            for (UChar32 c = candidates.getRangeStart(range); c <= candidates.getRangeEnd(range);
                 ++c) {
                UErrorCode each = U_ZERO_ERROR;
                elements->setText(icu::UnicodeString(c), each);
                bool weighted = false;
                for (int32_t element = elements->next(each);
                     U_SUCCESS(each) && element != icu::CollationElementIterator::NULLORDER;
                     element = elements->next(each)) {
                    weighted = weighted || icu::CollationElementIterator::primaryOrder(element);
                }
                if (U_SUCCESS(each) && !weighted) result.add(c);
            }
        }
        result.freeze();
        return result;
    }();
    return marks;
}

}  // namespace

SearchFolding::SearchFolding(const icu::Locale& locale) : locale_(locale) { ignorableMarks(); }

void SearchFolding::apply(icu::UnicodeString& text) {
    const char16_t* units = text.getBuffer();
    if (std::all_of(units, units + text.length(), [](char16_t unit) { return unit < 0x80; })) {
        return;
    }
    // Lower case first: stripping the dot of a Turkish İ (I + U+0307) would leave an I, which
    // Turkish reads as the capital of ı.
    text.toLower(locale_);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return;
    decomposed_.remove();
    nfd->normalize(text, decomposed_, status);
    if (U_FAILURE(status)) return;
    const icu::UnicodeSet& marks = ignorableMarks();
    if (marks.containsNone(decomposed_)) return;
    stripped_.remove();
    int32_t at = 0;
    while (at < decomposed_.length()) {
        // The longest run of characters to keep, then the marks after it.
        const int32_t keepEnd = marks.span(decomposed_, at, USET_SPAN_NOT_CONTAINED);
        stripped_.append(decomposed_, at, keepEnd - at);
        at = marks.span(decomposed_, keepEnd, USET_SPAN_CONTAINED);
    }
    // Composed again, so that scripts whose syllables decompose (Hangul) read as before.
    nfc->normalize(stripped_, text, status);
}

}  // namespace velomar
