#include "artwork/VelomarArtwork.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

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

TEST(ArtworkTest, WithoutThePictureOnlyTheFallbacks) {
    const QImage none;
    EXPECT_FALSE(anyOpaque(drawn(20, false, none)));
    const QImage icon = drawn(44, true, none);
    EXPECT_EQ(icon.pixelColor(22, 34).rgb(), pale);
}

}  // namespace
}  // namespace velomar
