/*
 * Times how long the tray's items take to become painted rows, once through the program's own
 * backend, model and panel, and once through blocking bus calls and a stock list widget. Both ways
 * start the clock before any other work, let a paint callback store the end time, and read the
 * event-loop watch after waiting for it. The first way builds its model and view only when the
 * backend calls back, and takes everything down in reverse order even when the wait ran out.
 */
#include "TrayListing.h"

#include "AllItemsPainted.h"
#include "FirstPaint.h"
#include "PrivateSession.h"
#include "model/MenuModel.h"
#include "platform/BundleIdentifier.h"
#include "platform/linux/LinuxEnvironmentReader.h"
#include "program/SessionTrayBackend.h"
#include "tray/bus/BusCalls.h"
#include "tray/bus/BusValueReader.h"
#include "tray/host/ItemAddress.h"
#include "tray/host/ItemProperties.h"
#include "tray/watcher/StatusNotifierWatcher.h"
#include "tray/naming/TrayNaming.h"
#include "views/MenuView.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QListWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace velomar {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Bounds only the wait for painting. In the naive way the blocking Gets come before that wait and
// have their own limit per call.
constexpr auto listingLimit = 60s;
constexpr int naiveCallTimeoutMs = 5000;

// Unset gives nullopt, while a variable set to nothing gives an empty string. The value is copied
// because a later change to the environment may invalidate getenv's pointer.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

QDBusMessage propertyGet(const QString& service, const QString& path, const QString& interface,
                         const QString& name) {
    QDBusMessage get =
        QDBusMessage::createMethodCall(service, path, BusCalls::propertiesInterface, QStringLiteral("Get"));
    get << interface << name;
    return get;
}

// The value of a blocking Get, or an invalid variant.
QVariant blockingGet(const QDBusConnection& bus, const QDBusMessage& get) {
    const QDBusMessage reply = bus.call(get, QDBus::Block, naiveCallTimeoutMs);
    // An error reply or a timeout is not a ReplyMessage, and front() must not be called on an
    // empty argument list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().front().value<QDBusVariant>().variant();
}

}  // namespace

// Members are built in the order of their declaration, so random_ and process_ exist before
// loginItems_ and storage_ take them.
TrayListing::TrayListing(int argc, char** argv)
    : process_(LinuxProcessEnvironment::current(argc, argv)),
      loginItems_(std::string(velomarBundleIdentifier),
                  XdgAutostartLoginItems::currentEnvironment(
                      LinuxEnvironmentReader(LinuxEnvironmentReader::currentVariables())),
                  random_),
      storage_(process_, random_) {}

std::optional<TrayListing::Run> TrayListing::velomar(int items, bool files) {
    const auto begin = Clock::now();
    auto watch = std::make_unique<MainThreadWatch>();
    auto backend = std::make_unique<SessionTrayBackend>(dispatch_, process_, loginItems_, random_,
                                                        storage_, variable);
    // Declared outside the start callback, which fills them by reference, so that they outlive it
    // and can be taken down in order below.
    std::unique_ptr<MenuModel> model;
    std::unique_ptr<MenuView> view;
    std::unique_ptr<FirstPaint> panelPainted;
    std::unique_ptr<AllItemsPainted> rowsPainted;
    std::optional<Clock::time_point> rowsAt;
    Run run;
    // What the program does once the host is registered, less the status item and the
    // popover around the panel.
    backend->start([] {}, [&] {
        model = std::make_unique<MenuModel>(backend->platform(), backend->menuBar(), storage_, files);
        view = std::make_unique<MenuView>(*model, process_);
        // The longest stretch so far is read before the restart, so run.whole holds the panel's
        // start and the watch then counts only what follows the first paint.
        panelPainted = std::make_unique<FirstPaint>(*view, [&] {
            watch->wakeUpNow();
            run.whole = watch->longest();
            watch->restart();
        });
        auto* list = view->findChild<QAbstractItemView*>(QStringLiteral("itemList"));
        // Both paint observers are in place before show(), so the first paint cannot come before
        // them.
        rowsPainted = std::make_unique<AllItemsPainted>(*model, *list, items,
                                                        [&] { rowsAt = Clock::now(); });
        view->show();
        model->refresh();
    });
    const bool done = test::waitUntil([&] { return rowsAt.has_value(); }, listingLimit);
    // Model and view are still null if the backend never called back, and then there is nothing to
    // print.
    if (!done && model && view) {
        const auto* list = view->findChild<QAbstractItemView*>(QStringLiteral("itemList"));
        std::fprintf(
            stderr,
            "Velomar's listing of %d items: the model holds %zu, shows %zu; the list has %d rows\n",
            items, model->items().size(), model->visible().size(),
            list != nullptr ? list->model()->rowCount() : -1);
    }
    watch->wakeUpNow();
    run.arriving = watch->longest();
    // Each figure takes its own maximum, so wall and CPU may come from different stretches: 30 ms
    // before the first paint and 12 ms after it give 30 ms for the whole run.
    run.whole = {std::max(run.whole.wall, run.arriving.wall), std::max(run.whole.held, run.arriving.held),
                 std::max(run.whole.cpu, run.arriving.cpu)};
    // Uses the time stored by the callback, so neither the wait's own delay nor the teardown
    // counts.
    if (done) run.took = *rowsAt - begin;

    // Users go before what they use: the observers were given the view, list and model, the view
    // the model, and the model the backend's platform and menu bar.
    rowsPainted.reset();
    panelPainted.reset();
    view.reset();
    model.reset();
    backend.reset();
    // Delivers events still queued after the teardown now, rather than within the next run's
    // timing.
    QCoreApplication::sendPostedEvents();
    if (!done) return std::nullopt;
    return run;
}

