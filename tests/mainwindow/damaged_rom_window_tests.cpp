// Damaged images through the real main window: a save with no edit writes nothing it did not
// read. Each image of the table carries one fault (a level-data pointer into another block, a
// width or height a one-digit box cannot show, a tileset past the list, a PLM list ended by
// $FFFF, an empty enemy list with a "Clear Room" count, an unknown intro start, credits that
// repeat a line $7FFF times), and the faults one at a time: the question before a mended block
// is overwritten, the boxes that keep what they cannot show until the user types, the list ends
// kept until the list is edited, and the intro start written only when a box is clicked.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>

#include "app/start_routine.h"
#include "core/hex_address.h"
#include "core/settings_files.h"
#include "document/AppState.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "objects/SpeciesForm.h"
#include "objects/enemy_gfx_set.h"
#include "platform/codec.h"
#include "room/level_data_save.h"
#include "room/room_header.h"
#include "room/room_state_record.h"
#include "room/state_pointer_save.h"
#include "shown_box_input.h"
#include "special/CreditsEditor.h"
#include "special/TextEditor1.h"
#include "special/credits.h"
#include "special/intro_text.h"
#include "support/file_size_limit.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/same_bytes.h"
#include "support/sample_rom_damage.h"
#include "support/sample_rom_intro_graphics.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/scripted_messages.h"
#include "support/typing.h"
#include <QMenu>

namespace {

constexpr int kTooLarge = 1, kRoomDimensions = 2, kBadRomSize = 3, kCorruptRoomHeader = 5,
              kInvalidPointers = 12, kSaveRoomChanges = 9, kDimensionsChanged = 24;
constexpr size_t kTilesetInRecord = 3;
constexpr int kTilesetEditorItem = 4;
// The pointer boxes whose data "Save Room Pointers" moves (the others have no move box).
constexpr size_t kMovableBoxes[] = {0, 1, 2, 5, 7, 8, 9, 10};

class DamagedRomTest : public SampleProgramTest {
  protected:
    void OpenDamaged(SampleDamage damage, const std::function<void(SampleRom&)>& more = {}) {
        Prepare({}, "Sample.sfc", [damage, more](SampleRom& rom) {
            AddSampleDamage(rom, damage);
            if (more) more(rom);
        });
        Start();
        alerts_->Buttons[kBadRomSize] = AlertButton::No; // a cut image has no copier header
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
        // The click that closed the file dialog is long gone (the tick is stopped in tests).
        State().Housekeeping.IgnoreNextClick = false;
        // Leaving a room whose save was refused: its edits are dropped.
        alerts_->Buttons[kSaveRoomChanges] = AlertButton::No;
        alerts_->Buttons[kDimensionsChanged] = AlertButton::No;
        alerts_->Asked.clear();
        alerts_->Texts.clear();
    }
    // Moves a list to `index` with the arrow keys, as the user does: every room or state passed
    // on the way loads.
    template <typename List> static void StepTo(List& list, int index, const std::function<int()>& current) {
        list.setFocus();
        for (int step = 0; step < list.count() && current() != index; ++step)
            QTest::keyClick(&list, current() < index ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(current(), index);
    }
    void ChooseRoom(int index) {
        QComboBox& list = *Drive(Main()).Find<QComboBox>("MDBCombo");
        StepTo(list, index, [&list] { return list.currentIndex(); });
    }
    void ChooseState(int row) {
        QListWidget& list = *Drive(Main()).Find<QListWidget>("TestCodeList1");
        StepTo(list, row, [&list] { return list.currentRow(); });
    }
    void ChooseRoomAt(int64_t pc) {
        const int row = Drive(Main())
                            .Find<QComboBox>("MDBCombo")
                            ->findText(QString::fromStdString(HexPad(pc, 5)), Qt::MatchStartsWith);
        ASSERT_GE(row, 0);
        ChooseRoom(row);
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, pc);
    }
    void ChooseDamagedRoom() { ChooseRoomAt(kSampleDamagedRoomPc); }
    std::string Where() const {
        return Drive(*main_).Find<QComboBox>("MDBCombo")->currentText().toStdString() + " / " +
               Drive(*main_).Find<QLineEdit>("NewStateText1")->text().toStdString();
    }
    size_t Header() const { return static_cast<size_t>(program_->State.Rom.RomBase - 1); }
    int64_t LevelBlockPc() {
        return SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
    }
    // The compressed extent of the block at pc in the image of `file`.
    ByteRange BlockIn(const std::vector<uint8_t>& file, int64_t pc) const {
        std::vector<uint8_t> scratch(kCodecMaxSize);
        const DecompressResult block =
            DecompressBlock(std::span<const uint8_t>(file).subspan(Header()), static_cast<size_t>(pc),
                            scratch.data(), scratch.size());
        return {pc, block.size > 0 ? static_cast<int64_t>(block.end) : pc};
    }
    void SaveRoom() {
        State().Housekeeping.SaveGraceTicks = 0;
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                        Drive(Main()).Find<QAction>("mnuSaveRoom"));
    }
    void SaveHeader() {
        QTest::mouseClick(Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck"), Qt::LeftButton);
    }
    void SavePointers() {
        QTest::mouseClick(Drive(Main()).Find<QPushButton>("CmdSavePointersCheck"), Qt::LeftButton);
    }
    // The move boxes as designed: every box with one moves its data (onto itself when unedited).
    void CheckMoveBoxes() {
        for (size_t i : kMovableBoxes)
            if (!Drive(Main()).Find<QCheckBox>("OverwritePointer", i)->isChecked())
                QTest::mouseClick(Drive(Main()).Find<QCheckBox>("OverwritePointer", i), Qt::LeftButton);
        alerts_->Buttons[kInvalidPointers] = AlertButton::OK;
    }
    std::string EntriesText() const {
        const std::vector<uint8_t> bytes = ReadFile(program_->State.Tables.Paths.LevelEntriesPath);
        return std::string(bytes.begin(), bytes.end());
    }
    TilesetEditor& OpenTilesetEditor() {
        Drive(Main()).Find<QAction>("mnuWindows", kTilesetEditorItem)->trigger();
        return Windows().TilesetEditorWindow();
    }
    // Clicks the special editor's item in the menus; null when no such editor opened.
    template <typename Editor> Editor* OpenSpecialEditor(QAction* item, const char* name) {
        ChooseFromMenus(
            Main(),
            {Drive(Main()).Find<QMenu>("mnuMainWindow"), Drive(Main()).Find<QMenu>("mnuSpecialEditors")},
            item);
        auto* editor = dynamic_cast<Editor*>(Windows().OpenSpecialEditor(name));
        // No save without an edit may ask to make a block longer.
        if (editor)
            editor->AskLongerData = [name](const std::string& question) {
                ADD_FAILURE() << name << " asked: " << question;
                return false;
            };
        return editor;
    }
    TextEditor1* OpenIntroEditor() {
        return OpenSpecialEditor<TextEditor1>(Drive(Main()).Find<QAction>("mnuTextEditor"), "TextEditor1");
    }
    // Paints the tile of the room's top-left cell (the border) over the given cells of the level
    // editor, picking it with the right button and painting with the left.
    void PaintBorderTileOver(const std::vector<QPoint>& cells) {
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0));
        const int t = State().Geometry.TileSize;
        const auto at = [t](QPoint cell) { return QPoint(cell.x() * t + t / 2, cell.y() * t + t / 2); };
        ClickWith(Editor().RoomLevel, at({0, 0}), Qt::RightButton);
        for (const QPoint cell : cells)
            ClickWith(Editor().RoomLevel, at(cell), Qt::LeftButton);
        ASSERT_TRUE(RoomHoldsEdits(State()));
    }
    static void CloseEditor(QWidget* editor) {
        QPointer<QWidget> gone = editor;
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(gone.isNull());
    }
    // Opens the enemy editor with a right-click on the open room's first enemy marker in the
    // level editor and runs `act` on it while it is shown; the editor is closed after.
    void InEnemyEditor(const std::function<void(SpeciesForm&)>& act) {
        ASSERT_FALSE(State().Document.Room().Enemies.Entries.empty());
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0));
        QLabel& marker = *Editor().EnemyBox[0];
        ASSERT_TRUE(marker.isVisible());
        bool acted = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&acted, &act] {
            auto* form = qobject_cast<SpeciesForm*>(QApplication::activeModalWidget());
            if (!form || acted) return;
            acted = true;
            act(*form);
            if (form->isVisible()) form->reject();
        });
        poll.start(10);
        const QPointF centre(marker.width() / 2.0, marker.height() / 2.0);
        for (const QEvent::Type type :
             {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton;
            QMouseEvent event(type, centre, marker.mapToGlobal(centre), button,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&marker, &event);
        }
        poll.stop();
        ASSERT_TRUE(acted);
    }
};

