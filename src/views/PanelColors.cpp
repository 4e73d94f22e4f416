/*
 * Turns a palette into the panel's colours. The window colour decides between the light and the
 * dark set, and the text colour at several opacities gives the secondary, tertiary and fill tones.
 */
#include "views/PanelColors.h"

namespace velomar {
namespace {

QColor withAlpha(QColor colour, qreal alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

}  // namespace

QColor PanelColors::role(ColourRole which) const {
    switch (which) {
        case ColourRole::primary:
            return primary;
        case ColourRole::secondary:
            return secondary;
        case ColourRole::teal:
            return teal;
        case ColourRole::orange:
            return orange;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn of an unhandled role.
    return primary;
}

bool PanelColors::isDark(const QPalette& palette) {
    // Judged by the window background alone: black (0) is dark, while a lightness of exactly 0.5
    // counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

PanelColors PanelColors::from(const QPalette& palette) {
    const bool dark = isDark(palette);
    const QColor text = palette.color(QPalette::WindowText);
    PanelColors colours;
    colours.primary = text;
    colours.secondary = withAlpha(text, dark ? 0.55 : 0.5);
    colours.tertiary = withAlpha(text, dark ? 0.25 : 0.26);
    // The system teal and orange, each in the variant the platform uses for the appearance.
    colours.teal = dark ? QColor(64, 200, 224) : QColor(48, 176, 199);
    colours.orange = dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
    colours.quaternaryFill = withAlpha(text, dark ? 0.16 : 0.10);
    colours.material = palette.color(QPalette::Window);
    return colours;
}

}  // namespace velomar
