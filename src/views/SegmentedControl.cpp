/*
 * Builds a row of exclusive buttons that report a click by index and show whichever choice the
 * owner sets. A click travels from the segment through a lambda to segmentRequested(); the owner
 * answers with setCurrent(), which checks one segment and unchecks the others. The frame is
 * painted by the control, and the segments paint their highlight and text over it.
 */
#include "views/SegmentedControl.h"

#include "views/FocusRing.h"
#include "views/ModelToggle.h"
#include "views/PanelColors.h"
#include "views/PanelFonts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace velomar {
namespace {

// One of the exclusive choices, so a screen reader calls it a radio button.
class Segment final : public ModelToggle {
public:
    explicit Segment(QWidget* parent) : ModelToggle(QAccessible::RadioButton, parent) {
        setFont(PanelFonts::system(12, QFont::Medium));
    }
    QSize sizeHint() const override {
        return {QFontMetrics(font()).horizontalAdvance(text()) + 24, 24};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const PanelColors colours = PanelColors::from(palette());
        const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
        // The checked segment is a raised tile: translucent white without an outline on a dark
        // palette, solid white with a faint dark outline on a light one.
        if (isChecked()) {
            const bool dark = PanelColors::isDark(palette());
            painter.setPen(dark ? Qt::NoPen : QPen(QColor(0, 0, 0, 30), 0.5));
            painter.setBrush(dark ? QColor(255, 255, 255, 50) : QColor(Qt::white));
            painter.drawRoundedRect(area, 5, 5);
        }
        painter.setPen(colours.primary);
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) FocusRing::paint(painter, area, colours, 5);
    }
};

}  // namespace

SegmentedControl::SegmentedControl(int segments, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    for (int index = 0; index < segments; ++index) {
        auto* button = new Segment(this);
        // Equal stretch factors share any extra width evenly among the segments.
        layout->addWidget(button, 1);
        segments_.push_back(button);
        connect(button, &QAbstractButton::clicked, this,
                [this, index] { emit segmentRequested(index); });
    }
}

// Returns null for an index outside the row, so callers must check; the button stays owned by this
// control.
QAbstractButton* SegmentedControl::segment(int index) const {
    return index >= 0 && index < static_cast<int>(segments_.size())
               ? segments_[static_cast<std::size_t>(index)]
               : nullptr;
}

// An index that matches no segment, such as -1, leaves them all unchecked. setChecked() does not
// emit clicked, so this call sends no segmentRequested().
void SegmentedControl::setCurrent(int index) {
    for (std::size_t at = 0; at < segments_.size(); ++at) {
        segments_[at]->setChecked(static_cast<int>(at) == index);
    }
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PanelColors::from(palette()).quaternaryFill);
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
}

}  // namespace velomar
