#include <QCoreApplication>
#include <gtest/gtest.h>

// Every test here talks to real services (buses, an X server) through the event loop.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
