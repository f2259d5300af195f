// The breakpoints of the active document: gutter toggling, the "Breakpoints" tab's list and buttons.
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>

#include "language/KompilatorVX.h"
#include "platform/Cp1250Text.h"
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/analysis/BreakpointDialog.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/canvas/CanvasGeometry.h"
#include "workbench/services/Pictures.h"

namespace quilo {

namespace {

// The delegate draws the text kept under this role. The DisplayRole text an item is created with
// is never drawn. Qt::UserRole holds the breakpoint's enabled flag.
constexpr int kTextRole = Qt::UserRole + 1;

QString ItemText(const QModelIndex &index) { return index.data(kTextRole).toString(); }

// What the delegate draws for the breakpoint, and what a screen reader reads.
void ShowBreakpointInItem(QListWidgetItem *item, const TBreakPoint &bp) {
  const QString text = FromCp1250(BreakpointItemText(bp));
  item->setData(kTextRole, text);
  item->setData(Qt::AccessibleTextRole, text);
  item->setData(Qt::UserRole, bp.Enabled);
}

// Null when the hook is unset or no document is open. The array handle it points to may itself be
// null, which every caller treats as having no breakpoints.
TBreakPointArray *ActivePoints(const Tcode &panel) {
  return panel.ActiveBreakPoints ? panel.ActiveBreakPoints() : nullptr;
}

// Number, enabled/disabled picture and the wrapped text of each breakpoint.
class BreakpointDelegate : public QStyledItemDelegate {
 public:
  explicit BreakpointDelegate(QListWidget *list) : QStyledItemDelegate(list), list_(list) {}
  // The text wraps in the viewport's width minus 80: 50 on the left for the number and the
  // picture, and 30 on the right. For example, a 300-pixel viewport wraps text in 220 pixels. The
  // height is the wrapped text plus 4, at least 19.
  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
    const QFontMetrics fm(list_->font());
    const int width = std::max(20, list_->viewport()->width() - 30 - 50);
    const QRect r = fm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, ItemText(index));
    return QSize(list_->viewport()->width(), std::max(19, r.height() + 4));
  }
  // The row number is right-aligned to x=35 and the picture sits at x=5. The text starts at x=50
  // in the same width sizeHint measured, so the wrapping drawn matches the height reserved.
  void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    p->fillRect(r, selected ? QColor(0x80, 0xD2, 0xFF) : QColor(Qt::white));
    p->setPen(Qt::black);
    p->setFont(list_->font());
    const QFontMetrics fm(list_->font());
    const QString n = QString::number(index.row() + 1) + ".";
    p->drawText(r.left() + 35 - fm.horizontalAdvance(n), r.top() + 1 + fm.ascent(), n);
    const bool enabled = index.data(Qt::UserRole).toBool();
    const TMiniPicture mark = enabled ? TMiniPicture::BreakpointEnabled : TMiniPicture::BreakpointDisabled;
    p->drawPixmap(r.left() + 5, r.top() + 3, MiniIcon(mark).pixmap(13, 13));
    p->drawText(QRect(50, r.top() + 1, list_->viewport()->width() - 30 - 50, r.height() - 1),
                Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ItemText(index));
    p->restore();
  }

 private:
  QListWidget *list_;
};

}  // namespace

void Tcode::InstallBreakpointList() {
  ListBoxBreakBoint->setItemDelegate(new BreakpointDelegate(ListBoxBreakBoint));
  // Wrapped items differ in height, so each item needs its own size hint.
  ListBoxBreakBoint->setUniformItemSizes(false);
  connect(ListBoxBreakBoint, &QListWidget::itemSelectionChanged, this, &Tcode::ListBoxBreakBointClick);
  connect(ListBoxBreakBoint, &QListWidget::itemDoubleClicked, this, [this] { ListBoxBreakBointDblClick(); });
  connect(btnSetupBreakpoint, &QPushButton::clicked, this, &Tcode::BitBtn2Click);
  connect(btnDeleteBreakpoint, &QPushButton::clicked, this, &Tcode::BitBtn4Click);
  connect(btnAllOn, &QPushButton::clicked, this, &Tcode::BitBtn6Click);
  connect(btnAllOff, &QPushButton::clicked, this, &Tcode::BitBtn5Click);
}

bool Tcode::ToggleBreakpointAt(int32_t X, int32_t Y, int32_t BlockIndex, const Tobj &Block, int32_t LineHeight) {
  TBreakPointArray *points = ActivePoints(*this);
  if (!points) return false;
  const int32_t line = BreakpointGutterLine(Block, X, Y, LineHeight);
  if (line == 0) return false;
  // The array is replaced, never resized in place: a compiled program keeps the one it was given.
  bool removed = false;
  if (*points)
    for (size_t i = 0; i < (*points)->size(); ++i) {
      const TBreakPoint &bp = (**points)[i];
      if (bp.BlockIndex == BlockIndex && bp.Line == line) {
        *points = WithRemoved(*points, i);
        removed = true;
        break;
      }
    }
  if (!removed) {
    TBreakPoint bp;
    bp.BlockIndex = BlockIndex;
    bp.Line = line;
    bp.Enabled = true;
    bp.Conditional = false;
    bp.StopOnEntry = false;
    bp.Condition = "1";
    *points = WithAdded(*points, bp);
  }
  RefreshBreakpointList();
  if (RenderDocument) RenderDocument();
  return true;
}

