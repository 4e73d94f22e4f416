#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace velomar::test {

// A temporary folder that stands for the user's data folder ($XDG_DATA_HOME) while it
// lives, so that what a test puts there (an icon in `icons/hicolor/...`) is found as the
// user's own. The variable is put back as it was afterwards.
class TemporaryDataHome {
public:
    TemporaryDataHome()
        : had_(qEnvironmentVariableIsSet("XDG_DATA_HOME")), before_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder_.path()));
    }
    ~TemporaryDataHome() {
        if (had_) {
            qputenv("XDG_DATA_HOME", before_);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }
    TemporaryDataHome(const TemporaryDataHome&) = delete;
    TemporaryDataHome& operator=(const TemporaryDataHome&) = delete;

    QString path(const QString& relative = {}) const {
        return relative.isEmpty() ? folder_.path() : folder_.filePath(relative);
    }
    // Makes the folder `relative` and those above it.
    void makeFolder(const QString& relative) const { QDir(folder_.path()).mkpath(relative); }
    // Puts a square picture of one colour at `relative` (a ".png" path), making its folders,
    // as a program installing its icon does.
    void putIcon(const QString& relative, const QColor& colour, int side = 48) const {
        makeFolder(QFileInfo(relative).path());
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(colour);
        picture.save(path(relative));
    }

private:
    QTemporaryDir folder_;
    bool had_;
    QByteArray before_;
};

}  // namespace velomar::test
