/*
 * Judges what the panel puts on screen by reading the pixels of grabbed pictures. For symbols,
 * closest() paints candidates itself and picks the one nearest to the grabbed picture; for text
 * and the footer dot, paintedIn() measures how far the pixels go from their background towards a
 * colour; the hover test compares single pixels before and after an event. The tests build the
 * view, pose the model and bring the panel up to date before they grab, since a picture holds only
 * the state reached by then. Expected colours come through PanelColors from a palette of the panel
 * itself.
 */
#include "PanelFixture.h"
#include "views/PanelColors.h"
#include "views/SymbolLabel.h"
#include "views/Symbols.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <array>
#include <cmath>
#include <limits>

namespace velomar::test {
namespace {

// Converts to the format closest() paints its own pictures in, so that both sides of a comparison
// are stored with the same precision.
QImage rendered(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Mean difference per channel between two pictures of one size, from 0 to 255.
double difference(const QImage& a, const QImage& b) {
    // `b` must be at least as large as `a`, whose size sets the loops. If each pixel differs by 40
    // in red alone, the sum is 40 per pixel and the result 40 / 4 = 10.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    return sum / (4.0 * a.width() * a.height());
}

// Whether `widget` is painted in `colour`: its most strongly painted pixel lies on the
// way from the background it sits on to `colour`, most of the way there (edges of text
// are blended with the background; a grey or another colour lies off that way).
bool paintedIn(QWidget& widget, const QColor& colour) {
    // Scrolled into view first, as a reader would.
    for (QWidget* above = widget.parentWidget(); above; above = above->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(above)) area->ensureWidgetVisible(&widget);
    }
    // The whole window is grabbed and then cropped, so the widget is seen over its real
    // background. The margin of 3 pixels puts the crop's corner outside the widget, where the
    // background colour is read.
    QWidget& window = *widget.window();
    const QRect around =
        QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size()).adjusted(-3, -3, 3, 3);
    const QImage image = rendered(window).copy(around);
    const QColor background = image.pixelColor(0, 0);
    auto offset = [&](const QColor& c) {
        return std::array<double, 3>{double(c.red() - background.red()),
                                     double(c.green() - background.green()),
                                     double(c.blue() - background.blue())};
    };
    auto length = [](const std::array<double, 3>& v) {
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    };
    std::array<double, 3> strongest{};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const auto v = offset(image.pixelColor(x, y));
            if (length(v) > length(strongest)) strongest = v;
        }
    }
    // Splits the strongest offset into a share along the way to `colour` and a rest beside it. On
    // black, for the colour (200, 100, 0), a pixel (160, 80, 0) has share 0.8 and rest 0 and
    // passes. A grey (120, 120, 120) has share 0.72 but a rest of about 131 and fails. If `colour`
    // equals the background, the share is 0 / 0, and the NaN makes the result false.
    const auto way = offset(colour);
    const double share =
        (strongest[0] * way[0] + strongest[1] * way[1] + strongest[2] * way[2]) /
        (length(way) * length(way));
    const std::array<double, 3> off{strongest[0] - share * way[0], strongest[1] - share * way[1],
                                    strongest[2] - share * way[2]};
    return share > 0.6 && share < 1.1 && length(off) < 10;
}

// The tolerance holds for each channel by itself and includes its limit; alpha is not compared.
bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A symbol as it could be painted in one place of a picture.
struct Painted {
    std::string symbol;
    QColor colour;
};

struct Match {
    std::string symbol;
    QColor colour;
    // Starts at the largest value so that the first picture measured replaces it. With no
    // candidates it stays there and fails the callers' limit.
    double distance = std::numeric_limits<double>::max();
};

// Of the candidates, the one whose picture alone on `background`, `side` pixels square
// and centred in `shown` (within a pixel either way), comes closest to `shown`.
Match closest(const QImage& shown, const QColor& background, int side,
              const std::vector<Painted>& candidates) {
    Match best;
    for (const Painted& candidate : candidates) {
        // Tries 25 positions per candidate, in half-pixel steps that a floating-point number holds
        // exactly, so +1 is reached. In a picture 28 pixels wide, a symbol of side 16 starts at
        // (28 - 16) / 2 = 6, and left edges from 5 to 7 are tried.
        for (qreal dx = -1; dx <= 1; dx += 0.5) {
            for (qreal dy = -1; dy <= 1; dy += 0.5) {
                QImage alone(shown.size(), QImage::Format_ARGB32_Premultiplied);
                alone.fill(background);
                QPainter painter(&alone);
                painter.setRenderHint(QPainter::Antialiasing);
                const QRectF target((shown.width() - side) / 2.0 + dx,
                                    (shown.height() - side) / 2.0 + dy, side, side);
                Symbols::paint(painter, target, candidate.symbol, candidate.colour);
                // Painting has to be finished before the picture's pixels are read.
                painter.end();
                const double distance = difference(shown, alone);
                // On a tie the earlier candidate stays, because only a smaller distance replaces
                // it.
                if (distance < best.distance) best = {candidate.symbol, candidate.colour, distance};
            }
        }
    }
    return best;
}