void Tcode::RefreshBreakpointList() {
  // The blocker stops clear and addItem from firing a selection handler for each item. The handler
  // instead runs once at the end, syncing the compiler's selected breakpoint with whatever row is
  // then current.
  const QSignalBlocker block(ListBoxBreakBoint);
  ListBoxBreakBoint->clear();
  TBreakPointArray *points = ActivePoints(*this);
  if (points && *points)
    for (const TBreakPoint &bp : **points) {
      auto *item = new QListWidgetItem("BreakPoint. Line  " + QString::number(bp.Line));
      ShowBreakpointInItem(item, bp);
      ListBoxBreakBoint->addItem(item);
    }
  ListBoxBreakBointClick();
}

void Tcode::DeleteBreakpoint(int32_t Index) {
  TBreakPointArray *points = ActivePoints(*this);
  // An index out of range, a missing document or an empty array leaves everything as it is.
  if (!points || !*points || Index < 0 || Index >= static_cast<int32_t>((*points)->size())) return;
  *points = WithRemoved(*points, static_cast<size_t>(Index));
}

void Tcode::DeleteBlockBreakpoints(int32_t BlockIndex) {
  TBreakPointArray *points = ActivePoints(*this);
  if (!points || !*points) return;
  // i advances only past kept breakpoints, since a deletion shifts the later ones down. Example:
  // with blocks [2,5,2], deleting block 2 removes index 0, steps over 5, then removes the
  // breakpoint now at index 1.
  for (int32_t i = 0; i < static_cast<int32_t>((*points)->size());)
    if ((**points)[static_cast<size_t>(i)].BlockIndex == BlockIndex)
      DeleteBreakpoint(i);
    else
      ++i;
}

void Tcode::ListBoxBreakBointClick() {
  // The selection is cleared first, so every early return below leaves no breakpoint highlighted
  // in the document. This includes a row the stale list has beyond the array's end.
  Kompilator.BreakPointSelected = false;
  const int row = ListBoxBreakBoint->currentRow();
  if (row < 0 || !ListBoxBreakBoint->currentItem() || !ListBoxBreakBoint->currentItem()->isSelected()) return;
  TBreakPointArray *points = ActivePoints(*this);
  if (!points || !*points || row >= static_cast<int>((*points)->size())) return;
  const TBreakPoint &bp = (**points)[static_cast<size_t>(row)];
  Kompilator.SelectedBreakPointBlock = bp.BlockIndex;
  Kompilator.SelectedBreakPointLine = bp.Line;
  Kompilator.BreakPointSelected = true;
  if (RenderDocument) RenderDocument();
}

void Tcode::ListBoxBreakBointDblClick() { BitBtn2Click(); }

void Tcode::BitBtn2Click() {
  const int row = ListBoxBreakBoint->currentRow();
  TBreakPointArray *points = ActivePoints(*this);
  if (row < 0 || !points || !*points || row >= static_cast<int>((*points)->size())) return;
  // An unset ChangeOperators hook counts as on.
  TFormBreakPoint dialog(Kompilator, !ChangeOperators || ChangeOperators(), this);
  dialog.Fill((**points)[static_cast<size_t>(row)]);
  if (RunModal(dialog) != QDialog::Accepted) return;
  // The list or the document may have changed while the dialog was open.
  points = ActivePoints(*this);
  if (!points || !*points || row >= static_cast<int>((*points)->size())) return;
  // Edited in place: a running program sees the change at its next check.
  dialog.Store((**points)[static_cast<size_t>(row)]);
  RefreshBreakpointList();
  if (RenderDocument) RenderDocument();
  // The refresh rebuilt the list, so the edited row is selected again.
  ListBoxBreakBoint->setCurrentRow(row);
}

void Tcode::BitBtn4Click() {
  const int row = ListBoxBreakBoint->currentRow();
  // DeleteBreakpoint checks the row against the array, so a row the list has beyond the array's
  // end is simply ignored.
  if (row < 0) return;
  DeleteBreakpoint(row);
  RefreshBreakpointList();
  if (RenderDocument) RenderDocument();
}

// Unlike adding or removing, this changes the flags in place in the current array. The existing
// items are updated and repainted rather than rebuilt, so the list keeps its selection and scroll
// position.
void Tcode::SetAllBreakpoints(bool enabled) {
  TBreakPointArray *points = ActivePoints(*this);
  if (!points || !*points) return;
  for (TBreakPoint &bp : **points) bp.Enabled = enabled;
  for (int i = 0; i < ListBoxBreakBoint->count(); ++i) {
    QListWidgetItem *item = ListBoxBreakBoint->item(i);
    // When the list has more rows than the array, the extra rows keep their old text.
    if (i >= static_cast<int>((*points)->size())) break;
    ShowBreakpointInItem(item, (**points)[static_cast<size_t>(i)]);
  }
  ListBoxBreakBoint->viewport()->update();
}

void Tcode::BitBtn6Click() { SetAllBreakpoints(true); }

void Tcode::BitBtn5Click() { SetAllBreakpoints(false); }

}  // namespace quilo
