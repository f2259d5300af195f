/*
 * Builds the "Algorithm breakpoint" dialog at fixed pixel places and moves one TBreakPoint in and
 * out of it. The caller calls Fill to copy a breakpoint into the controls. Ok runs BitBtn1Click,
 * which rewrites the condition field with its operators converted and has the compiler check it;
 * the dialog accepts only when that succeeds, and the caller then writes the result back with
 * Store. The "..." button evaluates the condition at once and shows its value. Text passes between
 * code page 1250 strings and QString only through FromCp1250 and ToCp1250.
 */
#include "workbench/analysis/BreakpointDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <exception>
#include <utility>

#include "language/KompilatorVX.h"
#include "language/ValueRules.h"
#include "platform/Cp1250Text.h"
#include "workbench/editor/BlockTextRules.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

namespace {

// A control of the dialog's design at its fixed place.
template <class T, class... Args>
T *Place(const char *name, const QRect &geometry, Args &&...args) {
  // The arguments go to T's constructor, so the last one is the parent. The parent owns the
  // widget, and the geometry fixes its place, since the dialog uses no layout.
  auto *w = new T(std::forward<Args>(args)...);
  w->setObjectName(name);
  w->setGeometry(geometry);
  return w;
}

}  // namespace

std::string BreakpointItemText(const TBreakPoint &bp) {
  std::string s;
  if (bp.Conditional)
    s = "Conditional breakpoint (line " + std::to_string(bp.Line) + ", condition \"" + bp.Condition + "\")";
  else
    s = "Breakpoint (line " + std::to_string(bp.Line) + ")";
  s += bp.Enabled ? " - Enabled" : " - Disabled";
  if (bp.StopOnEntry) s += "For every instruction";
  return s;
}

TFormBreakPoint::TFormBreakPoint(TKompilatorVX &kompilator, bool ChangeOperators, QWidget *parent)
    : QDialog(parent), kompilator_(kompilator), changeOperators_(ChangeOperators) {
  setObjectName("FormBreakPoint");
  setWindowTitle("Algorithm breakpoint");
  // 314x234 encloses the geometries below. Controls whose parent is GroupBox1 are placed relative
  // to the group box, not the dialog.
  setFixedSize(314, 234);
  setFont(QFont(QStringLiteral("Tahoma"), 8));

  GroupBox1 = Place<QGroupBox>("GroupBox1", {8, 4, 298, 140}, this);
  RadioButton1 = Place<QRadioButton>("RadioButton1", {12, 14, 270, 20}, "Break always", GroupBox1);
  RadioButton2 = Place<QRadioButton>("RadioButton2", {12, 36, 270, 20}, "Break under condition", GroupBox1);
  Edit1 = Place<QLineEdit>("Edit1", {12, 62, 240, 22}, "[condition]", GroupBox1);
  QFont courier(QStringLiteral("Courier New"));
  courier.setPointSize(9);
  Edit1->setFont(courier);
  Edit1->setFrame(false);
  BitBtn3 = Place<QPushButton>("BitBtn3", {258, 62, 28, 22}, "...", GroupBox1);
  BitBtn3->setToolTip("Check value for condition");
  Label2 = Place<QLabel>("Label2", {12, 96, 50, 18}, "Value:", GroupBox1);
  Label1 = Place<QLabel>("Label1", {64, 96, 216, 18}, GroupBox1);
  QFont bold = font();
  bold.setBold(true);
  Label1->setFont(bold);
  CheckBox1 = Place<QCheckBox>("CheckBox1", {16, 150, 280, 20}, "Turned on", this);
  CheckBox2 = Place<QCheckBox>("CheckBox2", {16, 172, 280, 20}, "Stop on entry instruction in line", this);
  BitBtn2 = Place<QPushButton>("BitBtn2", {226, 202, 80, 25}, "Cancel", this);
  BitBtn1 = Place<QPushButton>("BitBtn1", {140, 202, 80, 25}, "Ok", this);
  BitBtn1->setDefault(true);

  // toggled fires for the button turning off as well as the one turning on, so one change runs the
  // enabling routine twice. This is harmless, because the routine reads only RadioButton2.
  connect(RadioButton1, &QRadioButton::toggled, this, [this] { RadioButton1Click(); });
  connect(RadioButton2, &QRadioButton::toggled, this, [this] { RadioButton2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, &TFormBreakPoint::BitBtn3Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // The dialog accepts only when the check passes, so a condition that fails to parse keeps it
  // open. Cancel rejects directly and leaves the condition field untouched.
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    if (BitBtn1Click()) accept();
  });
}