// Child indices within a row, as rowControl() takes them. Inside this namespace they are found
// before the constants of the same names in PanelFixture.h, so the values must agree.
constexpr int eyeControl = 1, starControl = 3;

class PaintedStateTest : public PanelFixture {
protected:
    // Looks the list up by its Turkish name and uses the result at once, so call it only while the
    // panel is in Turkish and this list is shown.
    QAbstractScrollArea& list() const {
        return *qobject_cast<QAbstractScrollArea*>(get("Görünenler", QAccessible::List)->object());
    }
    // Accessible rectangles are in screen coordinates. Moving the corner is enough, as the size is
    // the same in both systems.
    QRect inViewport(QAccessibleInterface* element) const {
        const QRect global = element->rect();
        return {list().viewport()->mapFromGlobal(global.topLeft()), global.size()};
    }
    // What a row's control shows, as painted in the list.
    QImage shownIn(std::string_view application, int control) const {
        return rendered(*list().viewport()).copy(inViewport(rowControl(application, control)));
    }
    PanelColors colours() const { return PanelColors::from(list().palette()); }
};

TEST_F(PaintedStateTest, EyeAndStarShowTheRowsState) {
    makeView(withHiddenRadio);
    model->favorite(clockID);
    // The query brings a shown and a hidden application into one list, so one view serves all four
    // cases.
    model->setQuery("o");  // Clock, shown and a favourite; Radio, hidden and not
    view->focusSearchField();
    settle();
    const PanelColors c = colours();
    // Both eyes have the same colour, so only the shape decides. The stars below come in each
    // pairing of shape and colour, so a right shape in the wrong colour is found out too.
    const std::vector<Painted> eyes{{"eye", c.primary}, {"eye.slash", c.primary}};
    const std::vector<Painted> stars{{"star", c.secondary},
                                     {"star.fill", c.orange},
                                     {"star", c.orange},
                                     {"star.fill", c.secondary}};
    struct Case {
        const char* application;
        int control;
        // Refers to the vectors above, which must outlive the cases.
        const std::vector<Painted>& candidates;
        int side;
        const char* symbol;
        QColor colour;
    };
    const Case cases[] = {
        {"Clock", eyeControl, eyes, 16, "eye", c.primary},
        {"Radio", eyeControl, eyes, 16, "eye.slash", c.primary},
        {"Clock", starControl, stars, 15, "star.fill", c.orange},
        {"Radio", starControl, stars, 15, "star", c.secondary},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(std::string(expected.application) + " " + expected.symbol);
        const QImage shown = shownIn(expected.application, expected.control);
        // The control's corner lies outside its symbol.
        const Match match =
            closest(shown, shown.pixelColor(0, 0), expected.side, expected.candidates);
        EXPECT_EQ(match.symbol, expected.symbol);
        EXPECT_EQ(match.colour, expected.colour);
        // closest() names a winner however poor the likeness, so the distance needs a limit of its
        // own. A mean of 2.0 over four channels allows a summed difference of 8 per pixel.
        EXPECT_LT(match.distance, 2.0) << "nothing like any of the symbols";
    }
}

TEST_F(PaintedStateTest, EmptyStateSymbolWhileScanningAndAfter) {
    makeView("{}", false);
    auto* emptyState = view->findChild<QWidget*>("emptyState");
    auto* symbol = emptyState->findChild<SymbolLabel*>();
    ASSERT_NE(symbol, nullptr);
    const QColor secondary = PanelColors::from(symbol->palette()).secondary;
    const std::vector<Painted> candidates{{"ellipsis", secondary}, {"tray", secondary}};
    // The order matters: the first pass leaves a scan queued, and settle() in the second pass runs
    // it to its end.
    for (bool scanning : {true, false}) {
        SCOPED_TRACE(scanning ? "scanning" : "after the scan");
        if (scanning) {
            model->refresh();  // queued on the work queue, not yet run
            // Delivers Qt events only. Calling settle() here would also run the simulated world,
            // finish the scan and lose the state under test.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            ASSERT_TRUE(model->scanning());
        } else {
            settle();
        }
        // Just above the symbol: the background it is painted on.
        const QColor background =
            rendered(*emptyState).pixelColor(symbol->geometry().center().x(), symbol->y() - 2);
        const Match match = closest(rendered(*symbol), background, 30, candidates);
        EXPECT_EQ(match.symbol, scanning ? "ellipsis" : "tray");
        EXPECT_LT(match.distance, 2.0);
    }
}

