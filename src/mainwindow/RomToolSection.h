#pragma once
#include <QGroupBox>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "core/twips.h"
#include "document/page_sections.h"
#include "widgets/control_habits.h"

// The body of section k of the "ROM Stuff" page: a widget of the frame "ROMFrame" of that Index
// placed below the section's header band, so that its layout leaves caption and toggle free and a
// collapsed section cuts it off. While the page has no such frame, a box of the page's own under
// that caption that holds the same controls.
inline QWidget* RomToolSection(QWidget& page, int k, const char* caption) {
    for (QWidget* frame : page.findChildren<QWidget*>(QStringLiteral("ROMFrame"))) {
        if (ControlIndex(*frame) != k) continue;
        for (QWidget* body :
             frame->findChildren<QWidget*>(QStringLiteral("RomToolBody"), Qt::FindDirectChildrenOnly))
            return body;
        auto* body = new QWidget(frame);
        NameControl(*body, "RomToolBody", k);
        const int band = TwipsToPixels(kPageSectionBandTwips);
        const int open = TwipsToPixels(Tag(*frame).toInt());
        body->setGeometry(0, band, frame->width(), std::max(open, frame->height()) - band);
        body->show();
        return body;
    }
    if (!page.layout()) {
        auto* column = new QVBoxLayout(&page);
        column->addStretch(1);
    }
    auto* box = new QGroupBox(QString::fromLatin1(caption), &page);
    box->setObjectName(QStringLiteral("RomToolSection"));
    auto* column = static_cast<QVBoxLayout*>(page.layout());
    column->insertWidget(column->count() - 1, box);
    return box;
}

// Ends each section body above the first control its section places itself below the band, so
// that the body's layout and those controls do not overlap.
inline void FitRomToolBodies(QWidget& page) {
    const int band = TwipsToPixels(kPageSectionBandTwips);
    for (QWidget* body : page.findChildren<QWidget*>(QStringLiteral("RomToolBody"))) {
        QWidget* frame = body->parentWidget();
        int bottom = body->geometry().bottom() + 1;
        for (QObject* child : frame->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (!sibling || sibling == body || sibling->y() < band) continue;
            bottom = std::min(bottom, sibling->y());
        }
        body->setGeometry(0, band, frame->width(), std::max(0, bottom - band));
        if (QLayout* layout = body->layout()) {
            layout->setContentsMargins(4, 0, 4, 2);
            layout->setSpacing(1);
        }
    }
}
