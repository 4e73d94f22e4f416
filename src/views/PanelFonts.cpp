/*
 * Starts from the application's font or the platform's fixed-width one and sets its size in
 * pixels, which replaces any point size it had.
 */
#include "views/PanelFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace velomar::PanelFonts {

QFont system(int pixelSize, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont monospaced(int pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace velomar::PanelFonts
