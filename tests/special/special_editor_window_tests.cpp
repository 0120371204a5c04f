// What every special editor window shares: the registry keeps it while open, opening another
// ROM and closing the ROM close it, and a failed load disables its save.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "mainwindow/WindowRegistry.h"
#include "special/SpecialEditorWindow.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"

namespace {

class SpecialEditorTest : public SampleProgramTest {
  protected:
    void SetUp() override { OpenSample(); }

    QPointer<QWidget> OpenEditor(const QString& name) {
        return ShowSpecialEditor(
            Windows(), name, [this, name] { return new SpecialEditorWindow(name, " " + name, State().Log); });
    }
};

TEST_F(SpecialEditorTest, ARegisteredEditorClosesWhenAnotherRomOpens) {
    QPointer<QWidget> first = OpenEditor("TestEditorA");
    QPointer<QWidget> second = OpenEditor("TestEditorB");
    ASSERT_TRUE(first && second);
    // The menu item of an open editor brings it to the front rather than making another.
    EXPECT_EQ(OpenEditor("TestEditorA"), first);
    EXPECT_EQ(Windows().OpenSpecialEditors().size(), 2u);

    // Closed by the user: deleted, and no longer kept.
    second->close();
    ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(Windows().OpenSpecialEditors().size(), 1u);

    const std::filesystem::path other = folder_->WriteRom(*rom_, "Other.sfc");
    OpenThroughMenu(other);
    EXPECT_EQ(State().Rom.RomPath, other.string());
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(Windows().OpenSpecialEditors().empty());
}

TEST_F(SpecialEditorTest, ACancelledOpenKeepsTheEditorAndClosingTheRomClosesIt) {
    QPointer<QWidget> editor = OpenEditor("TestEditorA");
    dialogs_->Answer.reset();
    Drive(Main()).Find<QAction>("mnuOpen")->trigger();
    EXPECT_FALSE(editor.isNull());

    Main().EnableRomControls(false, true);
    EXPECT_TRUE(editor.isNull());
}

TEST_F(SpecialEditorTest, AFailedLoadDisablesTheSaveUntilAGoodLoad) {
    auto* editor = static_cast<SpecialEditorWindow*>(OpenEditor("TestEditorA").data());
    auto* save = new QPushButton("Save", editor);
    editor->SetSaveControl(save);
    EXPECT_TRUE(save->isEnabled());
    editor->ShowLoadFailure("Test block at $0B7E69 does not decompress");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(editor->windowTitle().contains("does not decompress"));
    editor->ShowGoodLoad();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(editor->windowTitle(), " TestEditorA");
    EXPECT_FALSE(
        editor->ShowSaveResult({GuardedSaveOutcome::Declined, "the new data is longer than its place", {}}));
    EXPECT_EQ(editor->windowTitle(), " TestEditorA - Not saved: the new data is longer than its place");
}

} // namespace