TEST_F(PaintedStateTest, HoverTintsTheHoveredRowOnly) {
    makeView();
    view->focusSearchField();
    settle();
    // A spot of each row with nothing drawn on it but the row's background.
    auto blankSpot = [&](std::string_view application) {
        const QRect label = inViewport(rowControl(application, 0));
        // In the view's coordinates, because the pictures compared below are of the whole view.
        return list().viewport()->mapTo(view.get(), QPoint(label.right() - 4, label.center().y()));
    };
    const QPoint clock = blankSpot("Clock");
    const QPoint wifi = blankSpot("Wi-Fi");
    const QImage before = rendered(*view);

    // Back to the viewport's coordinates, which a mouse event sent to the viewport must carry.
    const QPoint pointer = list().viewport()->mapFrom(view.get(), wifi);
    QMouseEvent move(QEvent::MouseMove, pointer, list().viewport()->mapToGlobal(pointer),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() returns after the event is handled and the grab paints anew, so no settle() is
    // needed in between.
    QCoreApplication::sendEvent(list().viewport(), &move);
    const QImage hovered = rendered(*view);
    // The primary colour at 5.5 % over what was there.
    const QColor under = before.pixelColor(wifi);
    // For example, a channel of 255 under a primary of 0 becomes 255 × 0.945, about 241. The
    // tolerance of 2 leaves room for rounding.
    const QColor primary = colours().primary;
    const QColor tinted = QColor::fromRgbF(
        under.redF() + (primary.redF() - under.redF()) * 0.055f,
        under.greenF() + (primary.greenF() - under.greenF()) * 0.055f,
        under.blueF() + (primary.blueF() - under.blueF()) * 0.055f);
    EXPECT_TRUE(near(hovered.pixelColor(wifi), tinted, 2))
        << hovered.pixelColor(wifi).name().toStdString() << " for " << tinted.name().toStdString();
    // Needed beside the tolerance: where primary and background differ by 36 or less in each
    // channel, the tint moves a channel by less than 2, and an untinted row would pass the check
    // above.
    EXPECT_NE(hovered.pixelColor(wifi), under);
    EXPECT_EQ(hovered.pixelColor(clock), before.pixelColor(clock));

    // Leaving must bring back the exact colour from before, without tolerance.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list().viewport(), &leave);
    EXPECT_EQ(rendered(*view).pixelColor(wifi), under);
}

TEST_F(PaintedStateTest, MessagesInOrangeAndTheFooterDotInTealOrOrange) {
    struct Case {
        const char* name;
        std::string_view scenario;
        // Runs after makeView(), because it works on the model and world set up there.
        std::function<void()> pose;
        const char* message;  // shown in orange
        bool trusted;
    };
    const Case cases[] = {
        {"item list", twoApps, [] {}, "Bir mesaj", true},
        {"settings", twoApps, [this] { model->setShowingSettings(true); }, "Bir mesaj", true},
        {"settings awaiting approval", twoApps,
         [this] {
             sim::LoginSetup login;
             login.status = 2;
             // The desktop gets the new status first, so that the refresh after it has something
             // new to pick up.
             world->desktop.setLogin(login);
             model->refreshLoginState();
             model->setShowingSettings(true);
         },
         "Sistem onayı bekleniyor.", true},
        {"permission screen", R"({"self":{"trusted":false}})", [] {}, "Bir mesaj", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeView(c.scenario);
        c.pose();
        model->setError("Bir mesaj");
        settle();
        const PanelColors panel = PanelColors::from(view->palette());
        auto* message = qobject_cast<QWidget*>(get(c.message)->object());
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(paintedIn(*message, panel.orange));
        EXPECT_TRUE(paintedIn(*view->findChild<QWidget*>("statusDot"),
                              c.trusted ? panel.teal : panel.orange));
        // This view was built over the current model and world, so it goes before the next
        // makeView() sets up others.
        view.reset();
    }
}

}  // namespace
}  // namespace velomar::test
