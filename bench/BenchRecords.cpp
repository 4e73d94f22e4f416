/*
 * Generates benchmark input from one engine with a fixed seed. Records come in runs of one to
 * three that share an application name and owner; a new run is drawn when the previous one is used
 * up. The order of the picks is part of the data: adding, removing or moving one changes what is
 * generated after it.
 */
#include "BenchRecords.h"

#include <array>
#include <random>
#include <string>
#include <string_view>

namespace velomar {

namespace {

constexpr std::array<std::string_view, 16> words = {
    "Clock", "wi-fi",   "Bluetooth", "Émoji", "Åkerö", "çay",   "İstanbul", "battery",
    "Zoom",  "dropbox", "Menu",      "tool",  "Işık",  "Notes", "Ünlü",     "Café"};

}  // namespace

BenchRecords BenchRecords::make(std::size_t count) {
    // A fixed engine and hand-rolled picks keep the data identical across standard libraries.
    std::mt19937 engine(20240611);
    auto pick = [&](std::size_t n) { return std::size_t(engine() % n); };

    BenchRecords bench;
    bench.records.reserve(count);
    std::string application;
    std::string owner;
    std::size_t itemsLeft = 0;
    std::size_t itemIndex = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (itemsLeft == 0) {
            application = std::string(words[pick(words.size())]) + " " +
                          std::string(words[pick(words.size())]) + " " +
                          std::to_string(1 + pick(999));
            // The index of the run's first record makes the owner unique, even when two runs draw
            // the same application name.
            owner = "com.vendor" + std::to_string(i) + ".app";
            itemsLeft = 1 + pick(3);
            itemIndex = 0;
        }
        --itemsLeft;
        std::string title =
            std::string(words[pick(words.size())]) + " " + std::string(words[pick(words.size())]);
        // Ids never repeat: a run of two starting at record 5 gives com.vendor5.app|item0|0 and
        // com.vendor5.app|item1|0.
        std::string id = owner + "|item" + std::to_string(itemIndex++) + "|0";
        const bool hidden = pick(10) == 0;
        // Both sets take the id before push_back moves it out.
        if (hidden) bench.hiddenIDs.insert(id);
        if (pick(200) == 0) bench.favorites.insert(id);
        bench.records.push_back({std::move(id), application, std::move(title), hidden});
    }
    return bench;
}

}  // namespace velomar
