// The program's questions that can write, shown in the real alert window and answered with the
// keys a user reaches for (Return, Escape, Space, sent as the window system sends them) or with a
// click on the button that writes: the window opens with the focus on its default button, never
// on its "Don't show this again" box; only the click writes, and the whole file says so. Also
// Save Room of a grown block on a program folder that holds mdb.txt alone: a listed room's level
// data past the block's end refuses the save, naming the room; bytes no listed room claims are
// asked about, naming the missing level_entries.txt by its full paths.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/data_table_paths.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/menu_clicks.h"
#include "special/TextEditor1.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/system_input.h"
#include "widgets/MsgboxForm.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRoomTilemapTooLarge = 1;
constexpr int kRoomMDBPage = 1;
constexpr int kEnemyBar = 1;
constexpr int kLevelEditorItem = 0;

// How the question is answered: a key, or a click on the button that writes (Yes, or OK).
enum class Answer { Return, Escape, Space, ClickWrite };

const char* AnswerName(Answer answer) {
    switch (answer) {
    case Answer::Return:
        return "Return";
    case Answer::Escape:
        return "Escape";
    case Answer::Space:
        return "Space";
    case Answer::ClickWrite:
        return "click on Yes/OK";
    }
    return "";
}

QPushButton* Indexed(const std::vector<QPushButton*>& buttons, int index) {
    for (QPushButton* button : buttons)
        if (ControlIndex(*button) == index) return button;
    return nullptr;
}

// Shows every alert in the real alert window and answers it as `Answering` says, recording what
// was asked and where the focus stood as each opened.
struct KeyedAlerts : AlertPresenter {
    Answer Answering = Answer::Return;
    std::vector<AlertContent> Asked;
    std::vector<std::string> Focused; // per alert: the object name of the focused control
    std::vector<bool> FocusOnDefault; // per alert: the focus was on the window's default button
    std::vector<bool> Ticked;         // per alert: "Don't show this again" ticked after the answer

    AlertResponse Present(const AlertContent& content, bool offersIgnoreCheck) override {
        Asked.push_back(content);
        MsgboxForm form(content, offersIgnoreCheck, false);
        QTimer::singleShot(0, &form, [this, &form, content] {
            QWidget* focus = form.focusWidget();
            auto* button = qobject_cast<QPushButton*>(focus);
            Focused.push_back(focus ? focus->objectName().toStdString() : std::string());
            FocusOnDefault.push_back(button && button->isDefault() && button->isVisible());
            switch (Answering) {
            case Answer::Return:
                system_input::PressKey(form, Qt::Key_Return);
                break;
            case Answer::Escape:
                system_input::PressKey(form, Qt::Key_Escape);
                break;
            case Answer::Space:
                system_input::PressKey(form, Qt::Key_Space, Qt::NoModifier, " ");
                break;
            case Answer::ClickWrite: {
                QPushButton* write = content.Buttons == AlertButtons::OKCancel ? Indexed(form.cmdOKCancel, 1)
                                     : content.Buttons == AlertButtons::OKOnly
                                         ? form.cmdOKOnly
                                         : Indexed(form.cmdYesNoCancel, 1);
                EXPECT_TRUE(write && system_input::Click(*write)) << content.Caption;
                break;
            }
            }
            Ticked.push_back(form.IgnoreCheck->isChecked());
            if (form.isVisible()) {
                ADD_FAILURE() << AnswerName(Answering) << " did not answer " << content.Caption;
                form.done(QDialog::Rejected);
            }
        });
        form.exec();
        return form.Response();
    }
};

