#include "artwork/VelomarArtwork.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace velomar {
namespace {

QImage drawn(qreal side, bool appIcon, const QImage& picture, QColor tint = Qt::red) {
    test::qtApplication();
    const int pixels = static_cast<int>(side);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    VelomarArtwork::draw(painter, QRectF(0, 0, side, side), appIcon, tint, picture);
    return image;
}

const QRgb pale = QColor::fromRgbF(0.96f, 0.97f, 0.93f).rgb();

bool anyOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0) return true;
    return false;
}

TEST(ArtworkTest, MarkIsCompiledIn) {
    test::qtApplication();
    const QImage& mark = VelomarArtwork::mark();
    ASSERT_FALSE(mark.isNull());
    EXPECT_TRUE(QRectF(mark.rect()).contains(VelomarArtwork::sourceCrop));
}

TEST(ArtworkTest, TemplateFlagFollowsTheForm) {
    test::qtApplication();
    for (qreal size : {20.0, 44.0, 128.0}) {
        EXPECT_TRUE(VelomarArtwork::isTemplate(VelomarArtwork::image(size, false)));
        EXPECT_FALSE(VelomarArtwork::isTemplate(VelomarArtwork::image(size, true)));
    }
    const QIcon icon = VelomarArtwork::image(44, true);
    EXPECT_EQ(icon.actualSize(QSize(44, 44)), QSize(44, 44));
}

TEST(ArtworkTest, IconFormDrawsThePaleSquareAndTheMark) {
    const QImage icon = drawn(44, true, VelomarArtwork::mark());
    // Inside the square's inset (2.42) near a corner: the pale background.
    EXPECT_EQ(icon.pixelColor(6, 22).rgb(), pale);
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);  // outside the rounded square
    // The mark is centred: 32.12 high, about 21.95 wide.
    EXPECT_NE(icon.pixelColor(22, 34).rgb(), pale);  // the foot of the V
}

TEST(ArtworkTest, TemplateFormIsTheMarkInTheTint) {
    const QImage form = drawn(20, false, VelomarArtwork::mark(), QColor(0, 0, 255));
    bool tinted = false;
    for (int y = 0; y < form.height(); ++y) {
        for (int x = 0; x < form.width(); ++x) {
            const QColor pixel = form.pixelColor(x, y);
            if (pixel.alpha() == 255) {
                EXPECT_EQ(pixel, QColor(0, 0, 255));
                tinted = true;
            }
        }
    }
    EXPECT_TRUE(tinted);
}

// The smallest rectangle holding every pixel that `drawn` says is drawn.
template <typename Drawn>
QRect extent(const QImage& image, Drawn drawn) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (drawn(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

bool opaque(const QColor& pixel) { return pixel.alpha() >= 128; }

// Where the mark lands, measured on the pixels of both forms as the application draws
// them: the mark's drawn part keeps its place in the picture, scaled to 0.73 (icon) or
// 0.98 (menu bar) of the side at the picture's aspect ratio, centred; the icon's pale
// square is inset by 0.055 of the side.
TEST(ArtworkTest, MarkProportionsOnTheDrawnPixels) {
    test::qtApplication();
    const QImage& picture = VelomarArtwork::mark();
    ASSERT_FALSE(picture.isNull());
    const QRectF inPicture = QRectF(extent(picture, opaque));
    const qreal side = 500;
    const QColor paleColour = QColor::fromRgb(pale);
    struct Form {
        bool appIcon;
        qreal height;  // of the whole picture, as a share of the side
    };
    for (const Form form : {Form{true, 0.73}, Form{false, 0.98}}) {
        SCOPED_TRACE(form.appIcon ? "icon" : "menu bar");
        const QImage image = VelomarArtwork::image(side, form.appIcon)
                                 .pixmap(QSize(int(side), int(side)))
                                 .toImage();
        const qreal h = form.height * side;
        const qreal w = h * picture.width() / picture.height();
        const qreal scale = h / picture.height();
        const QRectF expected((side - w) / 2 + inPicture.x() * scale,
                              (side - h) / 2 + inPicture.y() * scale, inPicture.width() * scale,
                              inPicture.height() * scale);
        // The icon's mark is what differs from the pale square; the template is the mask.
        const QRect mark = form.appIcon ? extent(image,
                                                 [&](const QColor& pixel) {
                                                     return opaque(pixel) &&
                                                            std::abs(pixel.green() -
                                                                     paleColour.green()) +
                                                                    std::abs(pixel.red() -
                                                                             paleColour.red()) >
                                                                80;
                                                 })
                                        : extent(image, opaque);
        EXPECT_NEAR(mark.left(), expected.left(), 1.5);
        EXPECT_NEAR(mark.top(), expected.top(), 1.5);
        EXPECT_NEAR(mark.right() + 1, expected.right(), 1.5);
        EXPECT_NEAR(mark.bottom() + 1, expected.bottom(), 1.5);
        if (form.appIcon) {
            const QRect square = extent(image, opaque);
            EXPECT_NEAR(square.left(), 0.055 * side, 1);
            EXPECT_NEAR(square.right() + 1, side - 0.055 * side, 1);
        }
    }
}

TEST(ArtworkTest, WithoutThePictureOnlyTheFallbacks) {
    const QImage none;
    EXPECT_FALSE(anyOpaque(drawn(20, false, none)));
    const QImage icon = drawn(44, true, none);
    EXPECT_EQ(icon.pixelColor(22, 34).rgb(), pale);
}

}  // namespace
}  // namespace velomar
