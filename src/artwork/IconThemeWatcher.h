#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace velomar {

// Tells when a picture may have appeared in the icon themes: something was added to,
// renamed in or removed from one of the folders of iconThemeFolders(). The folders are
// listed again after every change, so a new size or context folder, or a data folder's
// new icons folder, is watched from then on.
//
// Lives on the main thread; it costs nothing between changes (no timer runs).
class IconThemeWatcher : public QObject {
    Q_OBJECT
public:
    // The most folders watched at once: the themes of a full desktop fit, and a vast tree
    // cannot take the system's watches from other programs.
    static constexpr qsizetype folderLimit = 1024;
    // How long after the first change of a burst the folders are read: an installation
    // adds many files at once, and a file is seen created before it is written.
    static constexpr int settleMs = 200;

    explicit IconThemeWatcher(QObject* parent = nullptr);

    // The folders watched now.
    QStringList folders() const { return watcher_.directories(); }

signals:
    // Once per burst of changes, after the folders were listed again.
    void changed();

private:
    void watchFolders();

    QFileSystemWatcher watcher_;
    QTimer settle_;
};

}  // namespace velomar
