#include "TrayListing.h"

#include "PrivateSession.h"
#include "PaintWatch.h"
#include "model/MenuModel.h"
#include "platform/linux/LinuxEnvironmentReader.h"
#include "program/SessionTrayBackend.h"
#include "tray/BusCalls.h"
#include "tray/BusValueReader.h"
#include "tray/ItemAddress.h"
#include "tray/ItemProperties.h"
#include "tray/StatusNotifierWatcher.h"
#include "tray/TrayNaming.h"
#include "views/MenuView.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QListWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace velomar {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto listingLimit = 60s;
constexpr int naiveCallTimeoutMs = 5000;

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
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().front().value<QDBusVariant>().variant();
}

}  // namespace

TrayListing::TrayListing(int argc, char** argv)
    : process_(LinuxProcessEnvironment::current(argc, argv)),
      loginItems_(LinuxProcessEnvironment::bundleIdentifierValue,
                  XdgAutostartLoginItems::currentEnvironment(
                      LinuxEnvironmentReader(LinuxEnvironmentReader::currentVariables())),
                  random_),
      storage_(process_, random_) {}

std::optional<TrayListing::Run> TrayListing::velomar(int rows, bool files) {
    const auto begin = Clock::now();
    watchdog_.start();
    auto backend = std::make_unique<SessionTrayBackend>(dispatch_, process_, loginItems_, random_,
                                                        storage_, variable);
    std::unique_ptr<MenuModel> model;
    std::unique_ptr<MenuView> view;
    std::unique_ptr<PaintWatch> panelPainted;
    std::unique_ptr<PaintWatch> rowsPainted;
    Run run;
    // What the program does once the host is registered, less the status item and the
    // popover around the panel.
    backend->start([&] {
        model = std::make_unique<MenuModel>(backend->platform(), backend->menuBar(), storage_, files);
        backend->menuBar().setChangeHandler([&model] { model->refresh(); });
        view = std::make_unique<MenuView>(*model, process_);
        panelPainted = std::make_unique<PaintWatch>(*view, nullptr, [&] { run.whole = watchdog_.split(); });
        auto* list = view->findChild<QAbstractItemView*>(QStringLiteral("itemList"));
        rowsPainted = std::make_unique<PaintWatch>(
            *list->viewport(), [list, rows] { return list->model()->rowCount() == rows; });
        view->show();
        model->refresh();
    });
    const bool done = test::waitUntil([&] { return rowsPainted && rowsPainted->at(); }, listingLimit);
    run.arriving = watchdog_.stop();
    run.whole = {std::max(run.whole.gap, run.arriving.gap), std::max(run.whole.held, run.arriving.held),
                 std::max(run.whole.busy, run.arriving.busy)};
    if (done) run.took = *rowsPainted->at() - begin;

    backend->menuBar().setChangeHandler(nullptr);
    rowsPainted.reset();
    panelPainted.reset();
    view.reset();
    model.reset();
    backend.reset();
    QCoreApplication::sendPostedEvents();
    if (!done) return std::nullopt;
    return run;
}

std::optional<TrayListing::Run> TrayListing::naive(int rows) {
    const auto begin = Clock::now();
    watchdog_.start();
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QString watcher = QString::fromLatin1(StatusNotifierWatcher::serviceName);
    const QStringList entries =
        blockingGet(bus, propertyGet(watcher, QString::fromLatin1(StatusNotifierWatcher::objectPath),
                                     watcher, QStringLiteral("RegisteredStatusNotifierItems")))
            .toStringList();
    static const QStringList names{
        QStringLiteral("Id"),         QStringLiteral("Title"),         QStringLiteral("Category"),
        QStringLiteral("Status"),     QStringLiteral("ToolTip"),       QStringLiteral("IconName"),
        QStringLiteral("IconThemePath"), QStringLiteral("IconPixmap"), QStringLiteral("Menu"),
        QStringLiteral("ItemIsMenu")};
    QStringList titles;
    for (const QString& entry : entries) {
        const std::optional<ItemAddress> address = ItemAddress::parse(entry.toStdString());
        if (!address) continue;
        const QString service = QString::fromStdString(address->service);
        const QString path = QString::fromStdString(address->path);
        QVariantMap values;
        for (const QString& name : names) {
            const QVariant value = blockingGet(bus, propertyGet(service, path, itemInterface, name));
            if (value.isValid()) values.insert(name, value);
        }
        const ItemProperties properties = ItemProperties::decode(BusValueReader::read(values));
        titles.append(QString::fromStdString(TrayNaming::title(properties)));
    }
    QListWidget list;
    list.setFixedSize(MenuView::panelWidth, MenuView::panelHeight);
    list.addItems(titles);
    PaintWatch painted(*list.viewport(), [&list, rows] { return list.count() == rows; });
    list.show();
    const bool done = test::waitUntil([&] { return painted.at().has_value(); }, listingLimit);
    Run run;
    run.whole = watchdog_.stop();
    if (!done) return std::nullopt;
    run.took = *painted.at() - begin;
    return run;
}

}  // namespace velomar
