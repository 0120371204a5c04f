// The room panel's boxes and lists as views of the room document: the header boxes and the area
// list, the state-code list and the argument boxes, the music lists, the layer-2 bars and type
// boxes, the tileset list's choice, and the state pointer boxes' texts. Each edit sets the document's value;
// each change of the document is shown in them. A box whose text already stands for the document's value is
// left as typed, so typing is never rewritten under the cursor.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "room/state_panel_texts.h"
#include "widgets/control_habits.h"

namespace {

uint32_t BoxValue(const QLineEdit& box) {
    return HexValue(box.text().toStdString());
}

// Shows `value` in the box unless its text already stands for it; its Change handler runs.
void ShowValue(QLineEdit& box, uint32_t value, int digits, const std::function<void()>& change) {
    if (BoxValue(box) == value) return;
    SetText(box, QString::fromStdString(HexPad(value, digits)), change);
}

// The item of a list whose text stands for `value` by `read`; -1 for none.
template <typename Read, typename Value> int ItemOf(const QComboBox& list, Value value, Read read) {
    for (int i = 0; i < list.count(); ++i)
        if (read(list.itemText(i).toStdString()) == value) return i;
    return -1;
}

// Chooses the music list's item of `value` unless it shows it already (or holds none).
void ShowMusicValue(QComboBox& list, uint8_t value) {
    if (LeadingHexByte(list.currentText().toStdString()) == value) return;
    const int item = ItemOf(list, std::optional<uint8_t>(value), LeadingHexByte);
    if (item < 0) return;
    const QSignalBlocker quiet(list);
    list.setCurrentIndex(item);
}

} // namespace

void Vorna::BindRoomPanel() {
    RoomDocument& document = state_.Document;
    // Each box sets its field, also when other code sets its text (the area map moves the room).
    struct HeaderBox {
        QLineEdit* Box;
        uint8_t RoomHeaderRecord::*Field;
        int Digits;
        std::function<void()> Change;
    };
    const HeaderBox headerBoxes[] = {
        {RoomIndexText1, &RoomHeaderRecord::Index, 2, [this] { RoomIndexText1_Change(); }},
        {XText1, &RoomHeaderRecord::MapX, 2, [] {}},
        {YText1, &RoomHeaderRecord::MapY, 2, [] {}},
        {WidthText1, &RoomHeaderRecord::Width, 1, [] {}},
        {HeightText1, &RoomHeaderRecord::Height, 1, [] {}},
        {UpScrollerText1, &RoomHeaderRecord::UpScroller, 2, [] {}},
        {DownScrollerText1, &RoomHeaderRecord::DownScroller, 2, [] {}},
        {Unknown4Text1, &RoomHeaderRecord::SpecialGfx, 2, [] {}},
    };
    for (const HeaderBox& header : headerBoxes) {
        QLineEdit* box = header.Box;
        connect(box, &QLineEdit::textChanged, this, [this, box, field = header.Field] {
            if (!showingDocument_)
                state_.Document.SetHeaderValue(field, static_cast<uint8_t>(BoxValue(*box)));
        });
        documentViews_.push_back([this, header] {
            ShowValue(*header.Box, state_.Document.HeaderValues().*header.Field, header.Digits,
                      header.Change);
        });
    }
    // A load shows its area with the list's signals held; any other choice of an item is the area.
    connect(RegionCombo1, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (!showingDocument_ && item >= 0)
            state_.Document.SetHeaderValue(&RoomHeaderRecord::Area, static_cast<uint8_t>(item));
    });
    for (size_t i = 0; i < StateChecker1.size(); ++i) {
        QLineEdit* box = StateChecker1[i];
        connect(box, &QLineEdit::textChanged, this, [this, box, i] {
            if (!showingDocument_)
                state_.Document.SetArgument(static_cast<int>(i), static_cast<uint16_t>(BoxValue(*box)));
        });
    }
    // The code the user picks replaces the entry's; an item without a code keeps the entry's.
    connect(RoomStatesCombo, &QComboBox::activated, this, [this] {
        state_.Document.SetReplacementCode(ReplacementCode(RoomStatesCombo->currentText().toStdString()));
    });
    // An item that names no value keeps the record's.
    connect(MusicTrack1, &QComboBox::activated, this, [this] {
        const uint8_t kept = state_.Document.Room().Room.StateData.MusicTrack;
        state_.Document.SetMusicTrack(
            LeadingHexByte(MusicTrack1->currentText().toStdString()).value_or(kept));
    });
    connect(MusicControl1, &QComboBox::activated, this, [this] {
        const uint8_t kept = state_.Document.Room().Room.StateData.MusicControl;
        state_.Document.SetMusicControl(
            LeadingHexByte(MusicControl1->currentText().toStdString()).value_or(kept));
    });
    const auto layer2 = [this] {
        if (!showingDocument_)
            state_.Document.SetLayer2(XYScroll1[0]->value(), XYScroll1[1]->value(),
                                      Layer2TypeCheck[1]->isChecked());
    };
    for (QScrollBar* bar : XYScroll1)
        connect(bar, &QScrollBar::valueChanged, this, layer2);
    for (QCheckBox* box : Layer2TypeCheck)
        connect(box, &QCheckBox::clicked, this, layer2);
    // Only the user's own choice in the list is the tileset Save Room writes; the list's handler
    // (connected before) has run, and may have put the list back.
    connect(StateGraphicSetCombo1, &QComboBox::activated, this,
            [this] { state_.Document.SetTileset(StateGraphicSetCombo1->currentIndex()); });

    connect(&document, &RoomDocument::Changed, this, [this](const RoomChange& change) {
        switch (change.Part) {
        case RoomPart::Header:
        case RoomPart::StateValues:
            ShowDocumentValues();
            break;
        case RoomPart::Whole:
            ShowDocumentValues();
            // The state the room holds, by the state list's item the saves and reloads find.
            NewStateText1->setText(QString::fromStdString(AcceptedStateItem(state_.Document.Room())));
            ShowWholeRoom();
            break;
        default:
            break;
        }
    });
}

