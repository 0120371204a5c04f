#pragma once
#include <array>
#include <functional>
#include <memory>
#include <span>

#include "special/SpecialEditorWindow.h"
#include "special/message_box_data.h"
#include "special/special_documents.h"
#include "widgets/TileSheetKit.h"

class QComboBox;
class QPushButton;
class ColourSwatch;
class KitPicture;
struct AppState;
class EditorServices;

// The message box editor (caption " Message Box Editor"): one message at a time, drawn framed
// by its kind's border row above and below, painted and picked with the tile-sheet kit. The
// sheet is the 2bpp message font of the ROM in the colours 0-31 of the room palette loaded in
// the main window; colour 0 of a tile is drawn in its row's colour 0, not black. "Save Msg"
// writes the border row and the message back where they were read, in one transaction.
class MessageEditor1 : public SpecialEditorWindow {
  public:
    MessageEditor1(AppState& state, MessageDocument& document);
    ~MessageEditor1() override;

    // --- controls (names as the system's)
    KitPicture* MsgPicture2 = nullptr; // the 256 x 64 canvas
    QComboBox* MsgTypeCombo1 = nullptr;
    QPushButton* LoadMsg = nullptr;
    QPushButton* SaveMsg = nullptr;
    QComboBox* MsgPalCombo1 = nullptr;
    std::array<ColourSwatch*, 4> MsgColorLabel{};
    TileSheetKit& Kit() { return *kit_; }

    // --- procedures and handlers
    void LoadMessages();
    // clear -1: the canvas is cleared first.
    void RefreshMsg(int clear);
    // Draws the words from the drawing position on, 32 cells a row.
    void DrawMsgLine(std::span<const uint16_t> words);
    void MsgPalCombo1_Click();
    void MsgTypeCombo1_Click();
    void LoadMsg_Click();
    void SaveMsg_Click();
    void MsgMenu1_MouseDown(int menu, int buttons, int x, int y);
    void MsgMenu1_MouseMove(int menu, int buttons, int x, int y);
    void MsgPicture2_MouseDown(int buttons, int x, int y);
    void MsgPicture2_MouseMove(int buttons, int x, int y);

    // The shown message; valid while ShowsMessage().
    const MessageBox& Shown() const { return doc_.Shown().Box; }
    bool ShowsMessage() const { return shown_; }

  private:
    // --- controls and state the window alone uses
    std::array<uint32_t, 32> MsgPaletteLabel{}; // Windows colours of the 8 x 4 palette

    void BuildControls();
    void LoadMessageGFX();
    void LoadMessage(int index);
    void ShowNothing();
    void UpdateSaveControl();

    AppState& state_;
    std::unique_ptr<TileSheetKit> kit_;
    MessageDocument& doc_;
    bool shown_ = false;
    // Shows what the document holds (after each read).
    void ShowDocument();
    void ReloadFromFile() override;
    int drawX_ = 0;
    int drawY_ = 0;
};

// "Message Box Editor": the editor, a new one each time none is open.
QWidget* ShowMessageEditor(AppState& state, MessageDocument& document, EditorServices& services);
