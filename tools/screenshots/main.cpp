// velomar_screenshots [folder]: renders every shot in Turkish and English, light and
// dark, as <folder>/<shot>-<language>-<palette>.png (folder default: build/screenshots).
#include "Shots.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <cstdio>

int main(int argc, char** argv) {
    // The platform plugin is chosen while QApplication is constructed, so the variable must be set
    // before that. A value already in the environment wins, which allows rendering on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Set before any shot is rendered, because the light palette is derived from the current
    // style.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots");
    // Creates missing parent folders too, and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }
    using velomar::AppLanguage;
    int failures = 0;
    int written = 0;
    std::vector<velomar::shots::Shot> shots = velomar::shots::panelShots();
    for (velomar::shots::Shot& shot : velomar::shots::desktopShots())
        shots.push_back(std::move(shot));
    for (const velomar::shots::Shot& shot : shots) {
        // Two languages and two palettes give four files per shot, so the 12 panel shots make 48
        // pictures.
        for (AppLanguage language : AppLanguage::allCases()) {
            for (bool dark : {false, true}) {
                const QImage image = shot.render({language, dark});
                const QString file =
                    QStringLiteral("%1/%2-%3-%4.png")
                        .arg(folder, shot.name,
                             QString::fromLatin1(language.rawValue().data(),
                                                 language.rawValue().size()),
                             dark ? QStringLiteral("dark") : QStringLiteral("light"));
                // A failed write is counted and the loop goes on, so one bad file does not cost
                // the rest. Any failure still makes the exit code 1.
                if (image.save(file)) {
                    ++written;
                } else {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    ++failures;
                }
            }
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(QDir(folder).absolutePath()));
    return failures == 0 ? 0 : 1;
}
