#include <QCoreApplication>

#include <gtest/gtest.h>

// The tests of the rules and the storage: no window, so no display and no
// widgets; the application object is there for the installation's folder.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
