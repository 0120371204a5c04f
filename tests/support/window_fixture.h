#pragma once
#include <gtest/gtest.h>

#include "support/temp_folder.h"

class QApplication;

// The one QApplication of a test executable, created on first use and kept to the end of the
// process. Windows are offscreen unless QT_QPA_PLATFORM already names a platform.
QApplication& TestApplication();

// Base fixture of window tests: the application exists before the first test of the suite, and
// each test runs the program in a program folder of its own, made before the test and removed
// after it (a test that makes its own folder nests it inside this one's time), so that no test
// leaves settings or temporary files beside the test program for a later test or run to read.
class WindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { TestApplication(); }
    // Lets posted events (show, paint, timers due) run.
    static void ProcessEvents();

  private:
    TempAppFolder programFolder_;
};
