/*
 * Builds a settings window with a single row, whose switch and the desktop's trust are kept in
 * step in two separate directions. A toggle of the switch goes to `setTrusted`, while `sync`
 * copies `trusted()` back to the switch without raising that signal. The window syncs itself only
 * once, on construction, so its owner calls `sync` when the trust changes elsewhere. The desktop
 * is held by reference and must outlive the window.
 */
#include "simulator/window/AccessibilitySettingsWindow.h"

#include "simulator/SimDesktop.h"
#include "simulator/window/MarkPainter.h"
#include "simulator/window/ToggleSwitch.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velomar::sim {

namespace {

QPixmap appIcon(int side, qreal ratio) {
    // Allocates device pixels but paints in logical ones: a side of 28 at ratio 2 gives 56 by 56
    // pixels, and the mark is still drawn into a 28 by 28 rectangle.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintVelomarMark(p, QRectF(0, 0, side, side), true, QColor());
    return pixmap;
}

}  // namespace

AccessibilitySettingsWindow::AccessibilitySettingsWindow(sim::SimDesktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window), desktop_(desktop), switch_(new ToggleSwitch(this)) {
    setObjectName(QStringLiteral("accessibilitySettings"));
    setWindowTitle(QStringLiteral("Privacy & Security"));
    setAccessibleName(QStringLiteral("Accessibility"));

    auto* heading = new QLabel(QStringLiteral("Accessibility"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    auto* explanation =
        new QLabel(QStringLiteral("Allow the applications below to control your computer."), this);
    explanation->setWordWrap(true);

    auto* row = new QFrame(this);
    row->setObjectName(QStringLiteral("velomarRow"));
    row->setFrameShape(QFrame::StyledPanel);
    auto* icon = new QLabel(row);
    icon->setPixmap(appIcon(28, devicePixelRatioF()));
    auto* name = new QLabel(QStringLiteral("Velomar"), row);
    switch_->setObjectName(QStringLiteral("velomarAccessibilitySwitch"));
    switch_->setAccessibleName(QStringLiteral("Velomar"));
    switch_->setToolTip(QStringLiteral("Allow Velomar to control your computer"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->addWidget(icon);
    rowLayout->addWidget(name);
    rowLayout->addStretch();
    rowLayout->addWidget(switch_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addWidget(row);
    layout->addStretch();
    resize(420, sizeHint().height());

    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) { desktop_.setTrusted(on); });
    sync();
}

void AccessibilitySettingsWindow::sync() {
    // Without the blocker, `setChecked` would emit `toggled` and write the value just read back to
    // the desktop. The blocker lifts itself at the end of the function.
    const QSignalBlocker blocker(switch_);
    switch_->setChecked(desktop_.trusted());
    switch_->update();
}

}  // namespace velomar::sim
