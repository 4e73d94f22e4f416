/*
 * Runs one open of a tray item's menu over D-Bus, from the first call to the session's own
 * deletion. start() subscribes to change signals and asks for the root layout; the answer reaches
 * showMenu(), and later root answers update the same menu in place. Submenus are watched through
 * eventFilter(), which fetches lazy ones as they show. Each answer arrives asynchronously, so
 * menus are held by QPointer and checked again before use. Hiding the root menu reports "closed"
 * and schedules the session's deletion.
 */
#include "tray/menus/TrayMenuSession.h"
#include "tray/bus/BusNames.h"

#include "menubar/MenuBarMessages.h"
#include "tray/bus/BusCalls.h"
#include "tray/bus/BusValueReader.h"
#include "tray/menus/MenuBuilder.h"
#include "tray/menus/MenuPlacement.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusVariant>
#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

namespace velomar {

namespace {

const QString menuInterface = QString::fromLatin1(BusNames::menuInterface);
// Becomes null by itself when the session is destroyed, so current() and start() need no explicit
// reset.
QPointer<TrayMenuSession> currentSession;

}  // namespace

void TrayMenuSession::open(QDBusConnection connection, QString service, QString menuPath,
                           QString title, QPoint anchor, int timeoutMs, Done done, MenuOwner owner) {
    // Nothing else owns the session: it has no parent and frees itself with deleteLater() on a
    // failed open, a refused owner window or the menu's closing.
    auto* session =
        new TrayMenuSession(std::move(connection), std::move(service), std::move(menuPath),
                            std::move(title), anchor, timeoutMs, std::move(done), std::move(owner));
    session->start();
}

TrayMenuSession* TrayMenuSession::current() { return currentSession.data(); }

TrayMenuSession::TrayMenuSession(QDBusConnection connection, QString service, QString menuPath,
                                 QString title, QPoint anchor, int timeoutMs, Done done,
                                 MenuOwner owner)
    : connection_(std::move(connection)),
      service_(std::move(service)),
      path_(std::move(menuPath)),
      title_(std::move(title)),
      anchor_(anchor),
      timeoutMs_(timeoutMs),
      done_(std::move(done)),
      owner_(std::move(owner)) {}

TrayMenuSession::~TrayMenuSession() {
    // The root menu is created without a parent, so the session has to release it; its submenus go
    // with it as children.
    if (menu_) menu_->deleteLater();
    for (const char* name : {"LayoutUpdated", "ItemsPropertiesUpdated"}) {
        connection_.disconnect(service_, path_, menuInterface, QString::fromLatin1(name), this,
                               SLOT(layoutChanged(QDBusMessage)));
    }
}

void TrayMenuSession::start() {
    // One menu at a time, as a menu bar has.
    if (currentSession && currentSession->menu_) currentSession->menu_->close();
    currentSession = this;
    for (const char* name : {"LayoutUpdated", "ItemsPropertiesUpdated"}) {
        connection_.connect(service_, path_, menuInterface, QString::fromLatin1(name), this,
                            SLOT(layoutChanged(QDBusMessage)));
    }
    // The item may fill its menu on AboutToShow; the bus delivers both calls in order, so
    // the layout asked for next already has it.
    QDBusMessage aboutToShow =
        QDBusMessage::createMethodCall(service_, path_, menuInterface, QStringLiteral("AboutToShow"));
    aboutToShow << 0;
    connection_.send(aboutToShow);
    fetch(0, nullptr);
}

std::vector<std::int32_t> TrayMenuSession::ancestorsOf(const QMenu& submenu) const {
    std::vector<std::int32_t> ancestors;
    // The walk starts at the parent, so the submenu's own id is left out, and objects without an
    // id are passed over. Inserting at the front puts the outermost first: a submenu inside menu
    // 3, itself inside menu 0, gives {0, 3}.
    for (QObject* up = submenu.parent(); up; up = up->parent()) {
        const QVariant id = up->property(MenuBuilder::idProperty);
        if (id.isValid()) ancestors.insert(ancestors.begin(), id.toInt());
    }
    return ancestors;
}

void TrayMenuSession::fetch(int parentID, QMenu* target) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service_, path_, menuInterface, QStringLiteral("GetLayout"));
    // A depth of -1 asks for the whole subtree, and the empty list for all properties.
    call << parentID << -1 << QStringList();
    // An update may delete the submenu while the call is pending. A null pointer would then look
    // like a root request, so forRoot is recorded separately, and the ancestors are collected now
    // rather than when the answer comes.
    QPointer<QMenu> into(target);
    const bool forRoot = target == nullptr;
    const std::vector<std::int32_t> ancestors =
        forRoot ? std::vector<std::int32_t>{} : ancestorsOf(*target);
    BusCalls::send(connection_, call, timeoutMs_, this,
                   [this, into, forRoot, ancestors](const QDBusMessage& answer) {
                       std::optional<MenuLayout> layout;
                       if (answer.type() == QDBusMessage::ReplyMessage &&
                           answer.arguments().size() == 2) {
                           BusList reply{BusValueReader::read(answer.arguments()[0]),
                                         BusValueReader::read(answer.arguments()[1])};
                           layout = MenuLayout::decode(BusValue(std::move(reply)), ancestors);
                       }
                       // Cleared on failure too; otherwise one failed refresh would make
                       // layoutChanged() ignore every later signal.
                       if (forRoot) refetching_ = false;
                       if (!layout) {
                           // Only the first root request can fail the open. A failed refresh or
                           // submenu fetch leaves the menu as it was drawn.
                           if (forRoot && !menu_) {
                               finish(std::string(MenuBarMessages::openFailed));
                               deleteLater();
                           }
                           return;
                       }
                       if (!forRoot) {
                           if (!into) return;
                           MenuBuilder::update(*into, layout->root);
                           // Set after the update, so the flag ends up false whatever the update
                           // did to it. While it stays false, showing the submenu again does not
                           // fetch it again.
                           into->setProperty(MenuBuilder::lazyProperty, false);
                           watchMenus();
                           placeOnScreen(*into);
                       } else if (!menu_) {
                           showMenu(*layout);
                       } else {
                           MenuBuilder::update(*menu_, layout->root);
                           watchMenus();
                           // Runs after the root update and watchMenus(), so it looks at the
                           // submenus that the new layout left in place.
                           refetchOpenLazySubmenus();
                           placeOnScreen(*menu_);
                           ++updates_;
                       }
                   });
}

