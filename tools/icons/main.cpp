// Draws Velomar's application icon into the hicolor theme's sizes at build time:
// velomar_icons <folder> <size>... writes <folder>/<size>x<size>/apps/<name>.png.
#include "artwork/VelomarArtwork.h"
#include "platform/BundleIdentifier.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <string_view>

// Exits with 2 for bad arguments, 1 when a file cannot be written and 0 otherwise. Sizes are
// handled in order, so files written before a bad size stay on disk.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: velomar_icons <folder> <size>...\n");
        return 2;
    }
    // No display is needed to draw into an image.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin while this object is constructed, so the variable above has
    // to be set first.
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // atoi gives 0 for text that is not a number, so this catches "abc" as well as 0 and
        // negative sizes.
        if (size <= 0) return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        velomar::VelomarArtwork::draw(painter, QRectF(0, 0, size, size), /*appIcon=*/true,
                                      QColor());
        // Painting must be finished before the image is saved.
        painter.end();
        // Size 48 gives <folder>/48x48/apps, as both %2 markers take the same number.
        const QString sized = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const std::string_view name = velomar::velomarBundleIdentifier;
        if (!QDir().mkpath(sized) ||
            !image.save(sized + QLatin1Char('/') +
                        QLatin1String(name.data(), qsizetype(name.size())) +
                        QStringLiteral(".png"))) {
            std::fprintf(stderr, "velomar_icons: cannot write %s\n", qPrintable(sized));
            return 1;
        }
    }
    return 0;
}
