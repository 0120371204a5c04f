#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/program_version.h"

class QLabel;

// The About window: the program's name, its version, credit lines and four web addresses that
// open in the browser. A fixed tool window, shown modally by the "?" menu.
class AboutKo : public QDialog {
    Q_OBJECT
  public:
    // Placed 1275 twips below and 330 right of the owner's top left corner. log: adds a task-log
    // line (a link that no browser could open).
    AboutKo(QWidget* owner, const ProgramVersion& version, std::function<void(const std::string&)> log = {});

    QLabel* IconImage = nullptr;
    QLabel* VersionLabel = nullptr;
    std::vector<QLabel*> DescLabel;
    std::vector<QLabel*> LinkLabel;

    void LinkLabel_Click(int index);

  private:
    std::function<void(const std::string&)> log_;
};

// The task-log line of a web address that no browser could open.
std::string NotOpenedAddressLine(const std::string& address);
// The task-log line of a help item whose address Files/network.ini lacks; key is "Section/Name".
std::string NoHelpAddressLine(const std::string& item, const std::string& key);
// The line and message of a help item whose address file is there but could not be read.
std::string UnreadAddressesLine(const std::string& item, const std::string& problem);
