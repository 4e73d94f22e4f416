#include "artwork/IconThemeWatcher.h"

#include "artwork/IconThemes.h"

#include <QSet>

namespace velomar {

IconThemeWatcher::IconThemeWatcher(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    // Not restarted by later changes: a long installation is looked at every so often
    // instead of only once it ends.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!settle_.isActive()) settle_.start();
    });
    connect(&settle_, &QTimer::timeout, this, [this] {
        // Watched before anyone looks: a file added meanwhile is either found by that look
        // or reported by its folder's watch.
        watchFolders();
        emit changed();
    });
    watchFolders();
}

void IconThemeWatcher::watchFolders() {
    const QStringList wanted = iconThemeFolders(folderLimit);
    const QStringList watched = watcher_.directories();
    const QSet<QString> wantedSet(wanted.begin(), wanted.end());
    const QSet<QString> watchedSet(watched.begin(), watched.end());
    QStringList gone;
    for (const QString& folder : watched) {
        if (!wantedSet.contains(folder)) gone.append(folder);
    }
    QStringList added;
    for (const QString& folder : wanted) {
        if (!watchedSet.contains(folder)) added.append(folder);
    }
    if (!gone.isEmpty()) watcher_.removePaths(gone);
    if (!added.isEmpty()) watcher_.addPaths(added);
}

}  // namespace velomar