// RadioButton1Click runs explicitly at the end because setChecked emits no toggled when a button's
// state does not change. Without it, the condition controls could keep a stale enabled state.
void TFormBreakPoint::Fill(const TBreakPoint &bp) {
  Edit1->setText(FromCp1250(bp.Condition));
  CheckBox1->setChecked(bp.Enabled);
  CheckBox2->setChecked(bp.StopOnEntry);
  RadioButton2->setChecked(bp.Conditional);
  // An unconditional breakpoint holds the placeholder "1", which is cleared here so the field does
  // not show it.
  if (!bp.Conditional) Edit1->clear();
  RadioButton1->setChecked(!bp.Conditional);
  RadioButton1Click();
}

void TFormBreakPoint::Store(TBreakPoint &bp) const {
  const bool conditional = RadioButton2->isChecked();
  // An unconditional breakpoint always stores "1". A conditional one keeps at most
  // MaxConditionLength bytes after conversion: for example, a 300-byte condition keeps its first
  // 254.
  bp.Condition = conditional ? ToCp1250(Edit1->text()).substr(0, MaxConditionLength) : "1";
  bp.Enabled = CheckBox1->isChecked();
  bp.StopOnEntry = CheckBox2->isChecked();
  bp.Conditional = conditional;
}

// The condition field, its value labels and "..." are usable only under "Break under condition".
// Edit1 has no frame, so the grey background is what marks it as off.
void TFormBreakPoint::RadioButton1Click() {
  const bool on = RadioButton2->isChecked();
  for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2),
                     static_cast<QWidget *>(BitBtn3)})
    w->setEnabled(on);
  Edit1->setStyleSheet(on ? QString() : QStringLiteral("QLineEdit { background: #F0F0F0; }"));
}

void TFormBreakPoint::RadioButton2Click() { RadioButton1Click(); }

std::string TFormBreakPoint::ConvertedCondition() const {
  return ConvertConditionOperators(ToCp1250(Edit1->text()), changeOperators_);
}

// The converted text goes back into the field even for an unconditional breakpoint, which then
// passes without a check. The check truncates exactly as Store does, so the text checked is the
// text that will be stored.
bool TFormBreakPoint::BitBtn1Click() {
  const std::string converted = ConvertedCondition();
  Edit1->setText(FromCp1250(converted));
  if (!RadioButton2->isChecked()) return true;
  // A condition the parser cannot read would never stop the run; say so now rather than at run time.
  std::string error;
  if (!kompilator_.CheckExpression(converted.substr(0, MaxConditionLength), error)) {
    ShowInfoMessage("Algorithm breakpoint", error);
    return false;
  }
  return true;
}

// The whole converted text is evaluated, without truncation. The value label is updated even when
// an error message follows.
void TFormBreakPoint::BitBtn3Click() {
  const std::string converted = ConvertedCondition();
  Edit1->setText(FromCp1250(converted));
  TParseErrorInfo info;
  std::string error;
  const Variant value = kompilator_.EvaluateExpression(converted, info, error, false);
  Label1->setText(FromCp1250(ValueToText(value)));
  if (!error.empty()) ShowInfoMessage("Expression result", error);
}

}  // namespace quilo
