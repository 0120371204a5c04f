#pragma once
#include <memory>

#include "app/start_routine.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "support/main_window_driver.h"
#include "support/window_fixture.h"

// Starts the program as the executable does (settings applied, the main window placed) and
// returns its main window.
inline Vorna& StartAsTheExecutable(Program& program) {
    (void)::Main(program);
    return program.Windows.MainWindow();
}

// A started program with its main window shown offscreen. The housekeeping tick is stopped:
// tests advance it by hand.
class MainWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        program_ = std::make_unique<Program>();
        main_ = &StartProgram(*program_);
        main_->HousekeepingTick().Stop();
    }
    void TearDown() override { program_.reset(); }

    AppState& State() { return program_->State; }
    WindowRegistry& Windows() { return program_->Windows; }
    Vorna& Main() { return *main_; }

  private:
    std::unique_ptr<Program> program_;
    Vorna* main_ = nullptr;
};
