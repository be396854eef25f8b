// The sheets' tests share one QApplication, made before any test asks the studio's
// support for one.
#include <gtest/gtest.h>

#include "widget_test_support.h"

int main(int argc, char** argv) {
    // Test discovery runs the program outside CTest's environment too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    zorv::widgettest::application();
    return RUN_ALL_TESTS();
}