void TrayMenuSession::showMenu(const MenuLayout& layout) {
    // The window it belongs to closed while the item answered: so is the menu, for the user.
    if (!owner_.admits()) {
        finish(std::nullopt);
        deleteLater();
        return;
    }
    menu_ = new QMenu;
    owner_.adopt(*menu_);
    menu_->setObjectName(QStringLiteral("trayItemMenu"));
    menu_->setAccessibleName(title_);
    MenuBuilder::update(*menu_, layout.root);
    // The root's triggered() also reports the actions of every submenu.
    connect(menu_, &QMenu::triggered, this, &TrayMenuSession::chosen);
    // Every way of closing the menu passes through here. Deletion is deferred because a click or
    // Return hides the menu before triggered() is emitted, and chosen() must still find the
    // session alive to send "clicked".
    connect(menu_, &QMenu::aboutToHide, this, [this] {
        sendEvent(0, QStringLiteral("closed"));
        deleteLater();
    });
    watchMenus();
    menu_->popup(anchor_);
    if (QAccessible::isActive()) {
        // What a screen reader announces is the entry the keyboard is on.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(menu_, &down);
    }
    finish(std::nullopt);
}

void TrayMenuSession::chosen(QAction* action) {
    // An entry with a submenu only opens it, so it is not reported as clicked. For other entries
    // the action's data holds the id the item knows them by.
    if (action->menu() != nullptr) return;
    sendEvent(action->data().toInt(), QStringLiteral("clicked"));
    // The menu's own activation (a click, Return) has closed it already; an entry chosen
    // otherwise, as through its accessible action, closes it the same way.
    if (menu_ && menu_->isVisible()) menu_->close();
}

void TrayMenuSession::watchMenus() {
    // The search is recursive, so nested submenus are covered. Installing the same filter again on
    // a menu that has it does not make events arrive twice.
    for (QMenu* submenu : menu_->findChildren<QMenu*>()) submenu->installEventFilter(this);
}

void TrayMenuSession::refetchOpenLazySubmenus() {
    for (QMenu* submenu : menu_->findChildren<QMenu*>()) {
        // Hidden lazy submenus are skipped, since eventFilter() asks for them when they show.
        if (submenu->isVisible() && submenu->property(MenuBuilder::lazyProperty).toBool())
            fetch(submenu->property(MenuBuilder::idProperty).toInt(), submenu);
    }
}

void TrayMenuSession::placeOnScreen(QMenu& menu) {
    // The parent is moved before the recursion reaches its submenus, because each submenu is
    // placed against its parent's current geometry. A hidden menu is not moved, and the root has
    // no parent menu to sit beside.
    if (menu.isVisible() && menu.screen() != nullptr) {
        const auto* parent = qobject_cast<const QMenu*>(menu.parentWidget());
        const std::optional<QRect> beside =
            parent != nullptr ? std::optional<QRect>(parent->geometry()) : std::nullopt;
        menu.move(
            velomar::placeOnScreen(menu.geometry(), beside, menu.screen()->availableGeometry()));
    }
    for (QMenu* submenu : menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        placeOnScreen(*submenu);
}

bool TrayMenuSession::eventFilter(QObject* watched, QEvent* event) {
    auto* submenu = qobject_cast<QMenu*>(watched);
    // AboutToShow goes out before any fetch, so the item can fill the submenu first. One that is
    // not lazy opens with the entries it has, and a change the item signals in response comes in
    // through layoutChanged(). The event is passed on, so the submenu still opens.
    if (event->type() == QEvent::Show && submenu && submenu != menu_) {
        const int id = submenu->property(MenuBuilder::idProperty).toInt();
        QDBusMessage aboutToShow = QDBusMessage::createMethodCall(
            service_, path_, menuInterface, QStringLiteral("AboutToShow"));
        aboutToShow << id;
        connection_.send(aboutToShow);
        if (submenu->property(MenuBuilder::lazyProperty).toBool()) fetch(id, submenu);
    }
    return QObject::eventFilter(watched, event);
}

void TrayMenuSession::layoutChanged(const QDBusMessage&) {
    // Signals before the menu exists are dropped. While a root request started here is pending,
    // further signals send nothing: five in a burst cost one GetLayout.
    if (!menu_ || refetching_) return;
    refetching_ = true;
    fetch(0, nullptr);
}

void TrayMenuSession::sendEvent(int id, const QString& event) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service_, path_, menuInterface, QStringLiteral("Event"));
    // The QDBusVariant wrapper makes the third argument a D-Bus variant; a bare 0 would be sent as
    // a plain integer and not match the method's signature.
    call << id << event << QVariant::fromValue(QDBusVariant(QVariant(0)))
         << static_cast<uint>(QDateTime::currentSecsSinceEpoch());
    connection_.send(call);
}

void TrayMenuSession::finish(std::optional<std::string> message) {
    if (!done_) return;
    // The callback is moved out and cleared before it runs, so a nested or later finish() finds
    // nothing to call.
    Done done = std::move(done_);
    done_ = nullptr;
    done(std::move(message));
}

}  // namespace velomar
