/*
 * Renders each symbol at one size and tint and counts its painted pixels, then checks how symbol
 * names map to theme icon names.
 */
#include "support/TestApplication.h"
#include "views/Symbols.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace velomar {
namespace {

// Every symbol the panel names renders as a picture in the colour asked for; a missing
// icon in the theme would leave an empty square, never a text.
TEST(SymbolsTest, EverySymbolRendersTinted) {
    // Qt needs an application object before any pixmap is made.
    test::qtApplication();
    const char* symbols[] = {"arrow.clockwise",
                             "magnifyingglass",
                             "xmark.circle.fill",
                             "xmark.circle",
                             "ellipsis",
                             "tray",
                             "gearshape",
                             "square.grid.2x2.fill",
                             "eye",
                             "eye.slash",
                             "chevron.right",
                             "chevron.left",
                             "star",
                             "star.fill",
                             "menubar.arrow.down.rectangle",
                             "1.circle",
                             "2.circle",
                             "3.circle"};
    const QColor tint(255, 149, 0);
    for (const char* symbol : symbols) {
        SCOPED_TRACE(symbol);
        EXPECT_TRUE(Symbols::known(symbol));
        const QImage image = Symbols::pixmap(symbol, 32, tint).toImage();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() > 0) ++painted;
                // Only fully opaque pixels are compared: blending at soft edges can round the
                // colour slightly, although such pixels still count as painted.
                if (pixel.alpha() == 255) {
                    EXPECT_EQ(pixel.rgb(), tint.rgb());
                }
            }
        }
        // An empty square paints nothing, so a low threshold tells it from even a thin symbol such
        // as the chevrons.
        EXPECT_GT(painted, 10);
    }
    EXPECT_FALSE(Symbols::known("no.such.symbol"));
    // A known symbol need not come from the theme: this one was accepted and drawn above, yet has
    // no theme name.
    EXPECT_FALSE(Symbols::themeName("1.circle").has_value());
    EXPECT_EQ(Symbols::themeName("eye.slash"), QString("view-conceal-symbolic"));
}

}  // namespace
}  // namespace velomar
