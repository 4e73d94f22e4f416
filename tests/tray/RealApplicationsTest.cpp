// The tray applications people run, from Debian's packages, against Velomar on a private
// session, in each of three orders: Velomar first on a session without a watcher, the
// applications first, and another program's watcher first. For each cell the user's
// checks: listed once, under a sensible name, with its title and its own icon; its menu,
// opened from the row, shows what the application serves, in order, and stays open;
// choosing an entry reaches the application; and, where Velomar is the watcher, a hidden
// item is never seen by another host, across restarts of Velomar and of the application.
#include "SecondHost.h"
#include "TrayFixture.h"

#include "artwork/IconThemes.h"
#include "tray/bus/BusValueReader.h"
#include "tray/menus/MenuLayout.h"
#include "tray/menus/TrayMenuSession.h"

#include <QAction>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QIcon>
#include <QMenu>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace velomar::test {
namespace {

enum class Situation { velomarFirst, applicationsFirst, foreignWatcher };

// How choosing the entry shows in the application.
enum class Effect {
    // Its own command line answers differently (CopyQ: `copyq monitoring`).
    commandLine,
    // The number of its windows on screen changes (a window toggled, an About box).
    windows,
    // The entry's check mark in the menu it serves flips.
    toggle,
};

struct Application {
    const char* name;
    std::vector<std::string> command;
    // The row as a user should read it.
    std::string rowName;
    std::string title;
    // The entry chosen, as the application labels it.
    std::string entry;
    Effect effect;
};

const Application applications[] = {
    {"copyq", {"copyq"}, "CopyQ", "CopyQ", "_Disable Clipboard Storing", Effect::commandLine},
    {"keepassxc", {"keepassxc"}, "KeePassXC", "KeePassXC", "Toggle window", Effect::windows},
    {"pasystray", {"pasystray"}, "PulseAudio System Tray", "pasystray", "About", Effect::windows},
    // Run by python3, which has a desktop entry of its own; udiskie has none.
    {"udiskie", {}, "udiskie", "udiskie", "Enable automounting", Effect::toggle},
    {"nmtray", {"nm-tray"}, "nm-tray", "nm-tray", "About", Effect::windows},
};

void PrintTo(const Application& application, std::ostream* out) { *out << application.name; }

// What a cell should show; `why` says why a cell cannot work.
struct Expectation {
    const char* why = nullptr;
};

// Qt 5's tray icon (KeePassXC, nm-tray) asks once, at its start, whether a tray host is
// registered; without one it draws in the older X11 system tray for the rest of its life
// and never puts an item on the bus. Velomar lists those as the X11 tray's manager, which
// this fixture (the bus's tray alone) does not start: tests/xembed lists KeePassXC so.
constexpr const char* qt5FallsBack =
    "a Qt 5 tray icon started before any tray host uses the older X11 tray for its life "
    "(listed by Velomar's X11 tray: see tests/xembed)";

Expectation expected(const Application& application, Situation situation) {
    const std::string name = application.name;
    if (situation == Situation::applicationsFirst && (name == "keepassxc" || name == "nmtray"))
        return {qt5FallsBack};
    return {};
}

std::string situationName(Situation situation) {
    switch (situation) {
        case Situation::velomarFirst: return "VelomarFirst";
        case Situation::applicationsFirst: return "ApplicationsFirst";
        case Situation::foreignWatcher: return "ForeignWatcher";
    }
    return {};
}

void PrintTo(Situation situation, std::ostream* out) { *out << situationName(situation); }

using Cell = std::tuple<Application, Situation>;

class RealApplicationsTest : public TrayFixture, public ::testing::WithParamInterface<Cell> {
protected:
    const Application& application() const { return std::get<0>(GetParam()); }
    Situation situation() const { return std::get<1>(GetParam()); }

    ChildProcess& startApplication() {
        startDisplay();
        if (std::string(application().name) == "udiskie") return startUdiskie();
        if (std::string(application().name) == "keepassxc") {
            // Its tray icon is a setting, off until the user turns it on.
            std::filesystem::create_directories(root() / "home" / ".config" / "keepassxc");
            std::ofstream(root() / "home" / ".config" / "keepassxc" / "keepassxc.ini")
                << "[GUI]\nShowTrayIcon=true\nMinimizeToTray=true\n";
        }
        return startClient(application().name, application().command);
    }

