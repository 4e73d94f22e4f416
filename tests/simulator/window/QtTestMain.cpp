// GoogleTest's main with a QApplication around it, for widget tests on the offscreen
// platform.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // CTest sets it; test discovery at build time and a run by hand may not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
