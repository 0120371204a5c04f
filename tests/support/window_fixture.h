#pragma once
#include <gtest/gtest.h>

class QApplication;

// The one QApplication of a test executable, created on first use and kept to the end of the
// process. Windows are offscreen unless QT_QPA_PLATFORM already names a platform.
QApplication& TestApplication();

// Base fixture of window tests: the application exists before the first test of the suite.
class WindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { TestApplication(); }
    // Lets posted events (show, paint, timers due) run.
    static void ProcessEvents();
};
