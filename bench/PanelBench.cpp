// The panel against the stock Qt list in the same run: a keystroke in the search field until
// the panel has repainted, and opening the panel until its first paint, at 200 and 5,000
// items, beside a QListView over a QStringListModel behind a QSortFilterProxyModel
// (case-insensitive fixed string) holding the same "application title" texts. Ends with the
// ratios and the resident memory each adds with 5,000 items.

#include "ManyApplications.h"
#include "RatioReporter.h"
#include "macos/MacMenuBar.h"
#include "model/MenuModel.h"
#include "settings/VelomarStorage.h"
#include "simulator/Scenario.h"
#include "simulator/SimDesktop.h"
#include "simulator/VirtualTime.h"
#include "views/MenuView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QVBoxLayout>

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace velomar {
namespace {

constexpr int sizes[] = {200, 5000};

// Every item on one very wide screen, so that all of them are listed without a query too.
sim::Scenario desktop(int count) {
    sim::Scenario scenario = sim::Scenario::parse(manyApplications(count));
    scenario.screens = {
        Screen{Rect(0, 0, 30.0 * count + 2000, 900), {}, std::nullopt, std::nullopt}};
    return scenario;
}

// A model over a scanned desktop of `count` items.
struct World {
    explicit World(int count)
        : desktop(velomar::desktop(count), time, time),
          platform(desktop.platform()),
          storage(platform.process, platform.random),
          menuBar(platform, storage),
          model(platform, menuBar, storage, false) {
        model.refresh();
        time.runUntilIdle();
        for (const MenuBarItem& item : model.items()) {
            texts.append(QString::fromStdString(item.record.application + " " + item.record.title));
        }
    }

    sim::VirtualTime time;
    sim::SimDesktop desktop;
    MacPlatform platform;
    VelomarStorage storage;
    MacMenuBar menuBar;
    MenuModel model;
    QStringList texts;
};

// The stock way: a field filtering a list through a proxy model.
class StockList : public QWidget {
public:
    explicit StockList(const QStringList& texts) {
        setFixedSize(MenuView::panelWidth, MenuView::panelHeight);
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        source.setStringList(texts);
        proxy.setSourceModel(&source);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        list = new QListView(this);
        list->setUniformItemSizes(true);
        list->setModel(&proxy);
        layout->addWidget(field);
        layout->addWidget(list);
        connect(field, &QLineEdit::textChanged, &proxy,
                &QSortFilterProxyModel::setFilterFixedString);
    }

    QLineEdit* field;
    QListView* list;
    QStringListModel source;
    QSortFilterProxyModel proxy;
};

// One keystroke: a digit that narrows the list, or the backspace that widens it again.
void type(QWidget& field, bool erase) {
    const int key = erase ? Qt::Key_Backspace : Qt::Key_1;
    const QString text = erase ? QString() : QStringLiteral("1");
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &press);
    QCoreApplication::sendEvent(&field, &release);
}

void settleAndPaint(QWidget& widget) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    widget.repaint();
}

void panelKeystroke(benchmark::State& state, World& world) {
    MenuView view(world.model, world.platform.process);
    view.show();
    view.focusSearchField();
    settleAndPaint(view);
    QLineEdit* field = view.findChild<QLineEdit*>("searchField");
    bool erase = false;
    for (auto _ : state) {
        type(*field, erase);
        settleAndPaint(view);
        erase = !erase;
    }
    world.model.setQuery("");
}

void stockKeystroke(benchmark::State& state, World& world) {
    StockList stock(world.texts);
    stock.show();
    settleAndPaint(stock);
    bool erase = false;
    for (auto _ : state) {
        type(*stock.field, erase);
        settleAndPaint(stock);
        erase = !erase;
    }
}

void panelOpening(benchmark::State& state, World& world) {
    for (auto _ : state) {
        auto view = std::make_unique<MenuView>(world.model, world.platform.process);
        view->show();
        // As the popover does when it opens.
        view->focusSearchField();
        settleAndPaint(*view);
    }
}

void stockOpening(benchmark::State& state, World& world) {
    for (auto _ : state) {
        auto stock = std::make_unique<StockList>(world.texts);
        stock->show();
        settleAndPaint(*stock);
    }
}

long residentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// What building and painting one more of `Widget` adds to the resident set, the model
// and the texts being there already.
template <typename Make>
long residentGrowth(Make make) {
    malloc_trim(0);
    const long before = residentBytes();
    auto widget = make();
    widget->show();
    settleAndPaint(*widget);
    const long after = residentBytes();
    return after - before;
}

std::string name(const char* kind, const char* measure, int size) {
    return std::string(kind) + "/" + measure + "/" + std::to_string(size);
}

}  // namespace
}  // namespace velomar

int main(int argc, char** argv) {
    using namespace velomar;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::vector<std::unique_ptr<World>> worlds;
    for (const int size : sizes) {
        World& world = *worlds.emplace_back(std::make_unique<World>(size));
        if (static_cast<int>(world.model.items().size()) != size) {
            std::fprintf(stderr, "the desktop lists %zu items, not %d\n",
                         world.model.items().size(), size);
            return 1;
        }
        benchmark::RegisterBenchmark(name("panel", "keystroke", size).c_str(),
                                     [&world](benchmark::State& s) { panelKeystroke(s, world); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("stock", "keystroke", size).c_str(),
                                     [&world](benchmark::State& s) { stockKeystroke(s, world); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("panel", "opening", size).c_str(),
                                     [&world](benchmark::State& s) { panelOpening(s, world); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("stock", "opening", size).c_str(),
                                     [&world](benchmark::State& s) { stockOpening(s, world); })
            ->Unit(benchmark::kMicrosecond);
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    World& large = *worlds.back();
    const long stockBytes =
        residentGrowth([&] { return std::make_unique<StockList>(large.texts); });
    const long panelBytes = residentGrowth(
        [&] { return std::make_unique<MenuView>(large.model, large.platform.process); });

    std::printf(
        "\nCPU time ratios, panel / stock list (goals: keystroke <= 1.0x, opening <= 1.5x)\n");
    for (const char* measure : {"keystroke", "opening"}) {
        for (const int size : sizes) {
            std::printf("%-16s %6.2fx\n",
                        (std::string(measure) + "/" + std::to_string(size)).c_str(),
                        reporter.ratio(name("panel", measure, size), name("stock", measure, size)));
        }
    }
    std::printf("%-16s %6.2fx   (panel %ld KiB, stock list %ld KiB; goal <= 1.5x)\n", "memory/5000",
                stockBytes > 0 ? double(panelBytes) / double(stockBytes) : 0.0, panelBytes / 1024,
                stockBytes / 1024);
    return 0;
}
