// The folders of src/ include one another by rank only. The checker is first shown on small
// trees written into a temporary folder, one include each, so that it is seen to fail on each
// kind of include across the ranks; then it reads the real src/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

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

    // The check read `files` files and `includes` includes, and failed with `failure` alone, or
    // with none where it is empty.
    static void ExpectCheck(const IncludeCheck& check, int files, int includes, const char* failure) {
        EXPECT_EQ(check.FilesRead, files);
        EXPECT_EQ(check.IncludesRead, includes);
        if (*failure == '\0') {
            EXPECT_TRUE(check.Failures.empty()) << check.Failures.front();
        } else {
            ASSERT_EQ(check.Failures.size(), 1u);
            EXPECT_EQ(check.Failures[0], failure);
        }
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

// An include in angle brackets of a folder of src/ is held to the ranks as a quoted one is; other
// libraries' headers with a folder in their name are not read.
TEST_F(IncludeTree, AnAngledIncludeOfAFolderOfSrcKeepsTheRanksToo) {
    struct Case {
        const char* Header;
        int IncludesRead;
        const char* Failure; // empty when allowed
    };
    const Case cases[] = {
        {"<mainwindow/Vorna.h>", 1,
         "src/leveleditor/TileTable.cpp:2: includes mainwindow/Vorna.h: leveleditor ranks below mainwindow "
         "and may not include it"},
        {"<objects/PLMForm.h>", 1,
         "src/leveleditor/TileTable.cpp:2: includes objects/PLMForm.h: the editor folders leveleditor and "
         "objects share a rank and never include each other"},
        {"<extras/helper.h>", 1,
         "src/leveleditor/TileTable.cpp:2: includes extras/helper.h: folder extras is not in the table of "
         "ranks"},
        {"<core/hex_address.h>", 1, ""},
        {"<leveleditor/TileTable.h>", 1, ""},
        {"<QtWidgets/QWidget>", 0, ""},
        {"<gtest/gtest.h>", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Header);
        fs::remove_all(root_);
        Write("extras/helper.h", "#pragma once\n");
        Write("leveleditor/TileTable.cpp", "#include <vector>\n#include " + std::string(c.Header) + "\n");
        ExpectCheck(CheckIncludeRanks(root_), 2, c.IncludesRead, c.Failure);
    }
}

// A header of src/ is named from src/ by its folder: one named beside the includer (which the
// compiler finds there first) or through "." or ".." fails, whatever ranks the folders have.
TEST_F(IncludeTree, AHeaderNamedBesideTheIncluderOrThroughDotsFails) {
    struct Case {
        const char* File;
        const char* Include;
        int IncludesRead;
        const char* Failure; // empty when allowed
    };
    const Case cases[] = {
        {"graphics/tile_files.cpp", "\"TilesetPaletteMenu.h\"", 1,
         "src/graphics/tile_files.cpp:2: includes TilesetPaletteMenu.h: a header of src/ is named from src/ "
         "with its folder (graphics/TilesetPaletteMenu.h)"},
        {"platform/codec.cpp", "\"codec/copy_search.h\"", 1,
         "src/platform/codec.cpp:2: includes codec/copy_search.h: a header of src/ is named from src/ with "
         "its folder (platform/codec/copy_search.h)"},
        {"room/doors.cpp", "\"room/../graphics/tile_files.h\"", 1,
         "src/room/doors.cpp:2: includes room/../graphics/tile_files.h: a header of src/ is named from src/, "
         "without . or .."},
        {"room/doors.cpp", "<room/../graphics/tile_files.h>", 1,
         "src/room/doors.cpp:2: includes room/../graphics/tile_files.h: a header of src/ is named from src/, "
         "without . or .."},
        {"graphics/tile_files.cpp", "\"../graphics/TilesetPaletteMenu.h\"", 1,
         "src/graphics/tile_files.cpp:2: includes ../graphics/TilesetPaletteMenu.h: a header of src/ is "
         "named from src/, without . or .."},
        {"room/doors.cpp", "\"./core/alerts.h\"", 1,
         "src/room/doors.cpp:2: includes ./core/alerts.h: a header of src/ is named from src/, without . or "
         ".."},
        // Named from src/, or another library's header that is not beside the includer.
        {"graphics/tile_files.cpp", "\"graphics/TilesetPaletteMenu.h\"", 1, ""},
        {"room/doors.cpp", "\"core/alerts.h\"", 1, ""},
        {"room/doors.cpp", "\"zlib.h\"", 0, ""},
        {"room/doors.cpp", "<QtCore/../QtCore/QString>", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Include);
        fs::remove_all(root_);
        for (const char* header : {"graphics/TilesetPaletteMenu.h", "graphics/tile_files.h",
                                   "platform/codec/copy_search.h", "core/alerts.h"})
            Write(header, "#pragma once\n");
        Write(c.File, "#include <vector>\n#include " + std::string(c.Include) + "\n");
        ExpectCheck(CheckIncludeRanks(root_), 5, c.IncludesRead, c.Failure);
    }
}

// The libraries and a few folders laid out as the program's are: each folder's files go into
// the library of its rank, and each library links only those below it.
class LibraryTree : public IncludeTree {
  protected:
    static constexpr const char* kTopList = "../CMakeLists.txt";
    static constexpr const char* kTop =
        "add_library(vorna_platform STATIC)\n"
        "add_library(vorna_model STATIC)\n"
        "target_link_libraries(vorna_model PUBLIC vorna_platform Qt6::Gui)\n"
        "add_library(vorna_widgets STATIC)\n"
        "target_link_libraries(vorna_widgets PUBLIC vorna_model Qt6::Widgets)\n"
        "add_library(vorna_windows STATIC)\n"
        "target_link_libraries(vorna_windows PUBLIC vorna_widgets)\n"
        "add_library(vorna_app STATIC)\n"
        "target_link_libraries(vorna_app PUBLIC vorna_windows)\n";
    static constexpr const char* kCore = "# the model's own (a comment's vorna_windows(x.cpp) is not read)\n"
                                         "target_sources(vorna_model PRIVATE\n"
                                         "  alerts.cpp\n"
                                         "  \"task_log.cpp\"\n"
                                         ")\n";
    static constexpr const char* kAreamap = "target_sources(vorna_model PRIVATE map_save.cpp)\n"
                                            "target_sources(vorna_windows PRIVATE MapEditor1.cpp)\n";
    static constexpr const char* kWidgets = "target_sources(vorna_widgets PRIVATE\n"
                                            "  ${CMAKE_CURRENT_SOURCE_DIR}/form_kit.cpp MsgboxForm.cpp)\n";
    static constexpr const char* kApp = "target_sources(vorna_app PRIVATE start_routine.cpp)\n"
                                        "add_executable(vorna-ko main.cpp)\n"
                                        "target_link_libraries(vorna-ko PRIVATE vorna_app)\n";

    // The tree, with `added` at the end of the CMakeLists.txt `list`.
    void WriteTree(const std::string& list = {}, const std::string& added = {}) {
        const std::pair<const char*, const char*> lists[] = {{kTopList, kTop},
                                                             {"core/CMakeLists.txt", kCore},
                                                             {"areamap/CMakeLists.txt", kAreamap},
                                                             {"widgets/CMakeLists.txt", kWidgets},
                                                             {"app/CMakeLists.txt", kApp}};
        for (const auto& [name, text] : lists)
            Write(name, std::string(text) + (list == name ? added : std::string()));
        if (!list.empty() && std::none_of(std::begin(lists), std::end(lists),
                                          [&](const auto& entry) { return list == entry.first; }))
            Write(list, added);
    }
};

TEST_F(LibraryTree, EachFolderGoesIntoTheLibraryOfItsRank) {
    WriteTree();
    const LibraryCheck check = CheckFolderLibraries(root_);
    EXPECT_EQ(check.ListsRead, 5);
    EXPECT_EQ(check.SourcesRead, 8);
    EXPECT_TRUE(check.Failures.empty()) << check.Failures.front();
}

// Each file put into a library its folder does not go into, and each link up the ranks, fails
// with the CMakeLists.txt, the line and the rule it breaks.
TEST_F(LibraryTree, AFolderSplitOverLibrariesOrALinkUpTheRanksFails) {
    struct Case {
        const char* List;
        const char* Added;
        const char* Failure;
    };
    const Case cases[] = {
        {"core/CMakeLists.txt", "target_sources(vorna_windows PRIVATE MsgboxForm.cpp)\n",
         "src/core/CMakeLists.txt:6: puts src/core/MsgboxForm.cpp into vorna_windows: core's files go into "
         "vorna_model"},
        {"core/CMakeLists.txt", "target_sources(vorna_widgets\n  PRIVATE control_habits.cpp)\n",
         "src/core/CMakeLists.txt:6: puts src/core/control_habits.cpp into vorna_widgets: core's files go "
         "into vorna_model"},
        {"mainwindow/CMakeLists.txt", "target_sources(vorna_model PRIVATE page_sections.cpp)\n",
         "src/mainwindow/CMakeLists.txt:1: puts src/mainwindow/page_sections.cpp into vorna_model: "
         "mainwindow's files go into vorna_windows"},
        {"mainwindow/CMakeLists.txt",
         "target_sources(vorna_windows PRIVATE ${CMAKE_SOURCE_DIR}/src/app/start_routine.cpp)\n",
         "src/mainwindow/CMakeLists.txt:1: puts src/app/start_routine.cpp into vorna_windows: app's files go "
         "into vorna_app and vorna-ko"},
        {kTopList, "add_executable(vorna-ko src/app/main.cpp src/helper.cpp)\n",
         "CMakeLists.txt:10: puts src/helper.cpp into vorna-ko: folder src/ is not in the table of ranks"},
        {"areamap/CMakeLists.txt", "target_sources(vorna_windows PRIVATE map_save.cpp)\n",
         "src/areamap/CMakeLists.txt:3: puts src/areamap/map_save.cpp into vorna_windows: it already goes "
         "into vorna_model, and a file goes into one library"},
        {"extras/CMakeLists.txt", "target_sources(vorna_model PRIVATE helper.cpp)\n",
         "src/extras/CMakeLists.txt:1: puts src/extras/helper.cpp into vorna_model: folder extras is not in "
         "the table of ranks"},
        {"core/CMakeLists.txt", "add_library(vorna_core STATIC hex_address.cpp)\n",
         "src/core/CMakeLists.txt:6: puts src/core/hex_address.cpp into vorna_core: vorna_core is not in the "
         "table of libraries"},
        {kTopList, "target_link_libraries(vorna_model PRIVATE vorna_widgets)\n",
         "CMakeLists.txt:10: vorna_model links vorna_widgets: vorna_model ranks below vorna_widgets and may "
         "not link it"},
        {"widgets/CMakeLists.txt", "target_link_libraries(vorna_widgets PUBLIC vorna_widgets)\n",
         "src/widgets/CMakeLists.txt:3: vorna_widgets links vorna_widgets: vorna_widgets ranks below "
         "vorna_widgets and may not link it"},
        {"app/CMakeLists.txt", "target_link_libraries(vorna_windows PUBLIC vorna_app)\n",
         "src/app/CMakeLists.txt:4: vorna_windows links vorna_app: vorna_windows ranks below vorna_app and "
         "may not link it"},
        {"core/CMakeLists.txt", "target_link_libraries(vorna_model PUBLIC Qt6::Widgets)\n",
         "src/core/CMakeLists.txt:6: vorna_model links Qt6::Widgets: the model never reaches Qt Widgets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Added);
        fs::remove_all(root_);
        WriteTree(c.List, c.Added);
        const LibraryCheck check = CheckFolderLibraries(root_);
        ASSERT_EQ(check.Failures.size(), 1u) << (check.Failures.empty() ? "" : check.Failures.front());
        EXPECT_EQ(check.Failures[0], c.Failure);
    }
}

// A tree with its CMake lists, for the libraries of the files: a model folder, an editor folder
// with model files and a window, the widgets and the platform.
class IncludeLibraryTree : public LibraryTree {
  protected:
    void WriteSources() {
        WriteTree();
        Write("platform/CMakeLists.txt", "target_sources(vorna_platform PRIVATE codec.cpp)\n");
        Write("platform/codec.h", "#pragma once\n#include <QImage>\n");
        Write("platform/codec.cpp", "#include \"platform/codec.h\"\n");
        Write("core/alerts.h", "#pragma once\n#include <QString>\n");
        Write("core/alerts.cpp", "#include \"core/alerts.h\"\n#include \"platform/codec.h\"\n");
        Write("core/twips.h", "#pragma once\n");
        Write("room/CMakeLists.txt", "target_sources(vorna_model PRIVATE doors.cpp)\n");
        Write("room/doors.h", "#pragma once\n#include \"core/twips.h\"\n");
        Write("room/doors.cpp",
              "#include \"room/doors.h\"\n#include <QPainter>\n#include \"core/alerts.h\"\n");
        Write("widgets/form_kit.h", "#pragma once\n#include <QWidget>\n#include \"room/doors.h\"\n");
        Write("widgets/form_kit.cpp", "#include \"widgets/form_kit.h\"\n#include <QtWidgets/QDialog>\n");
        Write("graphics/CMakeLists.txt", "target_sources(vorna_model PRIVATE tile_files.cpp)\n"
                                         "target_sources(vorna_windows PRIVATE TilesetPaletteMenu.cpp)\n");
        Write("graphics/tile_files.h", "#pragma once\n#include \"core/alerts.h\"\n");
        // A header of no .cpp that reaches only the model, and one that reaches a window.
        Write("graphics/tileset_editor_host.h", "#pragma once\n#include \"graphics/tile_files.h\"\n");
        Write("graphics/palette_menu_link.h", "#pragma once\n#include \"graphics/TilesetPaletteMenu.h\"\n");
        Write("graphics/tile_files.cpp", "#include \"graphics/tile_files.h\"\n"
                                         "#include \"graphics/tileset_editor_host.h\"\n");
        Write("graphics/TilesetPaletteMenu.h",
              "#pragma once\n#include <QMenu>\n#include \"widgets/form_kit.h\"\n");
        Write("graphics/TilesetPaletteMenu.cpp", "#include \"graphics/TilesetPaletteMenu.h\"\n"
                                                 "#include \"graphics/palette_menu_link.h\"\n"
                                                 "#include \"graphics/tileset_editor_host.h\"\n");
    }

    static const std::set<std::string>& WidgetsHeaders() {
        static const std::set<std::string> headers = QtWidgetsHeaders(VORNA_QT_INCLUDE_DIR);
        return headers;
    }
};

TEST_F(IncludeLibraryTree, QtWidgetsHeadersAreReadFromTheInstalledModule) {
    const std::set<std::string>& headers = IncludeLibraryTree::WidgetsHeaders();
    for (const char* name : {"QWidget", "QDialog", "QApplication", "QMenu", "qwidget.h", "QtWidgets"})
        EXPECT_TRUE(headers.count(name)) << name;
    // Classes of Qt GUI and Qt Core, some of which the widgets module still names.
    for (const char* name : {"QAction", "qaction.h", "QImage", "QString", "QPainter"})
        EXPECT_FALSE(headers.count(name)) << name;
}

TEST_F(IncludeLibraryTree, EachFileIncludesHeadersOfItsLibraryOrALowerOne) {
    WriteSources();
    const IncludeCheck check = CheckIncludeLibraries(root_, WidgetsHeaders());
    EXPECT_EQ(check.FilesRead, 15);
    EXPECT_EQ(check.IncludesRead, 20);
    EXPECT_TRUE(check.Failures.empty()) << check.Failures.front();
}

// Each include of a header from a higher library, and each include of Qt Widgets in the platform
// or the model, fails with the file, the line and the rule it breaks, where the folder ranks and
// the folders' libraries see nothing wrong.
TEST_F(IncludeLibraryTree, AnIncludeFromAHigherLibraryOrOfQtWidgetsInTheModelFails) {
    struct Case {
        const char* File;
        const char* Added; // the line added at the end of `File`
        const char* Failure;
    };
    const Case cases[] = {
        {"room/doors.cpp", "#include <QtWidgets/QWidget>",
         "src/room/doors.cpp:4: includes QtWidgets/QWidget: a file of vorna_model never includes Qt Widgets"},
        {"room/doors.cpp", "#include <QWidget>",
         "src/room/doors.cpp:4: includes QWidget: a file of vorna_model never includes Qt Widgets"},
        {"room/doors.h", "#include <QDialog>",
         "src/room/doors.h:3: includes QDialog: a file of vorna_model never includes Qt Widgets"},
        {"core/twips.h", "#include <QtWidgets>",
         "src/core/twips.h:2: includes QtWidgets: a file of vorna_model never includes Qt Widgets"},
        {"platform/codec.cpp", "#include <qwidget.h>",
         "src/platform/codec.cpp:2: includes qwidget.h: a file of vorna_platform never includes Qt Widgets"},
        {"graphics/tile_files.cpp", "#include <QMenu>",
         "src/graphics/tile_files.cpp:3: includes QMenu: a file of vorna_model never includes Qt Widgets"},
        {"graphics/tile_files.cpp", "#include \"graphics/TilesetPaletteMenu.h\"",
         "src/graphics/tile_files.cpp:3: includes graphics/TilesetPaletteMenu.h: a file of vorna_model may "
         "not include a header of vorna_windows"},
        {"graphics/tile_files.h", "#include \"graphics/TilesetPaletteMenu.h\"",
         "src/graphics/tile_files.h:3: includes graphics/TilesetPaletteMenu.h: a file of vorna_model may not "
         "include a header of vorna_windows"},
        {"graphics/tile_files.cpp", "#include \"widgets/form_kit.h\"",
         "src/graphics/tile_files.cpp:3: includes widgets/form_kit.h: a file of vorna_model may not include "
         "a header of vorna_widgets"},
        {"graphics/tile_files.cpp", "#include \"graphics/palette_menu_link.h\"",
         "src/graphics/tile_files.cpp:3: includes graphics/palette_menu_link.h: a file of vorna_model may "
         "not "
         "include a header of vorna_windows, which its includes reach"},
        {"graphics/tileset_editor_host.h", "#include <QWidget>",
         "src/graphics/tile_files.cpp:2: includes graphics/tileset_editor_host.h: a file of vorna_model may "
         "not include a header of vorna_widgets, which its includes reach"},
        {"graphics/tile_cache.cpp", "#include \"graphics/tile_files.h\"",
         "src/graphics/tile_cache.cpp: goes into no library of the CMake lists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.File) + ": " + c.Added);
        fs::remove_all(root_);
        WriteSources();
        std::ofstream(root_ / c.File, std::ios::app) << c.Added << "\n";
        EXPECT_TRUE(CheckIncludeRanks(root_).Failures.empty());
        EXPECT_TRUE(CheckFolderLibraries(root_).Failures.empty());
        const IncludeCheck check = CheckIncludeLibraries(root_, WidgetsHeaders());
        ASSERT_EQ(check.Failures.size(), 1u) << (check.Failures.empty() ? "" : check.Failures.front());
        EXPECT_EQ(check.Failures[0], c.Failure);
    }
}

// A window header named beside a model file is the header the compiler reads, and its library is
// judged so: the model file may not include it.
TEST_F(IncludeLibraryTree, AWindowHeaderNamedBesideAModelFileIsTheOneJudged) {
    WriteSources();
    std::ofstream(root_ / "graphics/tile_files.cpp", std::ios::app) << "#include \"TilesetPaletteMenu.h\"\n";
    const IncludeCheck check = CheckIncludeLibraries(root_, WidgetsHeaders());
    ASSERT_EQ(check.Failures.size(), 1u) << (check.Failures.empty() ? "" : check.Failures.front());
    EXPECT_EQ(check.Failures[0], "src/graphics/tile_files.cpp:3: includes TilesetPaletteMenu.h: a file of "
                                 "vorna_model may not include a header of vorna_windows");
    EXPECT_EQ(CheckIncludeRanks(root_).Failures.size(), 1u);
}

// A host interface that names a window, by including its header (or any header above the model)
// or by declaring its class, fails with the line and the rule; what the model defines it may name.
TEST_F(IncludeLibraryTree, AHostInterfaceThatNamesAWindowFails) {
    struct Case {
        const char* Added; // the line added at the end of graphics/tileset_editor_host.h
        const char* Failure;
    };
    const std::string at = "src/graphics/tileset_editor_host.h:3: ";
    const std::string rule = ": a host hands over answers and commands, never a window";
    const Case cases[] = {
        {"", ""},
        {"class TileSheet;", ""},
        {"struct TilesetPaletteMenuChoice;", ""},
        {"class TilesetPaletteMenu;", "declares TilesetPaletteMenu of src/graphics/TilesetPaletteMenu.h"},
        {"struct TilesetPaletteMenu;", "declares TilesetPaletteMenu of src/graphics/TilesetPaletteMenu.h"},
        {"#include \"graphics/TilesetPaletteMenu.h\"",
         "includes graphics/TilesetPaletteMenu.h, a header of vorna_windows"},
        {"#include \"graphics/palette_menu_link.h\"",
         "includes graphics/palette_menu_link.h, a header of vorna_windows"},
        {"#include \"widgets/form_kit.h\"", "includes widgets/form_kit.h, a header of vorna_widgets"},
        {"#include <QWidget>", "includes QWidget of Qt Widgets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Added);
        fs::remove_all(root_);
        WriteSources();
        std::ofstream(root_ / "graphics/TilesetPaletteMenu.h", std::ios::app)
            << "class TilesetPaletteMenu : public QMenu {\n};\n";
        std::ofstream(root_ / "graphics/tileset_editor_host.h", std::ios::app) << c.Added << "\n";
        const HostCheck check = CheckHostInterfaces(root_, WidgetsHeaders());
        EXPECT_EQ(check.HostsRead, 1);
        EXPECT_EQ(check.WindowClassesKnown, 1);
        if (*c.Failure == '\0') {
            EXPECT_TRUE(check.Failures.empty()) << check.Failures.front();
            continue;
        }
        ASSERT_EQ(check.Failures.size(), 1u) << (check.Failures.empty() ? "" : check.Failures.front());
        EXPECT_EQ(check.Failures[0], at + c.Failure + rule);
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

namespace {

// Each folder of src/ goes into the library of its rank, and the libraries link down.
TEST(FolderLibraries, TheProgramsFoldersAndLibrariesKeepTheRanks) {
    const LibraryCheck check = CheckFolderLibraries(fs::path(VORNA_SOURCE_DIR) / "src");
    // The top CMakeLists.txt and each folder's were read, not an empty or wrong folder.
    EXPECT_GT(check.ListsRead, 10);
    EXPECT_GT(check.SourcesRead, 250);
    for (const std::string& failure : check.Failures)
        ADD_FAILURE() << failure;
}

} // namespace

namespace {

// Each file of src/ includes only headers of its own library or lower ones, and the model never
// includes Qt Widgets.
TEST(IncludeLibraries, TheProgramsFilesIncludeOnlyTheirLibraryAndLowerOnes) {
    const std::set<std::string> widgetsHeaders = QtWidgetsHeaders(VORNA_QT_INCLUDE_DIR);
    ASSERT_TRUE(widgetsHeaders.count("QWidget"));
    const IncludeCheck check = CheckIncludeLibraries(fs::path(VORNA_SOURCE_DIR) / "src", widgetsHeaders);
    // The whole tree was read, not an empty or wrong folder.
    EXPECT_GT(check.FilesRead, 300);
    EXPECT_GT(check.IncludesRead, 1000);
    for (const std::string& failure : check.Failures)
        ADD_FAILURE() << failure;
}

} // namespace

namespace {

// The editors' host interfaces hand over answers and commands, never a window.
TEST(HostInterfaces, TheProgramsHostsHandOverNoWindow) {
    const HostCheck check =
        CheckHostInterfaces(fs::path(VORNA_SOURCE_DIR) / "src", QtWidgetsHeaders(VORNA_QT_INCLUDE_DIR));
    // Every editor's host and every window's class were read, not an empty or wrong folder.
    EXPECT_GE(check.HostsRead, 6);
    EXPECT_GT(check.WindowClassesKnown, 30);
    for (const std::string& failure : check.Failures)
        ADD_FAILURE() << failure;
}

} // namespace
