#include "PanelFixture.h"
#include "PrivateSession.h"
#include "support/TemporaryDataHome.h"
#include "support/TestApplication.h"
#include "views/ItemIconCache.h"

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace velomar::test {
namespace {

const QColor installed(255, 0, 255);
const QColor replaced(0, 200, 0);

// How many pixels of `image` are about `colour`; the row's tile and every other part of
// the panel have none of the colours used here.
int pixelsOf(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 40 &&
                std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

Image named(const std::string& name, const std::string& themePath = {}) {
    Image image;
    image.name = name;
    image.themePath = themePath;
    return image;
}

// What the cache draws of `image` in a 29-pixel square, and whether it drew.
struct Drawn {
    bool drawn;
    QImage picture;
};

Drawn draw(ItemIconCache& cache, const Image& image) {
    QImage picture(29, 29, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const bool drawn = cache.paint(painter, QRectF(0, 0, 29, 29), image);
    painter.end();
    return {drawn, picture};
}

class ItemIconCacheTest : public ::testing::Test {
protected:
    ItemIconCacheTest() { qtApplication(); }

    TemporaryDataHome home;
    ItemIconCache cache;
};

TEST_F(ItemIconCacheTest, ThemeNamesFilesFoldersAndPixelsDrawOrFail) {
    home.putIcon("own/picture.png", installed);
    home.putIcon("item-icons/22x22/status/item-status.png", installed);
    auto pixels = std::make_shared<ImagePixels>(
        ImagePixels{2, 2, std::vector<std::uint32_t>(4, 0xffff00ffu)});
    auto malformed = std::make_shared<ImagePixels>(ImagePixels{2, 2, {0xffff00ffu}});
    const auto withPixels = [](Image image, std::shared_ptr<const ImagePixels> given) {
        image.pixels = std::move(given);
        return image;
    };
    struct Case {
        const char* what;
        Image image;
        bool drawn;
    };
    const Case cases[] = {
        {"a name of the theme", named("utilities-terminal"), true},
        {"a name nothing has", named("no-such-icon-xyz"), false},
        {"an image file", named(home.path("own/picture.png").toStdString()), true},
        {"a missing file", named("/no/such/file.png"), false},
        {"a name in the item's own folder",
         named("item-status", home.path("item-icons").toStdString()), true},
        {"no name, no pixels", named(""), false},
        {"pixels only", withPixels(named(""), pixels), true},
        {"an unknown name with pixels", withPixels(named("no-such-icon-xyz"), pixels), true},
        {"pixels that do not fill their size", withPixels(named(""), malformed), false},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.what);
        EXPECT_EQ(draw(cache, expected.image).drawn, expected.drawn);
    }
}

// Rows repaint constantly: a name is looked up once, and a miss stays a miss until the
// cache is told to forget its misses. Found pictures stay whatever happens to their files.
TEST_F(ItemIconCacheTest, MissesAreLookedUpAgainOnlyWhenForgottenAndFoundIconsStay) {
    home.makeFolder("icons/hicolor/48x48/apps");
    home.putIcon("item-icons/found-icon.png", installed);
    const Image missing = named("velomar-test-forgotten-miss");
    const Image found = named("found-icon", home.path("item-icons").toStdString());
    EXPECT_FALSE(draw(cache, missing).drawn);
    EXPECT_GT(pixelsOf(draw(cache, found).picture, installed), 400);

    home.putIcon("icons/hicolor/48x48/apps/velomar-test-forgotten-miss.png", installed);
    home.putIcon("item-icons/found-icon.png", replaced);
    EXPECT_FALSE(draw(cache, missing).drawn) << "looked up again on a paint";

    QSignalSpy changed(&cache, &ItemIconCache::changed);
    cache.forgetMisses();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_GT(pixelsOf(draw(cache, missing).picture, installed), 400);
    EXPECT_GT(pixelsOf(draw(cache, found).picture, installed), 400) << "a found icon is kept";

    // With nothing missing there is nothing to look for, nor to repaint.
    cache.forgetMisses();
    EXPECT_EQ(changed.count(), 1);

    // Its item announced a new icon under the same name: that one is read again.
    cache.forget(found);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_GT(pixelsOf(draw(cache, found).picture, replaced), 400);
}

// The panel over a desktop whose Clock names an icon that no theme has yet; each test
// installs it into a data folder of the user's own.
class LateIconTest : public PanelFixture {
protected:
    // Lists Clock and draws its row once: the lookup that misses.
    void listClock(const std::string& icon) {
        const std::string clock =
            R"({"pid":101,"bundleIdentifier":"com.example.clock","name":"Clock","icon":")" + icon +
            R"(","statusItems":[{"title":"Clock"}]})";
        view.reset();
        makeView(R"({"applications":[)" + clock + "]}");
        ASSERT_NE(rowControl("Clock", openControl), nullptr);
        ASSERT_EQ(clockIconPixels(), 0) << "drawn before it was installed";
        // The folders are watched from the turn after the miss on.
        settle();
    }

    QAbstractScrollArea& list() const {
        return *qobject_cast<QAbstractScrollArea*>(get("Görünenler", QAccessible::List)->object());
    }

    // The pixels of the installed icon's colour in Clock's row as the list paints it now.
    int clockIconPixels() const {
        const QRect global = rowControl("Clock", openControl)->rect();
        const QRect label(list().viewport()->mapFromGlobal(global.topLeft()), global.size());
        return pixelsOf(list().viewport()->grab().toImage().copy(label), installed);
    }
    bool clockIconDrawn() const { return clockIconPixels() > 400; }  // of 29 × 29
};

// An icon a program installs while Velomar runs is drawn once the folder it went into
// changes, without a refresh and without a restart.
TEST_F(LateIconTest, IconInstalledWhileListedIsDrawnOnceItsFolderChanges) {
    struct Case {
        const char* what;
        const char* before;  // a folder that exists before, if any
        const char* icon;    // where the icon goes
    };
    const Case cases[] = {
        {"into the theme's size folder", "icons/hicolor/48x48/apps",
         "icons/hicolor/48x48/apps/velomar-test-late-1.png"},
        {"into a size folder that did not exist", "icons/hicolor/48x48/apps",
         "icons/hicolor/64x64/apps/velomar-test-late-2.png"},
        {"into a data folder without icons yet", nullptr,
         "icons/hicolor/48x48/apps/velomar-test-late-3.png"},
    };
    for (const Case& installation : cases) {
        SCOPED_TRACE(installation.what);
        const TemporaryDataHome home;
        if (installation.before) home.makeFolder(installation.before);
        listClock(QFileInfo(installation.icon).baseName().toStdString());
        if (HasFatalFailure()) return;

        home.putIcon(installation.icon, installed);
        EXPECT_TRUE(waitUntil([&] { return clockIconDrawn(); }, std::chrono::seconds(10)));
    }
}

// A refresh looks for missing icons again, whether or not a folder change was heard.
TEST_F(LateIconTest, IconInstalledWhileListedIsDrawnAfterARefresh) {
    const TemporaryDataHome home;
    home.makeFolder("icons/hicolor/48x48/apps");
    listClock("velomar-test-late-refresh");
    home.putIcon("icons/hicolor/48x48/apps/velomar-test-late-refresh.png", installed);
    // No event of Qt's runs before the row is drawn, so no folder change is heard.
    model->refresh();
    world->runUntilIdle();
    ASSERT_FALSE(model->scanning());
    EXPECT_TRUE(clockIconDrawn());
}

}  // namespace
}  // namespace velomar::test