class DamagedRomTable : public DamagedRomTest, public testing::WithParamInterface<SampleDamage> {};

// Save Room, Save Room Pointers (moving every box onto itself), Save Room again and Save Room
// Header in every room and state, the tileset editor's Save Palette and Save Tileset Pointers,
// Save Intro Data and the credits' Save, all clicked with no edit: only the level blocks of rooms
// whose load did not have to mend them may change, and level_entries.txt stays as it was.
TEST_P(DamagedRomTable, SavesWithoutAnEditWriteNothingTheyDidNotRead) {
    const SampleDamage damage = GetParam();
    OpenDamaged(damage);
    CheckMoveBoxes();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const std::string entries = EntriesText();
    std::vector<ByteRange> rewritable;
    bool mendedSeen = false;
    for (int room = 0; room < Drive(Main()).Find<QComboBox>("MDBCombo")->count(); ++room) {
        ChooseRoom(room);
        for (int row = 0; row < Drive(Main()).Find<QListWidget>("TestCodeList1")->count(); ++row) {
            ChooseState(row);
            if (!State().Document.Room().HasRoom) continue;
            const OpenRoom& open = State().Document.Room();
            if (open.MendedLevelBlock)
                mendedSeen = true;
            else if (!open.LevelDataSaveBlocked)
                rewritable.push_back(BlockIn(before, LevelBlockPc()));
            SaveRoom();
            SavePointers();
            SaveRoom();
            SaveHeader();
            EXPECT_EQ(alerts_->Count(kRoomDimensions), 0) << Where();
            EXPECT_EQ(alerts_->Count(kTooLarge), 0) << Where();
        }
    }
    // The damaged room's tileset in the tileset editor.
    ChooseDamagedRoom();
    TilesetEditor& tilesets = OpenTilesetEditor();
    QTest::mouseClick(tilesets.SavePalette, Qt::LeftButton);
    QTest::mouseClick(tilesets.SavePointers, Qt::LeftButton);
    TextEditor1* intro = OpenIntroEditor();
    ASSERT_NE(intro, nullptr);
    QTest::mouseClick(intro->SaveText, Qt::LeftButton);
    CloseEditor(intro);
    auto* credits =
        OpenSpecialEditor<CreditsEditor>(Drive(Main()).Find<QAction>("mnuCreditsEditor"), "CreditsEditor");
    ASSERT_NE(credits, nullptr);
    const bool stopped = credits->windowTitle().contains(QString::number(kCreditsMaxLines) + " lines");
    EXPECT_EQ(stopped, damage == SampleDamage::CreditsRepeatFlood) << credits->windowTitle().toStdString();
    QTest::mouseClick(credits->SaveCredits[1], Qt::LeftButton);
    CloseEditor(credits);

    // A block that a pointer leads into from elsewhere, or that the room's size cut short, is
    // overwritten only after question 102 (which the close box answers).
    const bool asked =
        damage == SampleDamage::LevelIntoIntroFont || damage == SampleDamage::LevelIntoTilesetBlock ||
        damage == SampleDamage::LevelIntoOtherRoom || damage == SampleDamage::NarrowRoom ||
        damage == SampleDamage::BigRoomSizeWordZero || damage == SampleDamage::BigRoomSizeWordHalf ||
        damage == SampleDamage::SizeWordAboveData || damage == SampleDamage::GrownWidth ||
        damage == SampleDamage::LevelOntoUnusedBlock;
    EXPECT_EQ(mendedSeen, asked);
    EXPECT_EQ(alerts_->Count(kMendedLevelBlockQuestion) > 0, asked);
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), rewritable, Header()));
    EXPECT_EQ(EntriesText(), entries);
}

