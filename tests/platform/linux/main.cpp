#include <QCoreApplication>
#include <gtest/gtest.h>

// QtDBus delivers replies and signals through the event loop the tests spin.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
