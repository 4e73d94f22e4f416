/*
 * Lists records the direct way: every call builds its own collators and folding, filters the
 * records one by one and sorts the kept copies with full collation comparisons. Nothing is carried
 * from one call to the next.
 */
#include "NaiveListing.h"

#include "rules/SearchFolding.h"
#include "rules/TextSearch.h"

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>

#include <algorithm>
#include <memory>

namespace velomar {

std::vector<ItemRecord> NaiveListing::list(const std::vector<ItemRecord>& records,
                                           std::string_view query, bool hiddenOnly,
                                           const IdentitySet& hiddenIDs,
                                           const IdentitySet& favorites) {
    const std::string_view trimmed = TextSearch::trimmed(query);
    const icu::Locale& locale = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> order(icu::Collator::createInstance(locale, status));
    // At this strength accents count but case does not: Menu and menu tie, while Cafe and Café
    // differ in English.
    order->setStrength(icu::Collator::SECONDARY);
    // Digits compare by value, so Menu Tool 9 comes before Menu Tool 10.
    order->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    std::unique_ptr<icu::RuleBasedCollator> matching(
        dynamic_cast<icu::RuleBasedCollator*>(icu::Collator::createInstance(locale, status)));
    // Matching is looser than sorting and ignores accents too, so cafe finds Café in English.
    matching->setStrength(icu::Collator::PRIMARY);
    SearchFolding folding(locale);
    icu::UnicodeString pattern =
        icu::UnicodeString::fromUTF8(icu::StringPiece(trimmed.data(), int32_t(trimmed.size())));
    // The pattern and each text go through the same folding, as they could otherwise miss each
    // other.
    folding.apply(pattern);

    std::vector<ItemRecord> kept;
    for (const ItemRecord& record : records) {
        if (trimmed.empty()) {
            // hiddenOnly chooses the side only when there is no query; a search covers hidden and
            // visible records alike.
            if (hiddenIDs.contains(record.id) != hiddenOnly) continue;
        } else {
            // Joined by a space, so a query may span the end of the application name and the start
            // of the title.
            icu::UnicodeString text =
                icu::UnicodeString::fromUTF8(record.application + " " + record.title);
            folding.apply(text);
            // Fresh for each record, because ICU functions do nothing when handed a status that
            // already holds a failure.
            UErrorCode searchStatus = U_ZERO_ERROR;
            icu::StringSearch search(pattern, text, matching.get(), nullptr, searchStatus);
            if (search.first(searchStatus) == USEARCH_DONE) continue;
        }
        kept.push_back(record);
    }

    std::stable_sort(kept.begin(), kept.end(), [&](const ItemRecord& a, const ItemRecord& b) {
        const bool aFavorite = favorites.contains(a.id);
        if (aFavorite != favorites.contains(b.id)) return aFavorite;
        UErrorCode compareStatus = U_ZERO_ERROR;
        const UCollationResult byName =
            order->compareUTF8(a.application, b.application, compareStatus);
        if (byName != UCOL_EQUAL) return byName == UCOL_LESS;
        // Settles equal names, such as the items of one application, so distinct ids have a fixed
        // order whatever the input order.
        return a.id < b.id;
    });
    return kept;
}

}  // namespace velomar