// What an unedited save of a damaged image asks, for the damages whose load mends a room (or a
// set) it shows: the room, the question and a part of its first line.
struct MendedCase {
    int64_t Room = kSampleDamagedRoomPc;
    int Question = kMendedLevelBlockQuestion;
    std::string Says;
};

std::optional<MendedCase> MendedCaseOf(SampleDamage damage) {
    switch (damage) {
    case SampleDamage::LevelIntoIntroFont:
    case SampleDamage::LevelIntoTilesetBlock:
        return MendedCase{.Says = "level_entries.txt does not list it"};
    case SampleDamage::LevelIntoOtherRoom:
        return MendedCase{.Says = "another state's level-data pointer names it"};
    case SampleDamage::NarrowRoom:
        return MendedCase{.Says = "it holds 512 cells, more than this room's 256"};
    case SampleDamage::BigRoomSizeWordZero:
        return MendedCase{.Room = kSampleBigRoomPc, .Says = "size word gives 0 cells, but its bytes hold"};
    case SampleDamage::BigRoomSizeWordHalf:
        return MendedCase{.Room = kSampleBigRoomPc, .Says = "size word gives 6400 cells, but its bytes hold"};
    case SampleDamage::SizeWordAboveData:
        return MendedCase{.Says = "size word promises 32640 cells"};
    case SampleDamage::GrownWidth:
        return MendedCase{.Says = "it holds 512 cells, not this room's 12800"};
    case SampleDamage::LevelOntoUnusedBlock:
        return MendedCase{.Says = "it holds 256 cells, not this room's 512"};
    case SampleDamage::LongGfxSet:
        return MendedCase{.Question = -1, .Says = "holds 5 entries, more than the 4 this editor holds"};
    default:
        return std::nullopt;
    }
}

// An unedited save of what the load of a damaged image had to mend asks first: No (or Cancel)
// leaves the file byte-identical, Yes writes the room's level block (or the graphics set) and
// nothing else. A damage whose load mends nothing the save writes asks no question.
TEST_P(DamagedRomTable, AnUneditedSaveOfWhatTheLoadMendedAsksFirst) {
    const SampleDamage damage = GetParam();
    const std::optional<MendedCase> mended = MendedCaseOf(damage);
    if (!mended) {
        OpenDamaged(damage);
        ChooseDamagedRoom();
        const std::vector<uint8_t> before = ReadFile(romPath_);
        SaveRoom();
        EXPECT_EQ(alerts_->Count(kMendedLevelBlockQuestion), 0);
        EXPECT_EQ(alerts_->Count(kRoomChangedInRomQuestion), 0);
        EXPECT_EQ(ReadFile(romPath_), before) << "an unedited save wrote";
        if (damage == SampleDamage::CutImage) {
            // An edit of a part the image no longer reaches (one enemy more, by the count bar's
            // arrow) is refused with that reason, never offered to be written over, and nothing is
            // written.
            QScrollBar& bar = *Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 1);
            RevealOnItsPage(Main(), bar);
            ASSERT_TRUE(system_input::Click(bar, QPoint(bar.width() - 3, bar.height() / 2)));
            alerts_->Buttons[kListGrowthQuestion] = AlertButton::Yes;
            SaveRoom();
            EXPECT_EQ(alerts_->Count(kRoomChangedInRomQuestion), 0);
            const auto& lines = State().Log.Lines();
            EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& line) {
                return line.find("lies past the end of the image") != std::string::npos;
            })) << "no line says why the save was refused";
            EXPECT_EQ(ReadFile(romPath_), before);
            EXPECT_TRUE(RoomHoldsEdits(State()));
        }
        return;
    }
    for (const AlertButton answer : {AlertButton::No, AlertButton::Cancel, AlertButton::Yes}) {
        SCOPED_TRACE(answer == AlertButton::Yes ? "Yes" : answer == AlertButton::No ? "No" : "Cancel");
        OpenDamaged(damage);
        if (State().Document.Room().Room.Choice.Room != mended->Room) ChooseRoomAt(mended->Room);
        const std::vector<uint8_t> before = ReadFile(romPath_);
        std::vector<std::string> asked;
        std::vector<ByteRange> written;
        if (mended->Question < 0) {
            // The enemy editor's Save, with no edit, of a set longer than the editor holds.
            const int64_t set = SnesToPc(State().Document.Room().Room.StatePointerValues.EnemyGFXPointer,
                                         kEnemyGfxBank, false);
            written.push_back({set, set + 4 * kSampleLongGfxSetEntries + 2});
            InEnemyEditor([&](SpeciesForm& form) {
                form.ConfirmGrownSet = [&](const std::string& message) {
                    asked.push_back(message);
                    return answer == AlertButton::Yes;
                };
                form.ShowNotSaved = [](const std::string&) {};
                QTest::mouseClick(form.cmdSaveEnemy, Qt::LeftButton);
            });
        } else {
            const int64_t block = LevelBlockPc();
            alerts_->Buttons[mended->Question] = answer;
            alerts_->Buttons[kTooLarge] = AlertButton::OK;
            SaveRoom();
            for (size_t i = 0; i < alerts_->Asked.size(); ++i)
                if (alerts_->Asked[i] == mended->Question) asked.push_back(alerts_->Texts[i]);
            if (mended->Question == kMendedLevelBlockQuestion) {
                const std::vector<uint8_t> after = ReadFile(romPath_);
                written.push_back({block, std::max(BlockIn(before, block).End, BlockIn(after, block).End)});
            }
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find(mended->Says), std::string::npos) << asked[0];
        EXPECT_EQ(asked[0].find("something else changed"), std::string::npos) << asked[0];
        const std::vector<uint8_t> after = ReadFile(romPath_);
        if (answer == AlertButton::Yes && mended->Question == kMendedLevelBlockQuestion) {
            EXPECT_TRUE(SameBytesOutside(before, after, written, Header()));
            EXPECT_TRUE(SavedLevel() == State().Document.Room().Room.Level);
            EXPECT_EQ(State().Document.Room().MendedLevelBlock, std::nullopt);
        } else if (answer == AlertButton::Yes && mended->Question < 0) {
            EXPECT_TRUE(SameBytesOutside(before, after, written, Header()));
            EXPECT_NE(after, before);
        } else {
            EXPECT_TRUE(SameBytesOutside(before, after, {}, Header()));
        }
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, DamagedRomTable,
    testing::Values(SampleDamage::LevelIntoIntroFont, SampleDamage::LevelIntoTilesetBlock,
                    SampleDamage::WideRoom, SampleDamage::TallRoom, SampleDamage::TilesetPastList,
                    SampleDamage::PLMListStop, SampleDamage::EmptyEnemyList, SampleDamage::UnknownIntroStart,
                    SampleDamage::CreditsRepeatFlood, SampleDamage::HugeRoom,
                    SampleDamage::LevelIntoOtherRoom, SampleDamage::UnreadablePalette,
                    SampleDamage::CreBankMirror, SampleDamage::CreditsWithoutEnd,
                    SampleDamage::GfxSetWithoutEnd, SampleDamage::TightRoomNoHeight,
                    SampleDamage::Layer2RoomNoHeight, SampleDamage::NarrowRoom,
                    SampleDamage::BigRoomSizeWordZero, SampleDamage::BigRoomSizeWordHalf,
                    SampleDamage::SizeWordAboveData, SampleDamage::GrownWidth,
                    SampleDamage::LevelOntoUnusedBlock, SampleDamage::LongGfxSet, SampleDamage::CutImage),
    [](const testing::TestParamInfo<SampleDamage>& info) { return SampleDamageName(info.param); });