    // Runs a program to its end on the session and gives what it printed.
    std::string run(const std::string& name, std::vector<std::string> argv) {
        ChildProcess& program = startClient(name, std::move(argv));
        waitUntil([&] { return program.exited(); });
        return program.output();
    }

    // Whether the process has a connection of its own on the session bus: it is up, and
    // has decided where to show its icon.
    bool onTheBus(const ChildProcess& process) {
        const QStringList names = connection().interface()->registeredServiceNames().value();
        return std::any_of(names.begin(), names.end(), [&](const QString& name) {
            return name.startsWith(u':') &&
                   connection().interface()->servicePid(name).value() == static_cast<uint>(process.pid());
        });
    }

    // The process's X windows on screen.
    int windowsOnScreen(const ChildProcess& process) {
        std::vector<std::string> argv{"xdotool", "search", "--onlyvisible", "--pid", std::to_string(process.pid())};
        const std::string found = run("xdotool", argv);
        return static_cast<int>(std::count(found.begin(), found.end(), '\n'));
    }

    // The item's Id: the middle of its identity, "owner|Id|occurrence".
    static std::string itemIdOf(const MenuBarItem& row) {
        const std::string& id = row.record.id;
        return id.substr(id.find('|') + 1, id.rfind('|') - id.find('|') - 1);
    }

    const TrayItem* source(const MenuBarItem& row) {
        for (const TrayItem* candidate : world().session().host().readyItems()) {
            if (candidate->properties->id == itemIdOf(row)) return candidate;
        }
        return nullptr;
    }

