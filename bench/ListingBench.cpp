// Listing speed: ItemLogic::list with a warm ListingCache (as from the second keystroke on) and
// without one, against the naive form and against the floor of sorting precomputed collation
// keys, all in the same run. Ends with a table of ratios.

#include "BenchRecords.h"
#include "NaiveListing.h"
#include "RatioReporter.h"
#include "rules/ItemLogic.h"
#include "rules/ListingCache.h"
#include "rules/SortKeys.h"

#include <benchmark/benchmark.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace velomar {
namespace {

// A query of the kind typed into the panel: matches a minority of the records.
constexpr const char* benchQuery = "tool";
// Each size runs with and without the query, and the closing table walks the same sizes again.
constexpr std::size_t sizes[] = {200, 5000};

// A record with its favourite flag and sort key worked out ahead. The record is borrowed from a
// BenchRecords, whose vector must stay alive and unchanged as long as the entry is used.
struct KeyedEntry {
    bool favorite;
    std::string key;
    const ItemRecord* record;
};

// The records `list` returns, with their keys already made: what is left is the sort itself.
std::vector<KeyedEntry> precomputedKeys(const BenchRecords& bench, const char* query) {
    // Only membership is taken from this result, so its order does not matter and no favourites
    // are passed.
    const auto listed = ItemLogic::list(bench.records, query, false, bench.hiddenIDs, {});
    SortKeys keys(icu::Locale::getDefault());
    std::vector<KeyedEntry> entries;
    // Walks the records in their generated order rather than the listed one, which leaves the
    // timed sort real work to do. The pointers refer to bench.records, not to the temporary
    // listing.
    for (const ItemRecord& record : bench.records) {
        if (std::find(listed.begin(), listed.end(), record) == listed.end()) continue;
        entries.push_back(
            {bench.favorites.contains(record.id), keys.key(record.application), &record});
    }
    return entries;
}

// Each iteration sorts a fresh vector of pointers, so every sort starts from the same unsorted
// order. Filling that vector is part of the measured time.
void sortKeys(benchmark::State& state, const std::vector<KeyedEntry>& unsorted) {
    for (auto _ : state) {
        std::vector<const KeyedEntry*> entries;
        entries.reserve(unsorted.size());
        for (const auto& entry : unsorted) entries.push_back(&entry);
        // The same three steps as the comparison in NaiveListing, with a plain string comparison
        // of the keys in place of the collator call.
        std::stable_sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) {
            if (a->favorite != b->favorite) return a->favorite;
            if (const int order = a->key.compare(b->key); order != 0) return order < 0;
            return a->record->id < b->record->id;
        });
        // Without a use of the result the compiler would be free to drop the work.
        benchmark::DoNotOptimize(entries.data());
    }
}

// The name is also the key under which main looks up the results, so registration and table must
// both build it here. For example, list with size 200 and a query gives list/200/query.
std::string name(const char* kind, std::size_t size, bool withQuery) {
    return std::string(kind) + "/" + std::to_string(size) + (withQuery ? "/query" : "/all");
}

// Checks order as well as content, since the lists are equal only if they match element by
// element. The operands of && run left to right, which ensures that the last call is the one to
// meet a filled cache.
bool sameListing(const BenchRecords& bench, const char* query) {
    const auto naive =
        NaiveListing::list(bench.records, query, false, bench.hiddenIDs, bench.favorites);
    ListingCache cache;
    // Twice through the cache: once to fill it, once from it.
    return ItemLogic::list(bench.records, query, false, bench.hiddenIDs, bench.favorites) ==
               naive &&
           ItemLogic::list(bench.records, query, false, bench.hiddenIDs, bench.favorites, cache) ==
               naive &&
           ItemLogic::list(bench.records, query, false, bench.hiddenIDs, bench.favorites, cache) ==
               naive;
}

}  // namespace
}  // namespace velomar

