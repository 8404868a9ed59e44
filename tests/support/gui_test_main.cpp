// GoogleTest entry for every test program that needs Qt's event loop or widgets: one
// QApplication for the whole run, on the offscreen platform unless another one is set.
// Test programs without Qt use GoogleTest's own main.

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Per-user settings (the outline panel, the serial devices) go to a folder of the run's
    // own, never to the configuration of the person running the tests.
    // The session logs of the workbenches and orvant-cli runs that tests start go there too.
    QTemporaryDir config;
    if (config.isValid()) {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("XDG_STATE_HOME", (config.path() + "/state").toLocal8Bit());
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