// A level-data pointer into the intro font: the load mends the block and says so; Save Room
// asks before it overwrites the font, naming its range. No keeps the font and saves the rest of
// the room; Yes writes the room there.
TEST_F(DamagedRomTest, ABlockTheLoadMendedIsOverwrittenOnlyWhenTheUserSaysSo) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        OpenDamaged(SampleDamage::LevelIntoIntroFont);
        ChooseDamagedRoom();
        ASSERT_EQ(State().Document.Room().MendedLevelBlock, std::optional<int64_t>(kSampleIntroFontPc));
        const std::vector<uint8_t> before = ReadFile(romPath_);
        const ByteRange font = BlockIn(before, kSampleIntroFontPc);
        ASSERT_GT(font.End, font.Start);

        alerts_->Buttons[kMendedLevelBlockQuestion] = yes ? AlertButton::Yes : AlertButton::No;
        alerts_->Buttons[kTooLarge] = AlertButton::OK; // the room compresses worse than the font
        SaveRoom();
        ASSERT_FALSE(alerts_->Asked.empty());
        EXPECT_EQ(alerts_->Asked[0], kMendedLevelBlockQuestion);
        const std::string range = "$" + HexPad(font.Start, 6) + "-$" + HexPad(font.End - 1, 6);
        EXPECT_NE(alerts_->Texts[0].find(range), std::string::npos) << alerts_->Texts[0];
        const std::vector<uint8_t> after = ReadFile(romPath_);
        if (yes) {
            EXPECT_FALSE(RoomHoldsEdits(State()));
            EXPECT_EQ(State().Document.Room().MendedLevelBlock, std::nullopt);
            EXPECT_TRUE(SavedLevel() == State().Document.Room().Room.Level);
        } else {
            EXPECT_EQ(alerts_->Asked.size(), 1u);
            EXPECT_TRUE(SameBytesOutside(before, after, {}, Header()));
            EXPECT_TRUE(Editor().windowTitle().contains("Level Data Not Saved"))
                << Editor().windowTitle().toStdString();
        }
        TearDown();
    }
}

// A room of $E3 x $D6 screens (the header save takes at most 50): it loads as damaged, the view
// has no canvas at all instead of one of gigabytes, and every command that redraws the room goes
// on without one; the level data is not saved.
TEST_F(DamagedRomTest, ARoomLargerThanAnyRoomLoadsWithoutACanvas) {
    OpenDamaged(SampleDamage::HugeRoom);
    ChooseDamagedRoom();
    ASSERT_EQ(State().Document.Room().Room.RoomHeader.Width, kSampleHugeWidth);
    EXPECT_TRUE(State().Document.Room().LevelDataSaveBlocked);
    EXPECT_EQ(State().Geometry.RoomWidthTiles, 0);
    EXPECT_TRUE(State().LevelView.View.RoomLevel.Empty());
    const std::vector<std::string>& log = State().Log.Lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("Room Not Shown") != std::string::npos;
    }));

    const std::vector<uint8_t> before = ReadFile(romPath_);
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                    Drive(Main()).Find<QAction>("mnuWindows", 0));
    for (QAction* size : Drive(Main()).FindAll<QAction>("mnuLevelTileSize"))
        if (!size->isSeparator()) size->trigger();
    for (QAction* layer : Drive(Main()).FindAll<QAction>("mnuLayers"))
        layer->trigger();
    TilesetEditor& tilesets = OpenTilesetEditor();
    QTest::mouseClick(tilesets.TileTableSave1, Qt::LeftButton);
    EXPECT_TRUE(State().LevelView.View.RoomLevel.Empty());
    SaveRoom();
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));
}