int main(int argc, char** argv) {
    using namespace velomar;
    UErrorCode status = U_ZERO_ERROR;
    // Set before any listing or key is made: NaiveListing and precomputedKeys read ICU's default
    // locale, and the machine's own setting could change the order and the matches.
    icu::Locale::setDefault(icu::Locale("en_US"), status);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::vector<BenchRecords> data;
    std::vector<std::vector<KeyedEntry>> floors;
    // The benchmarks registered below hold references to elements of both vectors, so neither may
    // reallocate. Two sizes need room for 2 data sets and 4 floors, one floor for each pairing of
    // size and query choice.
    data.reserve(std::size(sizes));
    floors.reserve(std::size(sizes) * 2);
    for (const std::size_t size : sizes) {
        const BenchRecords& bench = data.emplace_back(BenchRecords::make(size));
        for (const bool withQuery : {false, true}) {
            // The benchmarks copy this pointer and run after the loop has ended; both choices are
            // string literals, which last for the whole program.
            const char* query = withQuery ? benchQuery : "";
            // A faster listing that lists something else would be no gain.
            if (!sameListing(bench, query)) {
                std::fprintf(stderr, "listing and naive listing differ at %zu records\n", size);
                return 1;
            }
            // Made during setup, so the slow search for each record in precomputedKeys stays out
            // of the measurements.
            const auto& floor = floors.emplace_back(precomputedKeys(bench, query));
            benchmark::RegisterBenchmark(
                name("cached", size, withQuery).c_str(),
                [&bench, query](benchmark::State& state) {
                    // The library may call this function several times while it settles on an
                    // iteration count. Each call starts with its own cache and fills it before the
                    // timed loop.
                    ListingCache cache;
                    // The first call fills the cache, as the first keystroke would.
                    ItemLogic::list(bench.records, query, false, bench.hiddenIDs, bench.favorites,
                                    cache);
                    for (auto _ : state) {
                        benchmark::DoNotOptimize(ItemLogic::list(
                            bench.records, query, false, bench.hiddenIDs, bench.favorites, cache));
                    }
                })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(
                name("list", size, withQuery).c_str(),
                [&bench, query](benchmark::State& state) {
                    // No cache is passed, so nothing made by one iteration is handed to the next.
                    for (auto _ : state) {
                        benchmark::DoNotOptimize(ItemLogic::list(bench.records, query, false,
                                                                 bench.hiddenIDs, bench.favorites));
                    }
                })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(
                name("naive", size, withQuery).c_str(),
                [&bench, query](benchmark::State& state) {
                    for (auto _ : state) {
                        benchmark::DoNotOptimize(NaiveListing::list(
                            bench.records, query, false, bench.hiddenIDs, bench.favorites));
                    }
                })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(
                name("floor", size, withQuery).c_str(),
                [&floor](benchmark::State& state) { sortKeys(state, floor); })
                ->Unit(benchmark::kMicrosecond);
        }
    }

    // Has to outlive the run, because the table below asks it for the ratios.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // "cached" is list with a warm cache, "list" the form without one.
    std::printf("\nCPU time ratios\n%-16s %16s %14s %16s %14s\n", "records/search",
                "naive / cached", "naive / list", "cached / floor", "list / floor");
    for (const std::size_t size : sizes) {
        for (const bool withQuery : {false, true}) {
            const std::string cached = name("cached", size, withQuery);
            const std::string list = name("list", size, withQuery);
            const std::string naive = name("naive", size, withQuery);
            const std::string floor = name("floor", size, withQuery);
            // substr(5) cuts off the leading list/, so list/5000/query is shown as 5000/query. The
            // arguments of ratio follow the column headings, the dividend first.
            std::printf("%-16s %15.1fx %13.1fx %15.1fx %13.1fx\n", list.substr(5).c_str(),
                        reporter.ratio(naive, cached), reporter.ratio(naive, list),
                        reporter.ratio(cached, floor), reporter.ratio(list, floor));
        }
    }
    return 0;
}
