// The three pages of the main window, chosen with the option buttons at its top. The
// sections of each page are added by the parts that own them.
#include <QFrame>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/control_habits.h"
#include "core/twips.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"

namespace {
constexpr int kWindowWidthTwips = 3810;
const char* const kPageCaptions[] = {"Tiles && BTS", "Room MDB", "ROM Stuff"};
} // namespace

void Vorna::BuildPages() {
    KoContainer = new QWidget(this);
    KoContainer->setObjectName("KoContainer");
    auto* column = new QVBoxLayout(KoContainer);
    column->setContentsMargins(4, 4, 4, 4);
    auto* options = new QHBoxLayout;
    column->addLayout(options);

    RFContainer = new QStackedWidget(KoContainer);
    RFContainer->setObjectName("RFContainer");
    column->addWidget(RFContainer, 1);

    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(kPageCaptions[i], KoContainer);
        NameControl(*option, "PageOption", i);
        options->addWidget(option);
        PageOption.push_back(option);
        connect(option, &QRadioButton::clicked, this, [this, i] { PageOption_Click(i); });

        auto* page = new QFrame(RFContainer);
        NameControl(*page, "PageFrame", i);
        RFContainer->addWidget(page);
        PageFrame.push_back(page);
    }
    BuildRoomControls();
    BuildRoomChoiceControls();
    BuildRoomHeaderSection();
    BuildStatePointerSection();
    BlockBrush = new BlockBrushPanel(state_, *services_, PageFrame[0]);
    PatternGridFrame = BlockBrush->PatternGridFrame;
    BlockBrush->SetWholeRoomRedraw([this] { RedrawLevelView(); });
    setCentralWidget(KoContainer);
    PageOption[0]->setChecked(true);
    setFixedWidth(TwipsToPixels(kWindowWidthTwips));
}

void Vorna::PageOption_Click(int index) {
    PageOption[index]->setChecked(true);
    RFContainer->setCurrentIndex(index);
}