// A room whose header says height 0 loads as damaged, as one of too many screens does: the log
// says why, the view shows no room, and Save Room writes nothing (not an empty block over the
// room's level data). Another room's block read in through the level-data box leaves the size
// as damaged: Save Room writes no empty block over that one either.
TEST_F(DamagedRomTest, ARoomOfNoScreenLoadsAsDamaged) {
    const struct {
        SampleDamage Damage;
        int64_t Room;
    } rooms[] = {{SampleDamage::TightRoomNoHeight, kSampleTightRoomPc},
                 {SampleDamage::Layer2RoomNoHeight, kSampleLayer2RoomPc}};
    for (const auto& r : rooms) {
        SCOPED_TRACE(SampleDamageName(r.Damage));
        OpenDamaged(r.Damage);
        // The level data of the room listed first (the 1x1 room), for the level-data box below.
        ChooseRoom(0);
        const uint32_t other = State().Document.Room().Room.StateData.LevelDataPointer;
        const int row = Drive(Main())
                            .Find<QComboBox>("MDBCombo")
                            ->findText(QString::fromStdString(HexPad(r.Room, 5)), Qt::MatchStartsWith);
        ASSERT_GE(row, 0);
        ChooseRoom(row);
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, r.Room);
        EXPECT_TRUE(State().Document.Room().LevelDataSaveBlocked);
        EXPECT_EQ(State().Document.Room().MendedLevelBlock, std::nullopt);
        EXPECT_EQ(State().Geometry.RoomWidthTiles, 0);
        const std::vector<std::string>& log = State().Log.Lines();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("Has No Screen - Room Not Shown, Level Data Not Saved") != std::string::npos;
        }));
        const std::vector<uint8_t> before = ReadFile(romPath_);
        SaveRoom();
        EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));
        EXPECT_TRUE(Editor().windowTitle().contains("Level Data Not Saved"))
            << Editor().windowTitle().toStdString();

        // The box reads the block at the pointer rather than moving the room's level data there.
        const size_t levelBox = static_cast<size_t>(StatePointer::LevelData);
        if (Drive(Main()).Find<QCheckBox>("OverwritePointer", levelBox)->isChecked())
            QTest::mouseClick(Drive(Main()).Find<QCheckBox>("OverwritePointer", levelBox), Qt::LeftButton);
        TypeInto(Drive(Main()).Find<QLineEdit>("PointerText1", levelBox), HexPad(other, 6).c_str());
        SavePointers();
        ASSERT_EQ(State().Document.Room().Room.StateData.LevelDataPointer, other);
        EXPECT_TRUE(State().Document.Room().LevelDataSaveBlocked);
        const std::vector<uint8_t> repointed = ReadFile(romPath_);
        SaveRoom();
        EXPECT_TRUE(SameBytesOutside(repointed, ReadFile(romPath_), {}, Header()));
        TearDown();
    }
}

// A width of 1 over level data of 2 x 1 screens: the load shows the room's one screen, and Save
// Room asks question 102 before it writes the shorter block, naming the cells; No and Cancel
// leave the file whole, Yes writes the room as shown.
TEST_F(DamagedRomTest, ABlockTheRoomSizeCutShortIsOverwrittenOnlyWhenTheUserSaysSo) {
    for (const AlertButton answer : {AlertButton::No, AlertButton::Cancel, AlertButton::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        OpenDamaged(SampleDamage::NarrowRoom);
        ChooseDamagedRoom();
        const int64_t blockPc = LevelBlockPc();
        ASSERT_EQ(State().Document.Room().MendedLevelBlock, std::optional<int64_t>(blockPc));
        const size_t screenCells = kTilesPerScreen;
        ASSERT_EQ(State().Document.Room().Room.Level.TileCount(), screenCells);
        const std::vector<uint8_t> before = ReadFile(romPath_);
        const ByteRange block = BlockIn(before, blockPc);

        alerts_->Buttons[kMendedLevelBlockQuestion] = answer;
        SaveRoom();
        ASSERT_EQ(alerts_->Count(kMendedLevelBlockQuestion), 1);
        EXPECT_NE(alerts_->Texts[0].find("holds " + std::to_string(2 * screenCells) + " cells"),
                  std::string::npos)
            << alerts_->Texts[0];
        const std::vector<uint8_t> after = ReadFile(romPath_);
        if (answer == AlertButton::Yes) {
            EXPECT_TRUE(SameBytesOutside(before, after, {block}, Header()));
            EXPECT_EQ(SavedLevel().TileCount(), screenCells);
            EXPECT_EQ(State().Document.Room().MendedLevelBlock, std::nullopt);
        } else {
            EXPECT_TRUE(SameBytesOutside(before, after, {}, Header()));
            EXPECT_TRUE(Editor().windowTitle().contains("Level Data Not Saved"))
                << Editor().windowTitle().toStdString();
        }
        TearDown();
    }
}

// A room whose state list cannot be read (alert 5): the room list and state list go back to the
// room still open, and Save Room writes that room, as the lists now say.
TEST_F(DamagedRomTest, AfterARoomFailsToLoadTheListsShowTheOpenRoom) {
    // The sample's room whose state code is not in the table, listed last.
    OpenDamaged(SampleDamage::WideRoom, [](SampleRom& rom) {
        rom.Files().AddLine("Data/mdb.txt", HexPad(kSampleUnknownCodeRoomPc, 5) + " Unknown Code Room");
    });
    QComboBox& list = *Drive(Main()).Find<QComboBox>("MDBCombo");
    const int failing =
        list.findText(QString::fromStdString(HexPad(kSampleUnknownCodeRoomPc, 5)), Qt::MatchStartsWith);
    ASSERT_GT(failing, 0);
    // The room above it in the list is open; one key down chooses the one that fails.
    ChooseRoom(failing - 1);
    const QString openKey = list.currentText();
    const int64_t openRoom = State().Document.Room().Room.Choice.Room;
    const std::vector<std::string> states = State().Document.Room().StateListItems;
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_EQ(alerts_->Count(kCorruptRoomHeader), 1);
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, openRoom);
    EXPECT_EQ(list.currentText(), openKey);
    ASSERT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->count(), static_cast<int>(states.size()));
    for (int row = 0; row < Drive(Main()).Find<QListWidget>("TestCodeList1")->count(); ++row)
        EXPECT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->item(row)->text().toStdString(),
                  states[static_cast<size_t>(row)]);
}

