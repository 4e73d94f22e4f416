#include "app/qt/PopoverWindow.h"

#include "app/qt/PopoverAccessibility.h"
#include "app/qt/PopoverPlacement.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace velomar {

namespace {

Qt::WindowFlags flagsOf(PopoverWindow::Kind kind) {
    return kind == PopoverWindow::Kind::popup ? Qt::WindowFlags(Qt::Popup)
                                              : Qt::Window | Qt::FramelessWindowHint;
}

}  // namespace

PopoverWindow::PopoverWindow(AnchorLocator locateAnchor, ContentFactory makeContent,
                             MenuBarLocator locateMenuBar, Kind kind, QWidget* parent)
    : QWidget(parent, flagsOf(kind)),
      kind_(kind),
      locateAnchor_(std::move(locateAnchor)),
      locateMenuBar_(std::move(locateMenuBar)),
      makeContent_(std::move(makeContent)) {
    PopoverAccessibility::install();
    setObjectName("velomarPopover");
    setAccessibleName("Velomar");
    setWindowTitle(QStringLiteral("Velomar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

PopoverWindow::~PopoverWindow() {
    // Going away is not a close the delegate has to hear about.
    delegate_ = nullptr;
}

void PopoverWindow::setContentSize(Size size) {
    setFixedSize(static_cast<int>(std::lround(size.width)),
                 static_cast<int>(std::lround(size.height)));
}

void PopoverWindow::setBehavior(PopoverBehavior /*behavior*/) {
    // Either kind is always transient: a Qt popup closes on a click outside it, the
    // window when another takes the focus, and both on Escape.
}

void PopoverWindow::setDelegate(PopoverDelegate* delegate) { delegate_ = delegate; }

void PopoverWindow::setContent(MenuModel& model) {
    delete content_.widget;
    content_ = makeContent_(model, this);
    if (content_.widget != nullptr) layout()->addWidget(content_.widget);
}

bool PopoverWindow::isShown() const { return isVisible(); }

QRect PopoverWindow::menuBarEnd() const {
    std::optional<QRect> bar = locateMenuBar_ ? locateMenuBar_() : std::nullopt;
    if (!bar) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        const QRect area = primary != nullptr ? primary->availableGeometry() : QRect();
        bar = QRect(area.topLeft(), QSize(area.width(), 0));
    }
    return QRect(bar->x() + bar->width() - width(), bar->y(), width(), bar->height());
}

void PopoverWindow::show(StatusBarButton& button, RectEdge /*preferredEdge*/) {
    // Only the bottom edge is used: the status item sits at the top of the screen.
    const std::optional<QRect> placed = locateAnchor_(button);
    const QRect anchor = placed ? *placed : menuBarEnd();
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : anchor;
    anchor_ = placed.value_or(QRect());
    setGeometry(placeBelow(anchor, size(), available));
    QWidget::show();
    raise();
    activateWindow();
    PopoverAccessibility::activationChanged(*this);
    if (content_.focusSearchField) content_.focusSearchField();
}

void PopoverWindow::performClose() {
    if (isVisible()) close();
}

void PopoverWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The window's way of closing on a click elsewhere: the click gives the focus to
    // another window. Qt holds activation still while one of our own popups (an item's
    // menu over the panel, the gear menu) is open, so those keep it shown.
    if (kind_ == Kind::window && event->type() == QEvent::ActivationChange && isVisible() &&
        !isActiveWindow()) {
        performClose();
    }
}

void PopoverWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    PopoverAccessibility::activationChanged(*this);
    if (delegate_ != nullptr) delegate_->popoverDidClose();
}

void PopoverWindow::keyPressEvent(QKeyEvent* event) {
    // The panel's own widgets may leave Escape unhandled; it closes the popover.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        performClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PopoverWindow::mousePressEvent(QMouseEvent* event) {
    // A click on the status item closes the popover as any click outside does; Qt
    // would then hand the same click to the status item, whose action would open
    // the popover again at once.
    if (!rect().contains(event->position().toPoint()) &&
        anchor_.contains(event->globalPosition().toPoint())) {
        setAttribute(Qt::WA_NoMouseReplay);
    }
    QWidget::mousePressEvent(event);
}

}  // namespace velomar
