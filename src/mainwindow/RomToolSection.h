#pragma once
#include <QGroupBox>
#include <QVBoxLayout>
#include <QWidget>

#include "core/control_habits.h"

// Section k of the "ROM Stuff" page (the frame "ROMFrame" of that Index), or, while the page has
// no such frame, a box of the page's own under that caption that holds the same controls.
inline QWidget* RomToolSection(QWidget& page, int k, const char* caption) {
    for (QWidget* frame : page.findChildren<QWidget*>(QStringLiteral("ROMFrame")))
        if (ControlIndex(*frame) == k) return frame;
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
