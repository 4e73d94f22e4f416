/*
 * Overrides three hooks of a proxy around the application's style and leaves the rest to that
 * base. Scroll bar geometry is worked out in subControlRect, which serves both Qt's mouse handling
 * and the painting here, so the thumb that is drawn and the one that is dragged agree. Tool
 * buttons are still drawn by the base style, from an altered copy of their option.
 */
#include "views/PanelStyle.h"

#include "views/PanelColors.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace velomar {
namespace {

constexpr int barWidth = 9;
constexpr int thumbMinimum = 28;
constexpr qreal thumbRadius = 3;
// Between the thumb and the bar's edges: across, along.
constexpr int thumbInsetAcross = 2;
constexpr int thumbInsetAlong = 1;
constexpr float thumbOpacity = 0.28f;

}  // namespace

// QProxyStyle takes ownership of its base, so a new style is created by name instead of handing
// over the one the application is using.
PanelStyle::PanelStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void PanelStyle::apply(QWidget& widget) {
    // Owned by the application, so that it goes with it and a new one comes with a new one.
    static QPointer<PanelStyle> style;
    if (style.isNull()) {
        style = new PanelStyle;
        style->setParent(QCoreApplication::instance());
    }
    // Setting a style polishes the widget anew, so one that already has it is left alone.
    if (widget.style() != style) widget.setStyle(style);
}

int PanelStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                            const QWidget* widget) const {
    switch (metric) {
        case PM_ScrollBarExtent:
            return barWidth;
        case PM_ScrollBarSliderMin:
            return thumbMinimum;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect PanelStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                 SubControl subControl, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr) {
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
    // The whole bar is the track: no arrows at either end.
    const QRect area = bar->rect;
    const bool vertical = bar->orientation == Qt::Vertical;
    const int length = vertical ? area.height() : area.width();
    // Taken in 64 bits because the difference of two ints, and the product below, can overflow an
    // int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int thumb = length;
    // The thumb is to the bar as a page is to the whole content: a length of 200, a range of 300
    // and a page of 100 give 200 * 100 / 400 = 50. With no range the thumb fills the bar.
    if (range > 0) thumb = int(qint64(length) * bar->pageStep / (range + bar->pageStep));
    // The lower bound is itself capped at the length, as std::clamp needs its bounds in order: a
    // bar 20 long gets a thumb of 20, not 28.
    thumb = std::clamp(thumb, std::min(thumbMinimum, length), length);
    // The thumb travels over what it leaves free. In the example that is 150, so position 150 of
    // 300 starts it at 75.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - thumb, bar->upsideDown);
    auto along = [&](int from, int size) {
        return vertical ? QRect(area.x(), area.y() + from, area.width(), size)
                        : QRect(area.x() + from, area.y(), size, area.height());
    };
    QRect result;
    switch (subControl) {
        case SC_ScrollBarSlider:
            result = along(start, thumb);
            break;
        case SC_ScrollBarSubPage:
            result = along(0, start);
            break;
        case SC_ScrollBarAddPage:
            result = along(start + thumb, length - start - thumb);
            break;
        case SC_ScrollBarGroove:
            result = area;
            break;
        default:
            return {};
    }
    // Mirrors the result within the bar for right-to-left layouts.
    return visualRect(bar->direction, area, result);
}

void PanelStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (control == CC_ScrollBar) {
        QRectF thumb = proxy()->subControlRect(control, option, SC_ScrollBarSlider, widget);
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        const bool vertical = bar == nullptr || bar->orientation == Qt::Vertical;
        const int insetX = vertical ? thumbInsetAcross : thumbInsetAlong;
        const int insetY = vertical ? thumbInsetAlong : thumbInsetAcross;
        // Only the painted thumb shrinks: a vertical bar 9 wide shows 5 pixels of it, while the
        // full width still takes the mouse.
        thumb.adjust(insetX, insetY, -insetX, -insetY);
        if (thumb.isEmpty()) return;
        QColor colour = PanelColors::from(option->palette).primary;
        colour.setAlphaF(thumbOpacity);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawRoundedRect(thumb, thumbRadius, thumbRadius);
        painter->restore();
        return;
    }
    if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        control == CC_ToolButton && button != nullptr) {
        // The option is const, so the flag is cleared in a copy. Only the drawing changes; the
        // button keeps its menu.
        QStyleOptionToolButton withoutArrow = *button;
        withoutArrow.features &= ~QStyleOptionToolButton::HasMenu;
        QProxyStyle::drawComplexControl(control, &withoutArrow, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace velomar
