#pragma once
#include <QDialog>
#include <vector>

#include "core/program_version.h"

class QLabel;

// The About window: the program's name, its version, credit lines and four web addresses that
// open in the browser. A fixed tool window, shown modally by the "?" menu.
class AboutKo : public QDialog {
    Q_OBJECT
  public:
    // Placed 1275 twips below and 330 right of the owner's top left corner.
    AboutKo(QWidget* owner, const ProgramVersion& version);

    QLabel* IconImage = nullptr;
    QLabel* VersionLabel = nullptr;
    std::vector<QLabel*> DescLabel;
    std::vector<QLabel*> LinkLabel;

    void LinkLabel_Click(int index);
};
