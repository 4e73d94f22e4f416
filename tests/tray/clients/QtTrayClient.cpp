// A real application's tray icon, served by Qt's own StatusNotifierItem and dbusmenu
// code: the tests list it, open its menu and choose entries, and read what fired from
// this program's standard output ("fired <entry>").
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("velomar-qt-tray-client"));
    app.setQuitOnLastWindowClosed(false);

    QPixmap picture(22, 22);
    picture.fill(QColor(0x20, 0x80, 0xd0));
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip(QStringLiteral("Qt Tepsi İstemcisi"));

    QMenu menu;
    const auto record = [](QAction* action) {
        std::printf("fired %s\n", qPrintable(action->text().remove(QLatin1Char('&'))));
        std::fflush(stdout);
    };
    QObject::connect(&menu, &QMenu::triggered, record);
    menu.addAction(QStringLiteral("&Open"));
    menu.addSeparator();
    QMenu* more = menu.addMenu(QStringLiteral("More"));
    more->addAction(QStringLiteral("Deeper"));
    QAction* checkable = menu.addAction(QStringLiteral("Checkable"));
    checkable->setCheckable(true);
    checkable->setChecked(true);
    menu.addAction(QStringLiteral("Disabled"))->setEnabled(false);
    tray.setContextMenu(&menu);
    tray.show();
    std::printf("shown %d\n", QSystemTrayIcon::isSystemTrayAvailable() ? 1 : 0);
    std::fflush(stdout);
    return app.exec();
}
