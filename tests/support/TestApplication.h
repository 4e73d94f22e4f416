#pragma once

#include <QApplication>

namespace velomar::test {

// The one Qt application of a test program, made on first use and never destroyed,
// so that no static destructor outlives it (offscreen, as CTest sets QT_QPA_PLATFORM).
inline QApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "velomar_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

}  // namespace velomar::test
