#pragma once
#include <QTextEdit>
#include <memory>
#include <vector>

#include "special/SpecialEditorWindow.h"
#include "special/intro_document.h"
#include "special/intro_text.h"
#include "special/intro_tilemap.h"
#include "widgets/paste_guard.h"
#include "widgets/tile_sheet_kit_model.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class KitPicture;
class TileSheetKit;
struct AppState;

// The text box of the green intro text: a typed a-z becomes upper case; a paste is left as it
// is (a lower-case letter saves as code 0), and a paste without text does nothing.
class IntroTextBox : public PasteGuarded<QTextEdit> {
  public:
    explicit IntroTextBox(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The intro text editor: the green text (typed, with tokens), the white text (a tilemap canvas
// on a 2bpp font) and the start options: a view of the intro's document, read when the window
// opens; "Save Intro Data" writes what the user edited of the text list, the tilemap and the
// options in one transaction.
class TextEditor1 : public SpecialEditorWindow {
  public:
    TextEditor1(AppState& state, IntroTextDocument& document, QWidget* parent = nullptr);
    ~TextEditor1() override;

    IntroTextBox* TextDisplay = nullptr;
    std::vector<QLabel*> ScriptText;
    QFrame* WhiteTextFrame = nullptr;
    QLabel* WhiteTextFailure = nullptr; // why the tilemap could not be loaded
    QComboBox* TextTypeCombo = nullptr;
    QPushButton* SaveText = nullptr;
    std::vector<QCheckBox*> IntroOptions;
    KitPicture* IntroPicture = nullptr;
    KitPicture* TextMenu1 = nullptr;
    KitPicture* TextMagnify2 = nullptr;
    std::vector<QCheckBox*> TextTileFlip;

    const TileBrush& Brush() const;
    const IntroTilemap& Tilemap() const { return doc_.Shown().Map; }

    void TextTypeCombo_Click();
    void SaveText_Click();
    void HighlightTokens();
    void IntroPicture_MouseDown(int buttons, int x, int y);
    void IntroPicture_MouseMove(int buttons, int x, int y);
    void TextMenu1_MouseDown(int x, int y);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // --- controls and state the window alone uses
    QFrame* ScriptFrame = nullptr;
    std::vector<QLabel*> ScriptInfoLabel;
    KitPicture* TextPicture3 = nullptr;

    void BuildControls();
    void Form_Load();
    void ReloadFromFile() override { Form_Load(); }
    // Shows what the document holds (after each read).
    void ShowDocument();
    void DrawMenu();
    void DrawCanvas();
    void PaintCell(int x, int y);
    void PickCell(int x, int y);
    void ShowInfo(const QString& name, const QString& help);
    void ShowOptions();

    AppState& state_;
    IntroTextDocument& doc_;
    std::unique_ptr<TileSheetKit> kit_;
    IntroFont font_;
    bool highlighting_ = false;
    bool showing_ = false; // the text box is being filled from the document
};
