#include "artwork/IconThemes.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSet>
#include <QStandardPaths>

namespace velomar {
namespace {

// The search folders Qt had before ours joined them (the platform theme's own).
const QStringList& qtSearchPaths() {
    static const QStringList paths = QIcon::themeSearchPaths();
    return paths;
}

QString iconsFolderOf(const QString& data) { return data + QStringLiteral("/icons"); }

bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }

// Qt's folders and the icons folder of every XDG data folder, where icon themes live.
// Worked out afresh each time: a data folder gains its icons folder when the first icon
// is put there.
QStringList searchPaths() {
    QStringList paths = qtSearchPaths();
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = iconsFolderOf(data);
        if (!paths.contains(icons) && isFolder(icons)) paths.append(icons);
    }
    return paths;
}

QStringList subfolders(const QString& folder) {
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        found.append(folder + QLatin1Char('/') + name);
    }
    return found;
}

}  // namespace

void prepareIconThemes() {
    static const bool prepared = [] {
        QIcon::setThemeSearchPaths(searchPaths());
        if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("Adwaita"));
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    (void)prepared;
}

void rereadIconThemes() {
    prepareIconThemes();
    // Setting the folders, the same ones too, is what makes Qt drop what it has read.
    QIcon::setThemeSearchPaths(searchPaths());
}

QStringList iconThemeFolders(qsizetype limit) {
    prepareIconThemes();
    QStringList folders;
    QSet<QString> listed;
    const auto add = [&](const QString& folder) {
        if (folders.size() >= limit || listed.contains(folder)) return;
        listed.insert(folder);
        folders.append(folder);
    };

    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (!isFolder(iconsFolderOf(data)) && isFolder(data)) add(data);
    }
    QStringList bases;
    for (const QString& path : searchPaths()) {
        // Qt's resources (":/icons") never change.
        if (path.startsWith(QLatin1Char(':')) || !isFolder(path)) continue;
        bases.append(path);
        add(path);
    }

    QStringList themes{QStringLiteral("hicolor"), QIcon::themeName(), QIcon::fallbackThemeName()};
    themes.removeAll(QString());
    themes.removeDuplicates();
    for (const QString& theme : themes) {
        for (const QString& base : bases) {
            if (folders.size() >= limit) return folders;
            const QString folder = base + QLatin1Char('/') + theme;
            if (!isFolder(folder)) continue;
            add(folder);
            for (const QString& size : subfolders(folder)) {
                if (folders.size() >= limit) return folders;
                add(size);
                for (const QString& context : subfolders(size)) add(context);
            }
        }
    }
    return folders;
}

}  // namespace velomar
