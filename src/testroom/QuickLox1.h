#pragma once
#include <QDialog>
#include <array>
#include <vector>

#include "testroom/quicklox_settings.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
struct AppState;

// "QuickLox Settings": the player state a test run starts with, read from QuickLox.ini when the
// window opens and written by "Save SRM". Fields 15-19 are bit sets shown as 4 hex digits, with
// one check box per bit; the guard flag keeps the boxes from writing back while the window sets
// them from a field.
class QuickLox1 : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kFieldCount = 20; // SRMVariable(0)-(19); 10-14 have no field
    static constexpr int kMainPages = 2;
    static constexpr int kItemPages = 6;

    QuickLox1(AppState& state, QWidget* parent = nullptr);

    void Form_Load();
    void SaveSRM_Click();
    void CancelSRM_Click();
    void EventSetting_Click(int index);
    void MainPage_Click(int index);
    void ItemPage_Click(int index);
    void ItemsCheck_Click(int index);
    void BeamsCheck_Click(int index);
    void ExtraCheck_Click(int index);
    // The change rule of fields 15-19: the boxes follow the field; other fields do nothing.
    void SRMVariable_Change(int index);

    std::vector<QLineEdit*> SRMVariable; // nullptr for 10-14
    std::vector<QCheckBox*> SRMVariableCheck;
    std::vector<QCheckBox*> ItemsCheck;
    std::vector<QCheckBox*> BeamsCheck;
    std::vector<QCheckBox*> ExtraCheck;
    std::vector<QPushButton*> MainPage;
    std::vector<QFrame*> MainFrame;
    std::vector<QPushButton*> ItemPage;
    std::vector<QFrame*> SettingsFrame;
    QWidget* ItemsFrame1 = nullptr; // the strip of the equipment page buttons
    QLineEdit* EventValue = nullptr;
    std::vector<QPushButton*> EventSetting;
    QComboBox* EventList = nullptr;
    QPushButton* SaveSRM = nullptr;
    QPushButton* CancelSRM = nullptr;
    QRadioButton* FocusTaker = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    // The boxes of bit field `field` (15-19).
    std::vector<QCheckBox*> BoxesOfField(int field) const;
    void BoxClicked(QCheckBox& box, int field);
    void ShowPage(std::vector<QFrame*>& pages, int index);

    AppState& state_;
    QuickLoxSettings read_; // what the file held at opening (the words the window does not show)
    bool settingBoxes_ = false;
};
