#pragma once
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/species_record.h"
#include "objects/enemy_gfx_set.h"
#include "objects/species_documents.h"
#include "room/enemy_population.h"
#include "widgets/unsaved_edits.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class ColourSwatch;
class DragSourceLabel;
class FileDialogRunner;
class EditorServices;
class MainWindowLink;
struct AppState;

// What the enemy editor takes from the windows around it: the main window's "Always On Top",
// icon, drag icon and palette format, the file dialogs, and the level editor that owns it.
struct SpeciesFormHost {
    bool AlwaysOnTop = false;
    QIcon Icon;
    QPixmap DragIcon;
    int PaletteTypeIndex = 0; // first checked item of the palette format menu; -1 none
    MainWindowLink* Link = nullptr;
    FileDialogRunner* FileDialogs = nullptr; // nullptr: the system's dialogs
    EditorServices* Services = nullptr;      // shows refused saves; nullptr: the log only
    // The enemy index (the Tag of the level editor's first enemy marker), read each time.
    std::function<int()> EnemyIndex;
    // The species' documents the window shows and edits (none: the window keeps its own).
    SpeciesDocuments* Species = nullptr;
};

// The enemy editor: one enemy of the open state's population and everything that hangs on it
// (species record, drops, weaknesses, palette, tile preview, the state's enemy graphics set,
// the species' info text). Made for each opening and shown modally over the level editor; it
// keeps only its place, the default species and the copied record when it closes. Its edits are
// each part it saves, where what it shows differs from what it read or last wrote: its close box
// and Escape ask about them all, another species about the species' own.
class SpeciesForm : public UnsavedEditsDialog {
    Q_OBJECT
  public:
    SpeciesForm(AppState& state, SpeciesFormHost host, QWidget* owner);
    ~SpeciesForm() override;

    // Each edited part written by its own save, then "Save": the set written and the entry
    // stored; true when they were.
    bool SaveEdits() override;
    static constexpr unsigned kEntryEdits = 1;    // the population entry ("Save")
    static constexpr unsigned kRecordEdits = 2;   // the species record's boxes ("Save DNA")
    static constexpr unsigned kDropEdits = 4;     // the drops ("Save Drops", and "Save DNA")
    static constexpr unsigned kWeaknessEdits = 8; // the weapon row shown ("Save Weakness", "Save DNA")
    static constexpr unsigned kPaletteEdits = 16; // the swatches ("Save Palette")
    static constexpr unsigned kGfxSetEdits = 32;  // the graphics set and clear count ("Save")
    // What another species replaces.
    static constexpr unsigned kSpeciesEdits = kRecordEdits | kDropEdits | kWeaknessEdits | kPaletteEdits;

    // Tests drive the modal window from here: run once the window is shown.
    static std::function<void(SpeciesForm&)>& ShownHook();

    // --- the enemy and its entry
    int EnemyIndex() const;
    void ShowPopulationEntry();
    void StorePopulationEntry();

    // --- handlers, named after their control and event; code that sets a value calls the handler
    // that setting it runs
    void SpeciesList_Click(bool forceLoad = false);
    void SpeciesList_DblClick();
    void EnemySpecies_Change();
    void EnemySpecies_DblClick();
    void DefaultCheck_Click();
    void EnemySpecial_Change();
    void SpecialCheck1_Click(int index);
    void EnemyGraphics1_Change();
    void GraphicCheck1_Click(int index);
    void EnemyExtraPage_Click(int index);
    void EnemyAIPage_Click(int index);
    void EnemyInfoCommand1_Click(int index);
    void cmdSaveEnemy_Click();
    void cmdCancelEnemy_Click();