    // The item's menu as it serves it now, read over the bus as any host would: asked to
    // get it ready first (as a host opening it does), or read as it stands (some items,
    // udiskie's, build their menu anew on that question, with new ids).
    std::optional<MenuLayout> servedMenu(const TrayItem& item, bool opening) {
        const QString service = item.connection;
        const QString path = QString::fromStdString(item.properties->menu.value_or("/"));
        const QString interface = QStringLiteral("com.canonical.dbusmenu");
        QDBusMessage aboutToShow = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("AboutToShow"));
        aboutToShow << 0;
        if (opening) connection().call(aboutToShow);
        QDBusMessage get = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetLayout"));
        get << 0 << -1 << QStringList();
        const QDBusMessage answer = connection().call(get);
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 2) return std::nullopt;
        BusList reply{BusValueReader::read(answer.arguments()[0]), BusValueReader::read(answer.arguments()[1])};
        return MenuLayout::decode(BusValue(std::move(reply)));
    }

    // Each entry as "text #id": what the menu shows, and what choosing it sends.
    static std::vector<std::string> texts(const MenuEntry& root) {
        std::vector<std::string> lines;
        for (const MenuEntry& entry : root.children) {
            std::string line = entry.separator ? "---" : qtMenuText(entry.label) + " #" + std::to_string(entry.id);
            if (!entry.visible) line += " (hidden)";
            lines.push_back(line);
        }
        return lines;
    }

    static std::vector<std::string> texts(const QMenu& menu) {
        std::vector<std::string> lines;
        for (const QAction* action : menu.actions()) {
            std::string line = action->isSeparator()
                                   ? "---"
                                   : action->text().toStdString() + " #" + std::to_string(action->data().toInt());
            if (!action->isVisible()) line += " (hidden)";
            lines.push_back(line);
        }
        return lines;
    }

    static int toggleOf(const MenuLayout& layout, const std::string& label) {
        for (const MenuEntry& entry : layout.root.children) {
            if (entry.label == label) return entry.toggleState;
        }
        return -2;
    }

    std::string probe(const ChildProcess& process, const TrayItem& item) {
        switch (application().effect) {
            case Effect::commandLine: return run("copyq-cli", {"copyq", "monitoring"});
            case Effect::windows: return std::to_string(windowsOnScreen(process));
            case Effect::toggle: {
                // udiskie sets its marks when it builds the menu, as it is opened.
                const auto menu = servedMenu(item, /*opening=*/true);
                return menu ? std::to_string(toggleOf(*menu, application().entry)) : "no menu";
            }
        }
        return {};
    }

    // What the watcher and Velomar's host know, for a failure's message.
    // What the watcher answers an application that asks whether a tray host is there.
    std::string hostRegistered() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierWatcher") << QStringLiteral("IsStatusNotifierHostRegistered");
        const QDBusMessage answer = otherConnection(QStringLiteral("diagnosis")).call(get);
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
            return "no answer: " + answer.errorMessage().toStdString();
        return answer.arguments().front().value<QDBusVariant>().variant().toBool() ? "yes" : "no";
    }

    std::string known() {
        std::ostringstream out;
        out << "\nthe watcher lists:";
        for (const QString& entry : SecondHost(otherConnection(QStringLiteral("diagnosis"))).items())
            out << ' ' << entry.toStdString();
        out << "\nVelomar lists:";
        for (const TrayItem* item : world().session().host().readyItems())
            out << ' ' << item->entry.toStdString() << " (" << item->properties->id << ", "
                << (item->owner.executable.empty() ? "?" : item->owner.executable) << ')';
        return out.str();
    }

    // The application's row now, if listed (hidden or not).
    std::optional<MenuBarItem> rowNow() {
        for (const MenuBarItem& item : scan()) {
            if (item.record.application == application().rowName) return item;
        }
        return std::nullopt;
    }

    // libayatana-appindicator (pasystray, udiskie) may lose a race of its own at start
    // when a watcher is already there: it makes its proxy for the watcher before its bus
    // connection is in, says so, and never registers. That is the application's fault,
    // recognised by its own message; the test starts it again (twice at most).
    static bool lostItsStartRace(ChildProcess& app) {
        return app.output().find("g_dbus_proxy_new: assertion 'G_IS_DBUS_CONNECTION (connection)' failed") !=
               std::string::npos;
    }

    // Waits until `listed` holds, starting `app` again when it lost its start race.
    bool waitForListing(ChildProcess*& app, const std::function<bool()>& listed) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            bool raced = false;
            // Some of them (KeePassXC) take seconds to start on a busy machine.
            const bool done = waitUntil([&] {
                if (listed()) return true;
                raced = lostItsStartRace(*app);
                return raced;
            }, std::chrono::seconds(40));
            if (done && !raced) return true;
            if (!raced) return false;
            app->stop();
            app = &startApplication();
        }
        return false;
    }

    // The watcher entries under which the host knows the item now.
    std::vector<QString> entriesOf(const std::string& id) {
        std::vector<QString> entries;
        for (const TrayItem* item : world().session().host().readyItems()) {
            if (item->properties->id == id) entries.push_back(item->entry);
        }
        return entries;
    }
};

