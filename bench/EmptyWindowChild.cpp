/*
 * Shows one bare fixed-size widget and prints its measurement line from inside the event loop.
 */
#include "EmptyWindowChild.h"

#include "FirstPaint.h"
#include "model/PanelSize.h"

#include <QApplication>
#include <QWidget>

namespace velomar {

int emptyWindowChild(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(static_cast<int>(panelSize.width), static_cast<int>(panelSize.height));
    // Installed before show(), so that the first paint cannot go unseen.
    FirstPaint watch(window, [] { reportPaint(); });
    window.show();
    return QApplication::exec();
}

}  // namespace velomar
