#include "app/qt/QtApplication.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

namespace velomar {

QtApplication::QtApplication(QObject* parent) : QObject(parent) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && delegate_ != nullptr) {
                    delegate_->applicationDidBecomeActive();
                }
            });
}

void QtApplication::activate(bool /*ignoringOtherApps*/) {
    // Our windows come forward; the window manager decides about the others. A
    // popup stays above ordinary windows, as panels float above windows on a Mac:
    // ordinary windows are raised first, popups last. (The list itself is in no
    // order.)
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const bool popups : {false, true}) {
        for (QWidget* window : windows) {
            if (!window->isVisible() || (window->windowType() == Qt::Popup) != popups) continue;
            window->raise();
            window->activateWindow();
        }
    }
}

void QtApplication::terminate() { QCoreApplication::exit(0); }

void QtApplication::finishLaunching() {
    if (delegate_ != nullptr) delegate_->applicationDidFinishLaunching();
}

void QtApplication::reopen() {
    if (delegate_ == nullptr) return;
    bool visible = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        visible = visible || window->isVisible();
    delegate_->applicationShouldHandleReopen(visible);
}

}  // namespace velomar
