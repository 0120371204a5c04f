#pragma once
#include <gtest/gtest.h>

#include "support/temp_folder.h"

class QCoreApplication;

// The application of a test executable that shows no window: a QCoreApplication, whose event
// loop runs the timers and the outside processes, created on first use and kept to the end of the
// process. An application made already is used as it is.
QCoreApplication& TestCoreApplication();

// Base fixture of tests that need the event loop but no window: the application exists before the
// first test of the suite, and each test has a program folder of its own (as WindowTest).
class EventLoopTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { TestCoreApplication(); }

  private:
    TempAppFolder programFolder_;
};
