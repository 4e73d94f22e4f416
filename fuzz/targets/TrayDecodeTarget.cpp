#include "BusValueBuilder.h"
#include "targets/FuzzTargets.h"
#include "tray/host/ItemAddress.h"
#include "tray/host/ItemProperties.h"
#include "tray/naming/LaunchedProgram.h"
#include "tray/menus/MenuLayout.h"
#include "tray/watcher/WatcherList.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velomar::fuzzing {

namespace {

void checkEntry(const MenuEntry& entry, std::vector<std::int32_t>& path, std::size_t& count) {
    VELOMAR_FUZZ_CHECK(static_cast<int>(path.size()) <= MenuLayout::maxDepth);
    VELOMAR_FUZZ_CHECK(entry.label.size() <= ItemProperties::maxText);
    VELOMAR_FUZZ_CHECK(entry.toggleState >= -1 && entry.toggleState <= 1);
    path.push_back(entry.id);
    for (const MenuEntry& child : entry.children) {
        // No entry repeats one of its ancestors: a cycle is cut where it closes.
        VELOMAR_FUZZ_CHECK(std::find(path.begin(), path.end(), child.id) == path.end());
        ++count;
        checkEntry(child, path, count);
    }
    path.pop_back();
}

}  // namespace

void fuzzTrayDecode(std::string_view bytes) {
    const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // The value is built in place inside a (revision, layout) answer, so that it is
    // decoded as the whole answer too without a copy.
    BusValue answer = BusList{};
    auto& fields = std::get<BusList>(answer.storage);
    fields.reserve(2);
    fields.emplace_back(std::int64_t{1});
    fields.emplace_back(BusValueBuilder(data).build());
    const BusValue& value = fields.back();

    const ItemProperties item = ItemProperties::decode(value);
    for (const std::string* text : {&item.id, &item.title, &item.status, &item.toolTipTitle,
                                    &item.iconName, &item.iconThemePath})
        VELOMAR_FUZZ_CHECK(text->size() <= ItemProperties::maxText);
    VELOMAR_FUZZ_CHECK(item.iconPixmaps.size() <= IconPixmaps::maxCount);
    for (const IconPixmap& pixmap : item.iconPixmaps)
        VELOMAR_FUZZ_CHECK(pixmap.argb.size() ==
                           static_cast<std::size_t>(pixmap.width) * pixmap.height);
    if (item.menu) VELOMAR_FUZZ_CHECK(item.menu->front() == '/');

    // The value as a layout: as the root entry of an answer and as the whole answer, each
    // for the top of a menu and for a submenu fetched below two ancestors.
    for (const BusValue* reply : {&std::as_const(answer), &value}) {
        for (const std::vector<std::int32_t>& ancestors : {std::vector<std::int32_t>{}, {0, 1}}) {
            if (auto layout = MenuLayout::decode(*reply, ancestors)) {
                std::vector<std::int32_t> path = ancestors;
                std::size_t count = 0;
                checkEntry(layout->root, path, count);
                VELOMAR_FUZZ_CHECK(count <= MenuLayout::maxEntries);
            }
        }
    }

    // The value as another watcher's properties: only valid entries and paths, bounded.
    const WatcherList list = WatcherList::decode(value);
    VELOMAR_FUZZ_CHECK(list.entries.size() <= WatcherList::maxEntries);
    VELOMAR_FUZZ_CHECK(list.paths.size() <= WatcherList::maxEntries);
    for (const auto& [service, path] : list.paths)
        VELOMAR_FUZZ_CHECK(BusNames::validBusName(service) && BusNames::validObjectPath(path));

    // The bytes as a process's command line (NUL-separated, as /proc gives it): a program
    // it names is a file name, never an interpreter.
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= bytes.size() && words.size() < 64;) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        words.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (auto program = launchedProgram(words)) {
        VELOMAR_FUZZ_CHECK(!program->empty() && program->find('/') == std::string::npos);
        VELOMAR_FUZZ_CHECK(!isInterpreter(*program));
    }

    // The bytes as a watcher entry: what is accepted reads back the same.
    if (auto address = ItemAddress::parse(bytes, ":1.1")) {
        VELOMAR_FUZZ_CHECK(BusNames::validBusName(address->service));
        VELOMAR_FUZZ_CHECK(BusNames::validObjectPath(address->path));
        VELOMAR_FUZZ_CHECK(ItemAddress::parse(address->text()) == address);
    }
}

}  // namespace velomar::fuzzing
