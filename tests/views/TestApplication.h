#pragma once

#include <QApplication>

namespace velomar::test {

// One Qt application for the whole test program, made on first use and never
// destroyed, so that no static destructor outlives it.
inline QApplication& ensureApplication() {
    static int argc = 1;
    static char name[] = "views_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace velomar::test