    // species record
    void LoadSpeciesHeader(const QString& id);
    // The saves of the record, the drops and the weakness row: what was written ("" for nothing
    // due), or nothing when the save was refused.
    std::optional<std::string> SaveSpeciesHeader(const QString& id);
    void cmdCopyDNA_Click();
    void cmdPasteDNA_Click();
    void cmdLoadDNA_Click();
    void cmdSaveDNA_Click();
    // drops and weaknesses
    void LoadEnemyDrops();
    std::optional<std::string> SaveEnemyDrops();
    void EnemyDrops1_Change();
    void cmdSaveDrops_Click();
    void EnemyWeak1_Change();
    void EnemyWeaknessType_Click();
    void cmdSaveWeak_Click();
    std::optional<std::string> SaveWeakness();
    void EnemyIceWeak_Click(int index);
    // palette and tile preview
    void PaletteCommand1_Click(int index);
    void EnemyPalette1_Change();
    void ColorLabel1_Click(int index);
    void ColorLabel1_DragDrop(int index, uint8_t code);
    void ColorLabel2_MouseMove(int index);
    void ColorScroll_Change(int index);
    void DrawEnemyTiles();
    void EnemyGFX1_Change();
    void EnemyGFXSize1_Change();
    // graphics set
    void LoadEnemyGfxSet();
    // Writes the set and the clear count; false (the reason shown) when the set was not written.
    bool SaveEnemyGFXList();
    void AllowedSpecies_DblClick();
    void AllowedSpeciesCounter_DblClick();
    void AllowedList_MouseDown(int column, int button, int y);
    void AllowedList_MouseMove(int button, int y);
    void EnemyPaletteIndex1_LostFocus();

    // --- the controls (objectName = member name)
    QListWidget* SpeciesList = nullptr;
    QLabel* SpeciesPreview = nullptr;
    QLineEdit* EnemySpecies = nullptr;
    QCheckBox* DefaultCheck = nullptr;
    QPushButton* cmdSaveEnemy = nullptr;
    QPushButton* cmdCancelEnemy = nullptr;
    QLineEdit* EnemySpecial = nullptr;
    QLineEdit* EnemyGraphics1 = nullptr;
    QLineEdit* EnemyOrientation = nullptr;
    QLineEdit* EnemySpeed = nullptr;
    QLineEdit* EnemySpeed2 = nullptr;
    std::vector<QCheckBox*> SpecialCheck1;
    std::vector<QCheckBox*> GraphicCheck1;
    std::vector<QLabel*> EAddrLabel;
    QLineEdit* EnemyName2 = nullptr;
    std::vector<QPushButton*> EnemyAIPage;
    std::vector<QPushButton*> EnemyExtraPage;
    std::vector<QGroupBox*> EnemyExtraFrame;
    QPushButton* cmdSaveDNA = nullptr;
    QPushButton* cmdCopyDNA = nullptr;
    QPushButton* cmdPasteDNA = nullptr;
    // drops and weaknesses
    std::vector<QLineEdit*> EnemyDrop1;
    QPushButton* cmdSaveDrops = nullptr;
    QComboBox* EnemyWeaknessType = nullptr;
    QLineEdit* EnemyDamageValue = nullptr;
    std::vector<QCheckBox*> EnemyIceWeak; // 0 "Freeze, Don't Kill", 1 "Kill, Don't Freeze"
    QPushButton* cmdSaveWeak = nullptr;
    // palette and preview
    std::vector<ColourSwatch*> ColorLabel1;
    std::vector<QScrollBar*> ColorScroll;
    std::vector<DragSourceLabel*> ColorLabel2;
    std::vector<QPushButton*> PaletteCommand1;
    QLabel* EnemyMenu1 = nullptr;
    // info
    QPlainTextEdit* EnemyInfoText1 = nullptr;
    std::vector<QPushButton*> EnemyInfoCommand1;
    // graphics set
    QListWidget* AllowedSpecies = nullptr;
    QListWidget* AllowedSpeciesCounter = nullptr;
    std::vector<QLineEdit*> EnemyPaletteIndex1;
    QLineEdit* EnemyClear1 = nullptr;
    QWidget* FocusTaker = nullptr;

    QLineEdit* Field(int index) const { return FieldBoxes[static_cast<size_t>(index)]; }

    // --- window state
    int GfxSetCapacity = 4;
    int SpeciesLoadCount = 0; // species loads by the species box, for the window's tests
    // Asks before a grown graphics set is written over the bytes after it (none: a message box).
    std::function<bool(const std::string&)> ConfirmGrownSet;
    // Shows why "Save" kept the window open (none: a message box).
    std::function<void(const std::string&)> ShowNotSaved;

