/*
 * Builds two colour sets and returns one of them by a flag. The dark set starts from a default
 * palette and names its own colours, while the light set takes the current application style's
 * standard palette and replaces four roles. The light result therefore depends on the style in
 * force when it is asked for.
 */
#include "ShotPalette.h"

#include <QApplication>
#include <QStyle>

namespace velomar::shots {
namespace {

QPalette darkPalette() {
    QPalette palette;
    const QColor window(40, 40, 42);
    const QColor text(236, 236, 238);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(30, 30, 32));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(58, 58, 62));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Mid, QColor(70, 70, 74));
    palette.setColor(QPalette::Highlight, QColor(64, 200, 224));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(236, 236, 238, 110));
    // Setting a role without a group writes it for all groups, so these Disabled overrides must
    // follow the general ones or they would be overwritten. Alpha 90 of 255 leaves the text about
    // 35% opaque.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(236, 236, 238, 90));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(236, 236, 238, 90));
    return palette;
}

QPalette lightPalette() {
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(246, 246, 246));
    palette.setColor(QPalette::WindowText, QColor(28, 28, 30));
    palette.setColor(QPalette::Mid, QColor(214, 214, 216));
    palette.setColor(QPalette::PlaceholderText, QColor(28, 28, 30, 110));
    return palette;
}

}  // namespace

QPalette shotPalette(bool dark) { return dark ? darkPalette() : lightPalette(); }

}  // namespace velomar::shots
