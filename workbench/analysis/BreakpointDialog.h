// The dialog "Algorithm breakpoint" that edits one breakpoint, and the texts of the breakpoint list.
#pragma once

#include <QDialog>
#include <string>

#include "language/BlockRecords.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quilo {

class TKompilatorVX;

// At most this many characters of a condition are kept.
inline constexpr int MaxConditionLength = 254;

// What the breakpoint list shows for one breakpoint (code page 1250).
std::string BreakpointItemText(const TBreakPoint &bp);

class TFormBreakPoint : public QDialog {
  Q_OBJECT
 public:
  // ChangeOperators: the option "Change operators" in force ("=" becomes "==" only while it is on).
  TFormBreakPoint(TKompilatorVX &kompilator, bool ChangeOperators, QWidget *parent = nullptr);

  QGroupBox *GroupBox1;
  QRadioButton *RadioButton1, *RadioButton2;
  QLineEdit *Edit1;
  QPushButton *BitBtn3;
  QLabel *Label2, *Label1;
  QCheckBox *CheckBox1, *CheckBox2;
  QPushButton *BitBtn2, *BitBtn1;

  void Fill(const TBreakPoint &bp);
  // Writes the dialog's choices into bp.
  void Store(TBreakPoint &bp) const;

  void RadioButton1Click();
  void RadioButton2Click();
  // False (and a message) when the condition does not parse: the dialog stays open.
  bool BitBtn1Click();
  void BitBtn3Click();

 private:
  // The condition field's text, "=" converted as the option says (code page 1250).
  std::string ConvertedCondition() const;

  TKompilatorVX &kompilator_;
  bool changeOperators_;
};

}  // namespace quilo