// A level-data pointer into the intro font, the move boxes ticked: Save Room asks question 102
// (No); Save Room Pointers, with every pointer as the room holds it, moves no data, so it asks
// nothing, writes nothing and says the pointers were saved; level_entries.txt does not take the
// font, and the next Save Room asks again: nothing is written.
TEST_F(DamagedRomTest, SaveRoomPointersDoesNotListABlockTheLoadMended) {
    OpenDamaged(SampleDamage::LevelIntoIntroFont);
    CheckMoveBoxes();
    ChooseDamagedRoom();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const std::string entries = EntriesText();
    alerts_->Buttons[kMendedLevelBlockQuestion] = AlertButton::No;
    SaveRoom();
    ASSERT_EQ(alerts_->Count(kMendedLevelBlockQuestion), 1);
    SavePointers();
    EXPECT_EQ(alerts_->Count(kMendedLevelBlockQuestion), 1) << "a pointer that did not change moves nothing";
    const std::string caption = Editor().windowTitle().toStdString();
    EXPECT_NE(caption.find(kPointersSavedStatus), std::string::npos) << caption;
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));
    EXPECT_EQ(EntriesText(), entries);
    SaveRoom();
    EXPECT_EQ(alerts_->Count(kMendedLevelBlockQuestion), 2);
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));
}

// A level-data pointer into the intro font, the move boxes ticked, and a Main ASM pointer typed:
// Save Room Pointers moves no data (no pointer naming data changed), so it asks nothing about the
// mended block and writes the Main ASM word alone. Save Room after it (Yes: over the font) writes
// the room with the pointer the record now holds, which stays in its box.
TEST_F(DamagedRomTest, APointerSaveWithTheMoveBoxesLeavesAMendedBlockToSaveRoom) {
    constexpr int64_t kMainCodeWord = 18; // of the state record
    constexpr int kMainCodeBox = 4;
    OpenDamaged(SampleDamage::LevelIntoIntroFont);
    CheckMoveBoxes();
    ChooseDamagedRoom();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const size_t field =
        Header() + static_cast<size_t>(State().Document.Room().Room.StateDataOffset + kMainCodeWord);
    const auto typed = static_cast<uint16_t>(0x8000 | ((before[field] | before[field + 1] << 8) ^ 0x0101));
    QLineEdit& box = *Drive(Main()).Find<QLineEdit>("PointerText1", kMainCodeBox);
    TypeOverShownBox(Main(), box, HexPad(typed, 4));

    alerts_->Buttons[kMendedLevelBlockQuestion] = AlertButton::Cancel;
    QPushButton& savePointers = *Drive(Main()).Find<QPushButton>("CmdSavePointersCheck");
    RevealOnItsPage(Main(), savePointers);
    ASSERT_TRUE(system_input::Click(savePointers));
    EXPECT_EQ(alerts_->Count(kMendedLevelBlockQuestion), 0);
    std::vector<uint8_t> expected = before;
    expected[field] = static_cast<uint8_t>(typed);
    expected[field + 1] = static_cast<uint8_t>(typed >> 8);
    EXPECT_TRUE(SameBytesOutside(expected, ReadFile(romPath_), {}, Header()));
    EXPECT_EQ(box.text().toStdString(), HexPad(typed, 4));

    alerts_->Buttons[kMendedLevelBlockQuestion] = AlertButton::Yes;
    alerts_->Buttons[kTooLarge] = AlertButton::OK; // the room compresses worse than the font
    SaveRoom();
    ASSERT_EQ(alerts_->Count(kMendedLevelBlockQuestion), 1);
    ASSERT_TRUE(SavedLevel() == State().Document.Room().Room.Level) << "Save Room wrote the room";
    const std::vector<uint8_t> after = ReadFile(romPath_);
    EXPECT_EQ(after[field], static_cast<uint8_t>(typed));
    EXPECT_EQ(after[field + 1], static_cast<uint8_t>(typed >> 8));
    EXPECT_EQ(box.text().toStdString(), HexPad(typed, 4));
}

// A level-data pointer into the 1x1 room's listed block: the load mends it, and Save Room asks
// before it writes this room over the other room's level data.
TEST_F(DamagedRomTest, ABlockAnotherRoomPointsAtIsOverwrittenOnlyWhenTheUserSaysSo) {
    OpenDamaged(SampleDamage::LevelIntoOtherRoom);
    ChooseDamagedRoom();
    ASSERT_TRUE(State().Document.Room().MendedLevelBlock.has_value());
    const std::vector<uint8_t> before = ReadFile(romPath_);
    alerts_->Buttons[kMendedLevelBlockQuestion] = AlertButton::No;
    SaveRoom();
    ASSERT_EQ(alerts_->Count(kMendedLevelBlockQuestion), 1);
    EXPECT_NE(alerts_->Texts[0].find("another state"), std::string::npos) << alerts_->Texts[0];
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));

    alerts_->Buttons[kMendedLevelBlockQuestion] = AlertButton::Yes;
    alerts_->Buttons[kTooLarge] = AlertButton::OK;
    SaveRoom();
    EXPECT_EQ(alerts_->Count(kMendedLevelBlockQuestion), 2);
    EXPECT_TRUE(SavedLevel() == State().Document.Room().Room.Level);
}