class WriteQuestionsTest : public SampleProgramTest {
  public:
    // The sample written (its tables as `tables` leaves them), the program started with the real
    // alert window answered as `answer`, and the sample opened through the menu.
    void Open(Answer answer, const std::function<void()>& tables = {}) {
        Prepare({}, "Sample.sfc");
        if (tables) tables();
        auto alerts = std::make_unique<KeyedAlerts>();
        keyed_ = alerts.get();
        keyed_->Answering = Answer::Return;
        Windows().SetAlertPresenter(std::move(alerts));
        alerts_ = nullptr;
        Start();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
        keyed_->Answering = answer;
    }
    // Every data table gone but a per-ROM mdb.txt listing `rooms`.
    void MdbAlone(const std::vector<int64_t>& rooms) {
        for (const char* table : {"mdb.txt", "level_entries.txt", "tileset_entries.txt", "special_gfx.txt",
                                  "palette_entries.txt"})
            fs::remove(folder_->FilePath(std::string("Data/") + table));
        const fs::path own = folder_->FilePath("Custom/Sample/Data/mdb.txt");
        fs::create_directories(own.parent_path());
        std::ofstream list(own, std::ios::binary);
        for (const int64_t room : rooms)
            list << HexPad(room, 5) << "\r\n";
    }
    void ChooseRoom(int64_t room) {
        if (State().Document.Room().Room.Choice.Room == room) return;
        ChooseListedRoom(room);
        State().Housekeeping.IgnoreNextClick = false;
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, room);
    }
    void SaveRoom() {
        State().Housekeeping.SaveGraceTicks = 0;
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                        Drive(Main()).Find<QAction>("mnuSaveRoom"));
    }
    // The tile of cell 0 (the wall) picked with the right button and painted with the left onto
    // up to `count` scattered cells that hold another tile: the block grows.
    void PaintWall(int count) {
        if (!Editor().isVisible())
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                            Drive(Main()).Find<QAction>("mnuWindows", kLevelEditorItem));
        ASSERT_TRUE(Editor().isVisible());
        QWidget& canvas = *Editor().RoomLevel;
        const LevelData& level = State().Document.Room().Room.Level;
        const int t = State().Geometry.TileSize;
        const int width = State().Geometry.RoomWidthTiles;
        const auto point = [&](int cell) {
            return QPoint(cell % width * t + t / 2, cell / width * t + t / 2);
        };
        ASSERT_TRUE(system_input::Click(canvas, point(0), Qt::RightButton));
        int painted = 0;
        for (int row = 2; row < 14 && painted < count; ++row)
            for (int column = 2 + row % 3; column < width - 2 && painted < count; column += 3) {
                const int cell = row * width + column;
                if (level.Layer1[static_cast<size_t>(cell)].Word == level.Layer1[0].Word) continue;
                ASSERT_TRUE(system_input::Click(canvas, point(cell)));
                ++painted;
            }
        ASSERT_EQ(painted, count);
    }
    void RaiseEnemyBar() {
        ASSERT_TRUE(system_input::Click(*Drive(Main()).Find<QRadioButton>("PageOption", kRoomMDBPage)));
        QScrollBar& bar = *Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", kEnemyBar);
        Drive(Main()).Find<QScrollArea>("PagesScroll")->ensureWidgetVisible(&bar, 0, 0);
        const int before = bar.value();
        ASSERT_TRUE(system_input::Click(bar, QPoint(bar.width() - 3, bar.height() / 2)));
        ASSERT_EQ(bar.value(), before + 1);
    }
    TextEditor1& IntroEditor() {
        ChooseFromMenus(
            Main(),
            {Drive(Main()).Find<QMenu>("mnuMainWindow"), Drive(Main()).Find<QMenu>("mnuSpecialEditors")},
            Drive(Main()).Find<QAction>("mnuTextEditor"));
        auto* editor = dynamic_cast<TextEditor1*>(Windows().OpenSpecialEditor("TextEditor1"));
        EXPECT_NE(editor, nullptr);
        return *editor;
    }
    // Types at the end of the intro text, key by key.
    void TypeIntroLine(TextEditor1& editor, const std::string& text) {
        ASSERT_TRUE(system_input::Click(*editor.TextDisplay));
        editor.TextDisplay->moveCursor(QTextCursor::End);
        system_input::PressKey(*editor.TextDisplay, Qt::Key_Return, Qt::NoModifier, "\r");
        for (const char c : text) {
            const auto key = c == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(Qt::Key_A + (c - 'A'));
            system_input::PressKey(*editor.TextDisplay, key, Qt::NoModifier, QString(QChar(c)));
        }
    }

    void SaveIntro() {
        auto* editor = dynamic_cast<TextEditor1*>(Windows().OpenSpecialEditor("TextEditor1"));
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(system_input::Click(*editor->SaveText));
    }

    KeyedAlerts* keyed_ = nullptr;
};

struct QuestionRow {
    const char* Name;
    const char* Caption; // of the question that may write
    std::function<void()> Tables = {};
    std::function<void(WriteQuestionsTest&)> Edit; // the edit whose save asks
    std::function<void(WriteQuestionsTest&)> Save;
};