TEST_P(RealApplicationsTest, IsListedOpensAndHides) {
    const Expectation expectation = expected(application(), situation());
    if (expectation.why) GTEST_SKIP() << expectation.why;
    readSystemEntries();

    SecondHost otherHost(otherConnection(QStringLiteral("other-host")));
    ChildProcess* app = nullptr;
    switch (situation()) {
        case Situation::velomarFirst:
            startWorld();
            app = &startApplication();
            break;
        case Situation::applicationsFirst:
            app = &startApplication();
            ASSERT_TRUE(waitUntil([&] { return onTheBus(*app); })) << app->output();
            startWorld();
            break;
        case Situation::foreignWatcher: {
            ChildProcess& watcher = startClient("watcher", {"status-notifier-watcher"});
            ASSERT_TRUE(waitUntil([&] {
                return connection().interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
            })) << watcher.output();
            startWorld();
            app = &startApplication();
            break;
        }
    }

    // Listed once, named as a user knows it, with its title and an icon of its own.
    std::optional<MenuBarItem> row;
    ASSERT_TRUE(waitForListing(app, [&] { return (row = rowNow()).has_value(); }))
        << app->output() << known() << "\nthe application " << (app->exited() ? "has ended" : "runs")
        << (onTheBus(*app) ? ", on the bus" : ", not on the bus") << "; a host registered: " << hostRegistered();
    const std::vector<MenuBarItem> rows = scan();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [&](const MenuBarItem& item) { return item.record.application == application().rowName; }),
              1);
    EXPECT_EQ(row->record.title, application().title);
    ASSERT_TRUE(row->icon);
    prepareIconThemes();
    const bool drawable = row->icon->pixels != nullptr || !QIcon::fromTheme(QString::fromStdString(row->icon->name)).isNull();
    EXPECT_TRUE(drawable) << row->icon->name;
    const TrayItem* item = source(*row);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->properties->menu);

    // Its menu, opened from the row: what the application serves, in order, kept open.
    std::optional<std::optional<std::string>> opened;
    menuBar().open(*row, [&](std::optional<std::string> message) { opened = message; });
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }));
    ASSERT_EQ(*opened, std::nullopt);
    TrayMenuSession* session = TrayMenuSession::current();
    ASSERT_NE(session, nullptr);
    QMenu* menu = session->menu();
    ASSERT_NE(menu, nullptr);
    std::optional<MenuLayout> served;
    // Velomar asked it to get the menu ready as it opened it: read as it stands now.
    EXPECT_TRUE(waitUntil([&] {
        served = servedMenu(*item, /*opening=*/false);
        return served && menu && texts(*menu) == texts(served->root);
    })) << (menu ? testing::PrintToString(texts(*menu)) : "no menu") << " against "
        << (served ? testing::PrintToString(texts(served->root)) : "nothing served");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());

    // Choosing an entry reaches the application. Reading its state may have it serve
    // its menu anew: the open menu follows before the entry is chosen.
    const std::string before = probe(*app, *item);
    ASSERT_TRUE(waitUntil([&] {
        served = servedMenu(*item, /*opening=*/false);
        return served && menu && texts(*menu) == texts(served->root);
    }));
    QAction* entry = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().toStdString() == qtMenuText(application().entry)) entry = action;
    }
    ASSERT_NE(entry, nullptr) << application().entry;
    entry->trigger();
    EXPECT_TRUE(waitUntil([&] { return probe(*app, *item) != before; })) << "still " << before;

    // Hidden with our watcher, another host never sees it, across restarts.
    if (situation() == Situation::foreignWatcher) return;
    std::optional<std::optional<std::string>> hidden;
    start(menuBar().setHidden(*row, true, nullptr), [&](std::optional<std::string> m) { hidden = m; });
    ASSERT_TRUE(waitUntil([&] { return hidden.has_value(); }));
    ASSERT_EQ(*hidden, std::nullopt);
    const std::string itemID = item->properties->id;
    std::vector<QString> secret = entriesOf(itemID);
    ASSERT_TRUE(waitUntil([&] { return !otherHost.items().contains(secret.front()); }));
    const qsizetype heardBefore = otherHost.heard().size();

    // Listed again, hidden; after the application's restart under a new entry (the old
    // one's row may linger for a moment), after Velomar's under any.
    const auto relisted = [&](bool newEntry) {
        const bool back = waitForListing(app, [&] {
            const std::vector<QString> now = entriesOf(itemID);
            return std::any_of(now.begin(), now.end(), [&](const QString& entryNow) {
                return !newEntry || std::find(secret.begin(), secret.end(), entryNow) == secret.end();
            });
        });
        for (const QString& entryNow : entriesOf(itemID)) secret.push_back(entryNow);
        return back && waitUntil([&] {
            const auto again = rowNow();
            return again && again->record.possiblyHidden;
        });
    };
    app->stop();
    app = &startApplication();
    ASSERT_TRUE(relisted(/*newEntry=*/true)) << "after the application restarted" << app->output() << known();
    stopWorld();
    startWorld();
    ASSERT_TRUE(relisted(/*newEntry=*/false)) << "after Velomar restarted" << app->output() << known();
    const QStringList heard = otherHost.heard().mid(heardBefore);
    for (const QString& entryOfItem : secret) {
        EXPECT_FALSE(heard.contains(QLatin1Char('+') + entryOfItem)) << heard.join(u' ').toStdString();
        EXPECT_FALSE(otherHost.items().contains(entryOfItem));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, RealApplicationsTest,
    ::testing::Combine(::testing::ValuesIn(applications),
                       ::testing::Values(Situation::velomarFirst, Situation::applicationsFirst,
                                         Situation::foreignWatcher)),
    [](const ::testing::TestParamInfo<Cell>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + situationName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace velomar::test