// A tileset palette block that does not decompress: the load says so, and Save Palette writes
// nothing until a colour is edited.
TEST_F(DamagedRomTest, AnUnreadablePaletteBlockIsNotSavedUntilAColourIsEdited) {
    OpenDamaged(SampleDamage::UnreadablePalette);
    ChooseDamagedRoom();
    const std::vector<std::string>& log = State().Log.Lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("tileset palette") != std::string::npos &&
               line.find("cannot be read") != std::string::npos;
    }));
    const std::vector<uint8_t> before = ReadFile(romPath_);
    TilesetEditor& tilesets = OpenTilesetEditor();
    QTest::mouseClick(tilesets.SavePalette, Qt::LeftButton);
    EXPECT_TRUE(tilesets.windowTitle().contains("Palette Unchanged."))
        << tilesets.windowTitle().toStdString();
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));

    // A colour typed into the hex box is an edit: the palette is written.
    tilesets.PaletteHex->setFocus();
    tilesets.PaletteHex->selectAll();
    QTest::keyClicks(tilesets.PaletteHex, "F80000");
    QTest::mouseClick(tilesets.SavePalette, Qt::LeftButton);
    EXPECT_FALSE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));
}

// The enemy editor opened from the damaged room's first enemy marker: Save Palette and Save
// with no edit keep bit 15 of the palette words and a graphics set without an end mark.
TEST_F(DamagedRomTest, TheEnemyEditorsSavesKeepWhatTheyDidNotChange) {
    OpenDamaged(SampleDamage::GfxSetWithoutEnd);
    ChooseDamagedRoom();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    InEnemyEditor([](SpeciesForm& form) {
        QTest::mouseClick(form.PaletteCommand1[0], Qt::LeftButton);
        QTest::mouseClick(form.cmdSaveEnemy, Qt::LeftButton);
    });
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));
}

// A width above $F: the box shows one digit, an unedited header save keeps $12 and resizes
// nothing; a typed width is written, and alert 2 checks what the user typed.
TEST_F(DamagedRomTest, AWidthTheBoxCannotShowIsKeptUntilTheUserTypesOne) {
    OpenDamaged(SampleDamage::WideRoom);
    ChooseDamagedRoom();
    ASSERT_EQ(State().Document.Room().Room.RoomHeader.Width, kSampleDamagedWidth);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    SaveHeader();
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));
    EXPECT_FALSE(State().Document.LevelDataResizePending());

    // A typed height of 3 makes 54 screens with the kept width: refused.
    TypeInto(Drive(Main()).Find<QLineEdit>("HeightText1"), "3");
    SaveHeader();
    EXPECT_EQ(alerts_->Count(kRoomDimensions), 1);
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));

    // Typed width and height are written and resize the room.
    TypeInto(Drive(Main()).Find<QLineEdit>("WidthText1"), "4");
    TypeInto(Drive(Main()).Find<QLineEdit>("HeightText1"), "1");
    SaveHeader();
    EXPECT_EQ(alerts_->Count(kRoomDimensions), 1);
    const RomReader reader = RomReader::FromFileBytes(ReadFile(romPath_), 1);
    const std::optional<RoomHeaderRecord> header = ReadRoomHeader(reader, kSampleDamagedRoomPc, false);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->Width, 4);
    EXPECT_EQ(header->Height, 1);
    EXPECT_TRUE(State().Document.LevelDataResizePending());
}

// A tileset past the list: the list shows tileset 0, Save Room keeps the record's number until
// the user chooses a tileset in the list.
TEST_F(DamagedRomTest, ATilesetPastTheListIsKeptUntilTheUserChoosesOne) {
    OpenDamaged(SampleDamage::TilesetPastList);
    ChooseDamagedRoom();
    const int64_t record = State().Document.Room().Room.StateDataOffset;
    const auto tilesetInFile = [&] {
        return ReadFile(romPath_)[Header() + static_cast<size_t>(record) + kTilesetInRecord];
    };
    SaveRoom();
    EXPECT_EQ(tilesetInFile(), kSampleTilesetPastList);

    QComboBox& list = *Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1");
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Home);
    QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_EQ(list.currentIndex(), 1);
    SaveRoom();
    EXPECT_EQ(tilesetInFile(), 1);
}

// The PLM list's $FFFF stop and the empty population's count byte stay while the list is as
// read; an edited PLM list ends with $0000.
TEST_F(DamagedRomTest, ListEndsAreKeptWhileTheListIsNotEdited) {
    OpenDamaged(SampleDamage::PLMListStop);
    ChooseDamagedRoom();
    const PLMList& plms = State().Document.Room().PLMs;
    ASSERT_FALSE(plms.Entries.empty());
    const size_t end = Header() + static_cast<size_t>(plms.ListOffset) + 6 * plms.Entries.size();
    const size_t count = plms.Entries.size();
    SaveRoom();
    std::vector<uint8_t> file = ReadFile(romPath_);
    EXPECT_EQ(file[end], 0xFF);
    EXPECT_EQ(file[end + 1], 0xFF);

    // Emptied with the bar: the settled end, $0000 at the list's start.
    QScrollBar& bar = *Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 0);
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_Home);
    ASSERT_EQ(bar.value(), 0);
    SaveRoom();
    file = ReadFile(romPath_);
    const size_t start = end - 6 * count;
    EXPECT_EQ(file[start], 0x00);
    EXPECT_EQ(file[start + 1], 0x00);
    TearDown();

    OpenDamaged(SampleDamage::EmptyEnemyList);
    ChooseDamagedRoom();
    ASSERT_TRUE(State().Document.Room().Enemies.Entries.empty());
    const size_t clear = Header() + static_cast<size_t>(State().Document.Room().Enemies.ListOffset) + 2;
    SaveRoom();
    EXPECT_EQ(ReadFile(romPath_)[clear], kSampleDamagedClearCount);
}