    void done(int result) override;

  protected:
    // The species' parts read again (a weapon row or palette that another species shares too);
    // the entry and the graphics set stay as shown.
    void ReloadFromFile() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // --- controls and state the window alone uses
    // species record: one box per field, in record order (SpeciesFields())
    std::array<QLineEdit*, kSpeciesFieldCount> FieldBoxes{};
    std::vector<QGroupBox*> EnemyAIFrame;
    QPushButton* cmdLoadDNA = nullptr;
    bool SpeciesLoading = false;   // a species is being loaded into the fields
    bool SpecialBoxesFlag = false; // code sets the special property boxes
    bool GraphicBoxesFlag = false; // code sets the graphics property boxes
    bool ListAdjusting = false;    // the species list moves off its trailing blank row
    bool FillingSpecies = false;   // LoadSpeciesHeader fills the record's boxes
    int PickedRow = 0;             // the graphics-set row a drag moves
    int HoverRow = 0;              // the graphics-set row under the pointer
    bool DragArmed = false;
    bool RightClickPending = false;
    int PaletteEditRow = -1; // the row the inline palette-index editor covers

    std::unique_ptr<SpeciesDocuments> ownSpecies_;
    SpeciesDocuments& species_;
    // The documents' values shown in the window (at each load and save), and what the user
    // changes handed to them.
    void ShowRecord();
    void ShowDrops();
    void ShowWeakness();
    void ShowPalette();
    void StoreRecord();
    void StoreDrops();
    void StoreWeakness();
    void StorePalette();
    bool showingDrops_ = false;
    bool showingWeakness_ = false;
    bool showingPalette_ = false;
    // Saves the edited fields of `part`: what was written ("<what> <ranges>"; "" for nothing
    // edited), or nothing when nothing was written (the reason shown after `notSaved`).
    std::optional<std::string> SavePart(FieldRunDocument& part, const std::string& what,
                                        const std::string& notSaved);
    // The stored entry with what the boxes hold.
    EnemyPopulationEntry EntryShown(const EnemyPopulationEntry& stored) const;
    // The graphics set's document shown in the two columns and the count box; the rows and the
    // count as shown handed to it.
    void ShowGfxSet();
    void StoreGfxSet();
    bool showingGfxSet_ = false;
    // Before another species is loaded: asks about the shown species' edits; false on Cancel,
    // the species box and list then back at the species shown.
    bool MayLoadSpecies();
    void ShowWeaknessRow();
    void BuildSelector();
    void BuildEntryFrame();
    void BuildHeaderFrame();
    // A field's label, "$" and box from (x, y) in twips; the box becomes the field's box.
    QLineEdit* PlaceFieldBox(QWidget* parent, int field, int x, int y, const char* caption = nullptr,
                             int labelWidth = 1000);
    void BuildGraphicsPage(QWidget* page);
    void BuildPalettePage(QWidget* page);
    void BuildWeaknessPage(QWidget* page);
    void BuildDropsPage(QWidget* page);
    void BuildInfoFrame();
    void BuildRoomEnemiesFrame();
    void Load();
    void MoveFocus();
    // Sets a box's text from code: its handler runs when the text changes (or always, forced).
    void SetBoxText(QLineEdit* box, const QString& text, bool force = false);
    void Log(const std::string& line);
    // A save refused or failed: the log line, and the alert window with the same reason.
    void RefuseSave(const std::string& line);
    // The sign of a save that was written: `written` (the parts and their places) in the log.
    void ShowSpeciesSaved(const std::string& written);
    QString SpeciesTag() const;
    uint16_t SwatchWord(int index) const;
    void AddGfxRow(const QString& speciesRow);
    void SelectGfxRow(int row);
    std::optional<int64_t> PalettePc() const;

    AppState& state_;
    SpeciesFormHost host_;
    QGroupBox* headerFrame_ = nullptr;
    QGroupBox* roomEnemiesFrame_ = nullptr;
    bool speciesListMousePress_ = false;
    // The parts a Yes saves: all of them, but the species' own while another species asks.
    unsigned savedParts_ = ~0U;
    bool closing_ = false;
};
