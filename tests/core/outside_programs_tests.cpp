// The process layer and the text-editor choice: a stub script stands in for the editor and
// records the arguments it was started with.
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "core/outside_programs.h"
#include "platform/process_launcher.h"
#include "support/event_loop_fixture.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "support/test_faults.h"

namespace fs = std::filesystem;

namespace {

// A shell script that writes its arguments, one a line, to `record`.
fs::path WriteStubEditor(const fs::path& folder, const fs::path& record) {
    // The blank in the script's name checks that the stored editor path is used whole, not split
    // into a program and arguments.
    const fs::path script = folder / "stub editor.sh";
    std::ofstream out(script);
    // The arguments go to a ".part" file that is then renamed, so the record never exists
    // half-written and its mere existence tells WaitForRecord it is complete.
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record.string()
        << ".part\"\nmv \"" << record.string() << ".part\" \"" << record.string() << "\"\n";
    // Closed before it is run: the text must be flushed, and Linux refuses to execute a file still
    // open for writing.
    out.close();
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

// The stub runs detached: wait for its record to appear.
std::string WaitForRecord(const fs::path& record) {
    // Gives up after about 4 seconds (200 x 20 ms); a record that never came then reads as an
    // empty string, which fails the caller's comparison instead of hanging.
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(record);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class OutsidePrograms : public EventLoopTest {
  protected:
    TempAppFolder home_;
    TempFolder work_;
    // The hook is global and a test's lambda captures its locals by reference, so it must not
    // outlive the test.
    void TearDown() override { TestFaults().openWithDesktop = nullptr; }
};

TEST_F(OutsidePrograms, ChosenEditorGetsThePathAsItsOneArgument) {
    const fs::path record = work_ / "args.txt";
    const fs::path stub = WriteStubEditor(work_.Path(), record);
    ASSERT_TRUE(WriteTextEditorSetting(stub.string()));
    // A shell would split this name at the blanks and act on the "&"; one recorded line proves the
    // path arrived as a single argument.
    const fs::path file = work_ / "with blank & sign.txt";
    std::ofstream(file) << "x";
    std::string error;
    ASSERT_TRUE(OpenInTextEditor(file.string(), &error)) << error;
    EXPECT_EQ(WaitForRecord(record), file.string() + "\n");
}

TEST_F(OutsidePrograms, NoEditorChosenOpensTheDesktopDefault) {
    std::string opened;
    TestFaults().openWithDesktop = [&](const std::string& path) {
        opened = path;
        return true;
    };
    EXPECT_EQ(ReadTextEditorSetting(), "");
    EXPECT_TRUE(OpenInTextEditor("/some/file.txt"));
    EXPECT_EQ(opened, "/some/file.txt");
}

TEST_F(OutsidePrograms, MissingProgramIsReportedNotStarted) {
    ASSERT_TRUE(WriteTextEditorSetting((work_ / "no such editor").string()));
    std::string error;
    EXPECT_FALSE(OpenInTextEditor("/tmp/x.txt", &error));
    EXPECT_NE(error, "");
    EXPECT_FALSE(StartDetached("", {}, &error));
}

TEST_F(OutsidePrograms, SettingFileKeepsOtherLinesAndTheLastChoice) {
    // Binary mode and the exact comparisons below pin the CRLF line ends.
    std::ofstream(OutsideProgramsPath(), std::ios::binary) << "Other=1\r\nTextEditor=/old\r\n";
    ASSERT_TRUE(WriteTextEditorSetting("/usr/bin/new editor"));
    EXPECT_EQ(ReadTextEditorSetting(), "/usr/bin/new editor");
    EXPECT_EQ(ReadFileString(OutsideProgramsPath()), "Other=1\r\nTextEditor=/usr/bin/new editor\r\n");
    // An empty choice removes the whole TextEditor line, not just its value.
    ASSERT_TRUE(WriteTextEditorSetting(""));
    EXPECT_EQ(ReadTextEditorSetting(), "");
    EXPECT_EQ(ReadFileString(OutsideProgramsPath()), "Other=1\r\n");
}

} // namespace