void Vorna::ShowDocumentValues() {
    if (showingDocument_) return;
    showingDocument_ = true;
    const RoomDocument& document = state_.Document;
    for (const std::function<void()>& show : documentViews_)
        show();
    const RoomHeaderRecord& header = document.HeaderValues();
    const int area = AreaListItem(header.Area, static_cast<size_t>(RegionCombo1->count()));
    if (RegionCombo1->currentIndex() != area) {
        const QSignalBlocker quiet(RegionCombo1);
        RegionCombo1->setCurrentIndex(area);
    }

    const RoomStateValues& values = document.StateValues();
    for (size_t i = 0; i < StateChecker1.size(); ++i) {
        const int box = static_cast<int>(i);
        ShowValue(*StateChecker1[i], ArgumentBox(values.Arguments, box), box == kArgumentByte ? 2 : 4, [] {});
    }
    if (values.ReplacementCode &&
        ReplacementCode(RoomStatesCombo->currentText().toStdString()) != values.ReplacementCode) {
        const int item = ItemOf(*RoomStatesCombo, values.ReplacementCode, ReplacementCode);
        if (item >= 0) SetListIndex(*RoomStatesCombo, item, [this] { RoomStatesCombo_Click(); });
    }
    ShowMusicValue(*MusicTrack1, values.MusicTrack);
    ShowMusicValue(*MusicControl1, values.MusicControl);
    if (XYScroll1[0]->value() != values.Layer2XRate || XYScroll1[1]->value() != values.Layer2YRate ||
        Layer2TypeCheck[1]->isChecked() != values.BgData)
        ShowLayer2Panel(values.Layer2XRate, values.Layer2YRate, values.BgData ? 1 : 0);
    showingDocument_ = false;
}

void Vorna::BindStatePointerBoxes() {
    for (size_t at = 0; at < PointerText1.size(); ++at) {
        QLineEdit* box = PointerText1[at];
        const auto i = static_cast<int>(at);
        connect(box, &QLineEdit::textChanged, this, [this, box, i] {
            state_.Document.SetPointerText(static_cast<StatePointer>(i), box->text().toStdString());
        });
    }
    connect(&state_.Document, &RoomDocument::Changed, this, [this](const RoomChange& change) {
        if (change.Part == RoomPart::PointerTexts || change.Part == RoomPart::Whole) ShowPointerTexts();
    });
}

void Vorna::ShowPointerTexts() {
    const StatePointerTexts& texts = state_.Document.PointerTexts();
    for (size_t at = 0; at < PointerText1.size() && at < texts.size(); ++at) {
        const QString text = QString::fromStdString(texts[at]);
        // The box's text is the document's as typed; only another's change is written into it.
        if (PointerText1[at]->text() != text) SetText(*PointerText1[at], text, {});
        PointerText1_Change(static_cast<int>(at));
    }
}
