// The baseline of Velomar's start benchmarks: a program of Qt's stock widgets alone
// that shows what Velomar's start showed, to its first paint. It links Qt Widgets and
// nothing of Velomar's; what to show comes from the file a measured start of Velomar
// wrote (ShownContent): on the simulated Mac its desktop window and the panel over it,
// on a session's tray the panel alone.
//
//   stock_start CONTENT.json [--grab=FOLDER]
//
// Prints "paint <resident kB> <steady-clock ns>" once every window has painted, the
// panel with all its rows (see FirstPaint), then runs until it is ended. With --grab it
// also writes what it shows to FOLDER/stock-desktop.png and FOLDER/stock-panel.png.

#include "FirstPaint.h"
#include "StockDesktopWindow.h"
#include "StockPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QJsonDocument>
#include <QListView>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::string_view grabOption = "--grab=";

// Without a desktop's platform theme (offscreen, a bare X server) Qt looks in no system
// folder for icon themes: the folders of the XDG data folders, and Adwaita when no theme
// is named, as any program that wants themed icons there sets them.
void useIconThemes() {
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = data + QStringLiteral("/icons");
        if (!paths.contains(icons) && QDir(icons).exists()) paths.append(icons);
    }
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velomar;
    QApplication application(argc, argv);
    QString grab;
    for (int index = 2; index < argc; ++index) {
        if (std::strncmp(argv[index], grabOption.data(), grabOption.size()) == 0)
            grab = QString::fromLocal8Bit(argv[index] + grabOption.size());
    }
    QFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (argc < 2 || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: stock_start CONTENT.json [--grab=FOLDER]\n");
        return 2;
    }
    const QJsonObject content = QJsonDocument::fromJson(file.readAll()).object();
    useIconThemes();

    std::unique_ptr<StockDesktopWindow> desktop;
    if (content.contains(QStringLiteral("desktop")))
        desktop = std::make_unique<StockDesktopWindow>(content["desktop"].toObject());
    StockPanel panel(content["panel"].toObject());

    int unpainted = desktop ? 2 : 1;
    const auto painted = [&] {
        if (--unpainted > 0) return;
        reportPaint();
        if (grab.isEmpty()) return;
        if (desktop) desktop->grab().save(grab + QStringLiteral("/stock-desktop.png"));
        panel.grab().save(grab + QStringLiteral("/stock-panel.png"));
    };
    std::unique_ptr<FirstPaint> desktopPainted;
    if (desktop) {
        desktopPainted = std::make_unique<FirstPaint>(desktop->wallpaper(), painted);
        desktop->show();
    }
    // Every row is in the list's model before it shows: its first paint draws them all.
    FirstPaint panelPainted(*panel.list().viewport(), painted);
    panel.show();
    return QApplication::exec();
}
