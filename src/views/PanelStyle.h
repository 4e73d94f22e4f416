#pragma once

#include <QProxyStyle>

namespace velomar {

// The panel's own look for the few stock Qt controls it shows: a slim scroll bar without
// arrows whose thumb takes the text colour of its palette (so it reads well light and
// dark), and a pull-down button without the arrow Qt draws for its menu. A style rather
// than a style sheet: a sheet costs every panel that is built far more than the drawing.
class PanelStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // Gives `widget` the look; one instance serves the whole application.
    static void apply(QWidget& widget);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

private:
    PanelStyle();
};

}  // namespace velomar
