/*
 * Runs the GUI tests headless: the offscreen platform is chosen before the application object is
 * created, the application is initialised, then Google Test runs every registered test.
 */
#include <gtest/gtest.h>

#include "app/Startup.h"
#include "platform/Application.h"

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    Startup::InitApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
