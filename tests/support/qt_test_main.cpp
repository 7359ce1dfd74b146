// The main of every widget test: an application object on an offscreen display unless the
// caller chose another one (test discovery runs outside CTest's environment), and a configuration
// folder of its own, so that what one test's window remembers never reaches another's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const QTemporaryDir configuration;
    setenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
