// GoogleTest entry for every test program that needs Qt's event loop or widgets: one
// QApplication for the whole run, on the offscreen platform unless another one is set.
// Test programs without Qt use GoogleTest's own main.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