// One row per kind of question: the numbered "save anyway" alert of a grown level block (with
// its "Don't show this again" box), the program's own growth question of Save Room (Yes, No,
// Cancel) and a special editor's longer-data question (Yes, No).
TEST_F(WriteQuestionsTest, OnlyAClickOnYesOrOKWritesAndTheFocusOpensOnTheDefaultButton) {
    const std::vector<QuestionRow> rows = {
        {.Name = "Room Tilemap Too Large",
         .Caption = " Room Tilemap Too Large",
         .Tables = [this] { MdbAlone({kSampleRoom1x1Pc}); },
         .Edit = [](WriteQuestionsTest& t) { t.PaintWall(27); },
         .Save = [](WriteQuestionsTest& t) { t.SaveRoom(); }},
        {.Name = "a list that grows",
         .Caption = " Enemy Population Grows",
         .Edit =
             [](WriteQuestionsTest& t) {
                 t.ChooseRoom(kSampleRoom1x1Pc);
                 t.PaintWall(1);
                 t.RaiseEnemyBar();
             },
         .Save = [](WriteQuestionsTest& t) { t.SaveRoom(); }},
        {.Name = "the intro text's longer data",
         .Caption = " Longer Data",
         .Edit = [](WriteQuestionsTest& t) { t.TypeIntroLine(t.IntroEditor(), "MORE TEXT"); },
         .Save = [](WriteQuestionsTest& t) { t.SaveIntro(); }},
    };
    for (const QuestionRow& row : rows) {
        for (const Answer answer : {Answer::Return, Answer::Escape, Answer::Space, Answer::ClickWrite}) {
            SCOPED_TRACE(std::string(row.Name) + ", " + AnswerName(answer));
            Open(answer, row.Tables);
            row.Edit(*this);
            const std::vector<uint8_t> before = ReadFile(romPath_);
            keyed_->Asked.clear();
            keyed_->Focused.clear();
            keyed_->FocusOnDefault.clear();
            keyed_->Ticked.clear();
            row.Save(*this);

            ASSERT_FALSE(keyed_->Asked.empty()) << "nothing was asked";
            EXPECT_EQ(keyed_->Asked[0].Caption, row.Caption);
            EXPECT_TRUE(keyed_->FocusOnDefault[0]) << "the focus was on " << keyed_->Focused[0];
            EXPECT_NE(keyed_->Focused[0], "IgnoreCheck");
            EXPECT_FALSE(keyed_->Ticked[0]) << "\"Don't show this again\" was ticked";
            EXPECT_EQ(State().Alerts.AlertSuppressMask, 0);
            if (answer == Answer::ClickWrite)
                EXPECT_NE(ReadFile(romPath_), before) << "the click wrote nothing";
            else
                EXPECT_EQ(ReadFile(romPath_), before) << "the key wrote";
            TearDown();
        }
    }
}

// mdb.txt alone: the block of the 1x1 room grows into bytes no listed room claims; the question
// says the space is unknown because level_entries.txt is missing, naming where it is looked for.
TEST_F(WriteQuestionsTest, WithMdbAloneAGrownBlockIsAskedAboutNamingTheMissingTable) {
    Open(Answer::Escape, [this] { MdbAlone({kSampleRoom1x1Pc}); });
    PaintWall(27);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    keyed_->Asked.clear();
    SaveRoom();
    ASSERT_EQ(keyed_->Asked.size(), 1u);
    const AlertContent& asked = keyed_->Asked[0];
    EXPECT_EQ(asked.Index, kRoomTilemapTooLarge);
    EXPECT_EQ(asked.Buttons, AlertButtons::OKCancel);
    const TableFolderPaths folders = DataTableFolders("Sample");
    for (const std::string& path :
         {folders.Default + "level_entries.txt", folders.Custom + "level_entries.txt"})
        EXPECT_NE(asked.Line1.find(path), std::string::npos) << asked.Line1;
    EXPECT_NE(asked.Line1.find("level_entries.txt is missing"), std::string::npos) << asked.Line1;
    EXPECT_NE(asked.Line1.find("No listed room's level data begins"), std::string::npos) << asked.Line1;
    EXPECT_EQ(ReadFile(romPath_), before);
}

// mdb.txt alone, listing the tight room and the layer-2 room whose level data follows the tight
// room's block: the grown block is refused unasked, naming that room; nothing is written.
TEST_F(WriteQuestionsTest, WithMdbAloneAGrownBlockOverAListedRoomsLevelDataIsRefusedNamingIt) {
    Open(Answer::Return, [this] { MdbAlone({kSampleTightRoomPc, kSampleLayer2RoomPc}); });
    ChooseRoom(kSampleTightRoomPc);
    PaintWall(7);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    keyed_->Asked.clear();
    SaveRoom();
    EXPECT_EQ(ReadFile(romPath_), before);
    for (const AlertContent& asked : keyed_->Asked)
        EXPECT_NE(asked.Index, kRoomTilemapTooLarge) << "the save anyway question was asked";
    const std::vector<std::string>& log = State().Log.Lines();
    const std::string room = "the level data of room " + HexPad(kSampleLayer2RoomPc, 5);
    EXPECT_TRUE(std::ranges::any_of(log, [&](const std::string& line) {
        return line.find(room) != std::string::npos && line.find("Not Saved") != std::string::npos;
    })) << (log.empty() ? std::string() : log.back());
}

} // namespace
