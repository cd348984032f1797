#include <QApplication>

#include <gtest/gtest.h>

#include "ui/mesas/lienzo_accesible.h"

int main(int argc, char** argv)
{
    // Windows are built and driven offscreen; nothing needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    instalar_lienzo_accesible();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
