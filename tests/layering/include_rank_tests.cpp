// The folders of src/ include one another by rank only. The checker is first shown on small
// trees written into a temporary folder, one include each, so that it is seen to fail on each
// kind of include across the ranks; then it reads the real src/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "include_ranks.h"

namespace fs = std::filesystem;

namespace {

// A tree laid out as src/ in a folder of its own, removed afterwards.
class IncludeTree : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(::testing::TempDir()) / (std::string("layering_") + info->name()) / "src";
        fs::remove_all(root_.parent_path());
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_.parent_path()); }

    void Write(const std::string& file, const std::string& text) {
        const fs::path path = root_ / file;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    fs::path root_;
};

TEST_F(IncludeTree, IncludesOfItsOwnFolderAndOfLowerRanksAreAllowed) {
    Write("special/SaveEditor.cpp", "#include \"special/SaveEditor.h\"\n"
                                    "\n"
                                    "#include <QComboBox>\n"
                                    "#include \"core/hex_address.h\"\n"
                                    "#include \"widgets/editor_services.h\"\n");
    Write("special/SaveEditor.h", "#pragma once\n#include \"special/load_stations.h\"\n");
    Write("mainwindow/SpecialEditorLink.cpp",
          "#include \"special/SaveEditor.h\"\n#include \"document/AppState.h\"\n");
    Write("app/main.cpp", "#include \"mainwindow/Vorna.h\"\n#include \"platform/codec.h\"\n");
    Write("room/notes.txt", "#include \"app/main.h\"\n"); // not a source file

    const IncludeCheck check = CheckIncludeRanks(root_);
    EXPECT_EQ(check.FilesRead, 4);
    EXPECT_EQ(check.IncludesRead, 8);
    EXPECT_TRUE(check.Failures.empty()) << check.Failures.front();
}

// Each include across the ranks fails with the file, the line and the rule it breaks.
TEST_F(IncludeTree, AnIncludeAcrossTheRanksFailsNamingFileLineAndRule) {
    struct Case {
        const char* File;
        const char* Header;
        const char* Failure;
    };
    const Case cases[] = {
        {"core/alerts.cpp", "mainwindow/Vorna.h",
         "src/core/alerts.cpp:3: includes mainwindow/Vorna.h: core ranks below mainwindow and may not "
         "include it"},
        {"special/Mode7Form1.cpp", "areamap/MapEditor1.h",
         "src/special/Mode7Form1.cpp:3: includes areamap/MapEditor1.h: the editor folders special and "
         "areamap "
         "share a rank and never include each other"},
        {"room/tileset_table.cpp", "render/tileset_loader.h",
         "src/room/tileset_table.cpp:3: includes render/tileset_loader.h: room ranks below render and may "
         "not "
         "include it"},
        {"widgets/form_kit.h", "app/start_routine.h",
         "src/widgets/form_kit.h:3: includes app/start_routine.h: widgets ranks below app and may not "
         "include it"},
        {"tools/patching.cpp", "extras/helper.h",
         "src/tools/patching.cpp:3: includes extras/helper.h: folder extras is not in the table of ranks"},
        {"extras/helper.cpp", "extras/helper.h",
         "src/extras/helper.cpp:3: includes extras/helper.h: folder extras is not in the table of ranks"},
        {"helper.cpp", "core/alerts.h",
         "src/helper.cpp:3: includes core/alerts.h: folder src/ is not in the table of ranks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        fs::remove_all(root_);
        // Beside an allowed include, so that only the one across the ranks is named.
        Write("special/SaveEditor.cpp", "#include \"core/hex_address.h\"\n");
        Write(c.File,
              "// the include under test\n#include <QString>\n#include \"" + std::string(c.Header) + "\"\n");
        const IncludeCheck check = CheckIncludeRanks(root_);
        EXPECT_EQ(check.FilesRead, 2);
        EXPECT_EQ(check.IncludesRead, 2);
        ASSERT_EQ(check.Failures.size(), 1u);
        EXPECT_EQ(check.Failures[0], c.Failure);
    }
}

// Every include of src/ keeps the ranks.
TEST(IncludeRanks, TheProgramsSourcesKeepTheRanks) {
    const IncludeCheck check = CheckIncludeRanks(fs::path(VORNA_SOURCE_DIR) / "src");
    // The whole tree was read, not an empty or wrong folder.
    EXPECT_GT(check.FilesRead, 300);
    EXPECT_GT(check.IncludesRead, 1000);
    for (const std::string& failure : check.Failures)
        ADD_FAILURE() << failure;
}

} // namespace