std::optional<TrayListing::Run> TrayListing::naive(int items) {
    const auto begin = Clock::now();
    MainThreadWatch watch;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QString watcher = QString::fromLatin1(StatusNotifierWatcher::serviceName);
    // A failed call gives an invalid variant and so an empty list here; with items expected, the
    // count below then never matches and the run is absent.
    const QStringList entries =
        blockingGet(bus, propertyGet(watcher, QString::fromLatin1(StatusNotifierWatcher::objectPath),
                                     watcher, QStringLiteral("RegisteredStatusNotifierItems")))
            .toStringList();
    // Each name costs one round trip per item, one after the other: 50 items make 500 blocking
    // calls.
    static const QStringList names{
        QStringLiteral("Id"),         QStringLiteral("Title"),         QStringLiteral("Category"),
        QStringLiteral("Status"),     QStringLiteral("ToolTip"),       QStringLiteral("IconName"),
        QStringLiteral("IconThemePath"), QStringLiteral("IconPixmap"), QStringLiteral("Menu"),
        QStringLiteral("ItemIsMenu")};
    QStringList titles;
    for (const QString& entry : entries) {
        const std::optional<ItemAddress> address = ItemAddress::parse(entry.toStdString());
        // A skipped entry leaves the list one title short of the registered items.
        if (!address) continue;
        const QString service = QString::fromStdString(address->service);
        const QString path = QString::fromStdString(address->path);
        QVariantMap values;
        for (const QString& name : names) {
            const QVariant value = blockingGet(bus, propertyGet(service, path, itemInterface, name));
            // A property the item doesn't answer for is left out of the map, so decode gets no
            // entry for it.
            if (value.isValid()) values.insert(name, value);
        }
        const ItemProperties properties = ItemProperties::decode(BusValueReader::read(values));
        titles.append(QString::fromStdString(TrayNaming::title(properties)));
    }
    QListWidget list;
    list.setFixedSize(MenuView::panelWidth, MenuView::panelHeight);
    list.addItems(titles);
    std::optional<Clock::time_point> paintedAt;
    // An item view draws its rows on its viewport, so that is the widget watched. The second
    // function asks for as many rows as registered items.
    FirstPaint painted(
        *list.viewport(), [&] { paintedAt = Clock::now(); },
        [&list, items] { return list.count() == items; });
    list.show();
    const bool done = test::waitUntil([&] { return paintedAt.has_value(); }, listingLimit);
    watch.wakeUpNow();
    Run run;
    run.whole = watch.longest();
    if (!done) return std::nullopt;
    run.took = *paintedAt - begin;
    return run;
}

}  // namespace velomar