// An unknown intro start chain: Save Intro Data keeps it (and the patch words) until a box is
// clicked; then the chain and the patch set of the boxes are written.
TEST_F(DamagedRomTest, AnUnknownIntroStartIsWrittenOnlyAfterABoxIsClicked) {
    OpenDamaged(SampleDamage::UnknownIntroStart);
    TextEditor1* editor = OpenIntroEditor();
    ASSERT_NE(editor, nullptr);
    const size_t chain = Header() + static_cast<size_t>(kIntroChainFirstPc);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    QTest::mouseClick(editor->SaveText, Qt::LeftButton);
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));

    QTest::mouseClick(editor->IntroOptions[0], Qt::LeftButton); // Load Ceyla
    QTest::mouseClick(editor->SaveText, Qt::LeftButton);
    const std::vector<uint8_t> after = ReadFile(romPath_);
    EXPECT_EQ(after[chain] | after[chain + 1] << 8, kStartCeyla);
    CloseEditor(editor);
}

// A settings file whose masks answer alert 1 with OK (which the alert window never
// remembers): the alert is shown all the same before a grown block is written where no space
// is listed, and Cancel writes nothing.
TEST_F(DamagedRomTest, AnOKForAlert1FromTheSettingsFileIsNotTaken) {
    Prepare({}, "Sample.sfc", [](SampleRom& rom) {
        // The 1x1 room's block is not listed: its space is unknown.
        const int64_t block = rom.SnesToPc(SnesAddress{rom.Long(kSampleRoom1x1Pc + 13)});
        std::string entries = rom.EntriesText(BlockKind::Level);
        const size_t line = entries.find(HexPad(block, 6) + "\r\n");
        ASSERT_NE(line, std::string::npos);
        entries.erase(line, 8);
        rom.Files().Set(kLevelEntriesTable, entries);
    });
    ProgramSettings settings;
    settings.AlertSuppressMask = AlertBit(kTooLarge);
    settings.AlertAnswerMask = AlertBit(kTooLarge);
    ASSERT_TRUE(WriteSettingsFile(SettingsFilePath(), settings));
    (void)::Main(*program_);
    main_ = &Windows().MainWindow();
    main_->HousekeepingTick().Stop();
    ASSERT_EQ(State().Alerts.AlertAnswerMask, AlertBit(kTooLarge));
    OpenThroughMenu(romPath_);
    State().Housekeeping.IgnoreNextClick = false;
    ChooseRoom(0);
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom1x1Pc);

    // Border tiles painted into the empty middle break its runs: the block grows.
    PaintBorderTileOver({{3, 5}, {7, 9}, {11, 4}, {9, 12}});
    const std::vector<uint8_t> before = ReadFile(romPath_);
    alerts_->Buttons[kTooLarge] = AlertButton::Cancel;
    SaveRoom();
    EXPECT_EQ(alerts_->Count(kTooLarge), 1);
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));
}

// A command that throws ends that command, not the program: a message is shown, the task log
// names it, and the windows go on working.
TEST_F(DamagedRomTest, AnExceptionFromACommandIsReportedAndTheProgramGoesOn) {
    Prepare({}, "Sample.sfc");
    auto messages = std::make_unique<ScriptedMessages>();
    ScriptedMessages& shown = *messages;
    Windows().SetMessagePresenter(std::move(messages));
    Start();
    OpenThroughMenu(romPath_);
    ASSERT_TRUE(State().Document.Room().HasRoom);
    const QMetaObject::Connection failing =
        QObject::connect(Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck"), &QPushButton::clicked,
                         [] { throw std::runtime_error("a test failure"); });
    SaveHeader();
    QObject::disconnect(failing);
    ASSERT_EQ(shown.Shown.size(), 1u);
    EXPECT_NE(shown.Shown[0].text.find("a test failure"), std::string::npos) << shown.Shown[0].text;
    EXPECT_NE(State().Log.Lines().back().find("a test failure"), std::string::npos);

    // The program goes on: the next click saves the header.
    ChooseRoom(1);
    TypeInto(Drive(Main()).Find<QLineEdit>("XText1"), "1D");
    SaveHeader();
    EXPECT_EQ(
        ReadFile(romPath_)[Header() + static_cast<size_t>(State().Document.Room().Room.Choice.Room) + 2],
        0x1D);
}

// A limit on the size of the files the program writes, with the signal such a write raises
// left to the program: Save Room fails as on a full disk, the ROM stays whole and no new file is
// left beside it, and the program goes on.
TEST_F(DamagedRomTest, AFileSizeLimitFailsTheSaveLikeAFullDisk) {
    Prepare({}, "Sample.sfc");
    Start();
    OpenThroughMenu(romPath_);
    State().Housekeeping.IgnoreNextClick = false;
    ChooseRoom(1);
    PaintBorderTileOver({{3, 5}});
    const std::vector<uint8_t> before = ReadFile(romPath_);
    {
        const FileSizeLimit limit(1 << 20, false);
        ASSERT_TRUE(limit.Lowered());
        SaveRoom();
    }
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Header()));
    EXPECT_TRUE(RoomHoldsEdits(State()));
    const std::string& last = State().Log.Lines().back();
    EXPECT_NE(last.find("File too large"), std::string::npos) << last;
    for (const auto& entry : std::filesystem::directory_iterator(romPath_.parent_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("." + romPath_.filename().string()))
            << entry.path();

    SaveRoom();
    EXPECT_FALSE(RoomHoldsEdits(State())) << "without the limit the save goes through";
}

} // namespace
