/*
 * Keeps the toolbars and dock panels of one or more QMainWindows as DockableWindow objects owned
 * by a DockLayout, which also holds the list of named docks. A window's dock and geometry are read
 * back from Qt where possible: its dock comes from the area its holding main window reports, and
 * its floating position and size come from the widget while it floats. Otherwise they are taken
 * from stored fields, so values set while docked apply the next time the window floats. Toolbars
 * are floated by reparenting them as tool windows, and detached_ marks that state. Arrange
 * re-inserts the windows of each edge sorted by row and position.
 */
#include "platform/DockLayout.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QToolBar>
#include <algorithm>
#include <map>

namespace quilo {

namespace {

// The search starts at the parent, so a main window is never its own holder, and a panel nested in
// an inner main window reports the inner one.
QMainWindow *HoldingWindow(QWidget *w) {
  for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto *mw = qobject_cast<QMainWindow *>(p)) return mw;
  return nullptr;
}

// A widget counts as inside itself.
bool IsInside(QWidget *inner, QWidget *outer) {
  for (QWidget *p = inner; p; p = p->parentWidget())
    if (p == outer) return true;
  return false;
}

bool Horizontal(int area) { return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea; }

}  // namespace

DockableWindow::DockableWindow(DockLayout *layout, DockKind kind, QWidget *widget)
    : layout_(layout), kind_(kind), widget_(widget) {
  widget->installEventFilter(this);
  if (auto *dw = qobject_cast<QDockWidget *>(widget)) {
    // When the user drags a docked window loose, this records the dock it left, so that
    // SetFloating(false) can put it back there.
    connect(dw, &QDockWidget::topLevelChanged, this, [this](bool floating) {
      if (floating && !site_.isEmpty()) lastSite_ = site_;
    });
  } else if (auto *tb = qobject_cast<QToolBar *>(widget)) {
    connect(tb, &QToolBar::topLevelChanged, this, [this](bool floating) {
      if (floating && !site_.isEmpty()) lastSite_ = site_;
    });
  }
}

QString DockableWindow::Name() const { return widget_ ? widget_->objectName() : QString(); }

bool DockableWindow::Visible() const { return widget_ && !widget_->isHidden(); }

void DockableWindow::SetVisible(bool visible) {
  if (widget_) widget_->setVisible(visible);
}

// Qt reports floating for panels. A toolbar also floats while it is detached_ after
// SetFloating(true).
bool DockableWindow::Floating() const {
  if (!widget_) return false;
  if (auto *dw = qobject_cast<QDockWidget *>(widget_.data())) return dw->isFloating();
  auto *tb = qobject_cast<QToolBar *>(widget_.data());
  return detached_ || (tb && tb->isFloating());
}

// Only a floating top-level window is recorded. Toolbars store no size, so floatingSize_ keeps
// only what was set for them.
void DockableWindow::RememberFloatingGeometry() {
  if (!widget_ || !Floating() || !widget_->isWindow()) return;
  floatingPos_ = widget_->pos();
  if (kind_ == DockKind::Panel) floatingSize_ = widget_->size();
}

bool DockableWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == widget_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
      widget_->isVisible())
    RememberFloatingGeometry();
  return false;
}

// The stored geometry is copied first, because the Move and Resize events raised by the calls
// below reach eventFilter and could overwrite it before it is applied.
void DockableWindow::SetFloating(bool floating) {
  if (!widget_ || floating == Floating()) return;
  const QPoint pos = floatingPos_;
  const QSize size = floatingSize_;
  if (floating) {
    // DockName must be read while the window is still docked, since CurrentSite returns null once
    // it floats.
    if (!DockName().isEmpty()) lastSite_ = DockName();
    site_.clear();
    if (auto *dw = qobject_cast<QDockWidget *>(widget_.data())) {
      dw->setFloating(true);
      dw->resize(size);
    } else if (auto *tb = qobject_cast<QToolBar *>(widget_.data())) {
      QMainWindow *mw = HoldingWindow(tb);
      const bool hidden = tb->isHidden();
      if (mw) mw->removeToolBar(tb);
      // The toolbar becomes a Qt::Tool window parented to its main window. Reparenting hides a
      // widget, so its previous visibility is restored afterwards.
      tb->setParent(mw, Qt::Tool);
      detached_ = true;
      tb->setVisible(!hidden);
    }
    widget_->move(pos);
    floatingPos_ = pos;
    floatingSize_ = size;
    return;
  }
  // Without a known last dock, a panel returns through Qt's own setFloating(false), while a
  // toolbar stays floating.
  const DockSite *back = layout_->FindSite(lastSite_);
  if (auto *dw = qobject_cast<QDockWidget *>(widget_.data()); dw && !back) {
    dw->setFloating(false);
  } else if (back) {
    PlaceIn(*back);
  }
}

// The live position is used only while the window floats as a visible top-level. Otherwise, for
// example while docked or hidden, the stored value is returned.
QPoint DockableWindow::FloatingPosition() const {
  if (widget_ && Floating() && widget_->isWindow() && widget_->isVisible()) return widget_->pos();
  return floatingPos_;
}

void DockableWindow::SetFloatingPosition(QPoint position) {
  floatingPos_ = position;
  if (widget_ && Floating()) widget_->move(position);
}

QSize DockableWindow::FloatingSize() const {
  if (widget_ && kind_ == DockKind::Panel && Floating() && widget_->isVisible()) return widget_->size();
  return floatingSize_;
}

void DockableWindow::SetFloatingWidth(int width) {
  floatingSize_.setWidth(width);
  if (widget_ && Floating()) widget_->resize(floatingSize_);
}

void DockableWindow::SetFloatingHeight(int height) {
  floatingSize_.setHeight(height);
  if (widget_ && Floating()) widget_->resize(floatingSize_);
}

// The area Qt reports picks the dock. When several docks share that edge, the one in site_ wins,
// then one made for this kind of window, then the first listed.
const DockSite *DockableWindow::CurrentSite() const {
  if (!widget_ || Floating()) return nullptr;
  QMainWindow *mw = HoldingWindow(widget_);
  if (!mw) return nullptr;
  int area = 0;
  bool toolbarArea = false;
  if (auto *dw = qobject_cast<QDockWidget *>(widget_.data())) {
    area = mw->dockWidgetArea(dw);
  } else if (auto *tb = qobject_cast<QToolBar *>(widget_.data())) {
    area = mw->toolBarArea(tb);
    toolbarArea = true;
  }
  // An area of zero means the holding main window does not lay out this widget.
  if (area == 0) return nullptr;
  if (const DockSite *s = layout_->FindSite(site_); s && s->Window == mw) {
    const int sArea = toolbarArea ? int(s->ToolbarArea) : int(s->PanelArea);
    if (sArea == area) return s;
  }
  return layout_->SiteFor(mw, toolbarArea, area, kind_);
}

QString DockableWindow::DockName() const {
  const DockSite *s = CurrentSite();
  return s ? s->Name : QString();
}

// While docked and visible, the position is measured from the widget. The edge is judged by the
// dock's panel area, also for toolbars, and y is taken relative to the central widget. Otherwise
// the requested pos_ is returned.
int DockableWindow::DockPos() const {
  const DockSite *s = CurrentSite();
  if (!s || !widget_->isVisible()) return pos_;
  if (Horizontal(s->PanelArea)) return widget_->x();
  const QWidget *central = s->Window->centralWidget();
  return widget_->y() - (central ? central->y() : 0);
}

// Only stored; it takes effect at the next Arrange.
void DockableWindow::SetDockPos(int pos) { pos_ = pos; }

bool DockableWindow::Dock(const QString &siteName) {
  const DockSite *site = layout_->FindSite(siteName);
  // This refuses a dock whose main window lies inside this window, such as one nested in this
  // panel, because the window would then hold itself.
  if (!site || !widget_ || IsInside(site->Window, widget_)) return false;
  // Multi-docks hold panels only; panels take both kinds of dock.
  if (kind_ == DockKind::Toolbar && site->Kind == DockKind::Panel) return false;
  PlaceIn(*site);
  return true;
}

void DockableWindow::Undock() { SetFloating(true); }

// Visibility is read first and reapplied last, because removal, reparenting and re-adding can
// change it. Both site_ and lastSite_ take the new dock's name.
void DockableWindow::PlaceIn(const DockSite &site) {
  const bool hidden = widget_->isHidden();
  QMainWindow *from = HoldingWindow(widget_);
  if (auto *dw = qobject_cast<QDockWidget *>(widget_.data())) {
    if (from) from->removeDockWidget(dw);
    dw->setFloating(false);
    site.Window->addDockWidget(site.PanelArea, dw, Horizontal(site.PanelArea) ? Qt::Horizontal : Qt::Vertical);
  } else if (auto *tb = qobject_cast<QToolBar *>(widget_.data())) {
    if (detached_) {
      tb->setParent(site.Window, Qt::Widget);
      detached_ = false;
    } else if (from) {
      from->removeToolBar(tb);
    }
    site.Window->addToolBar(site.ToolbarArea, tb);
  }
  widget_->setVisible(!hidden);
  site_ = site.Name;
  lastSite_ = site.Name;
}

DockLayout::DockLayout() = default;
DockLayout::~DockLayout() = default;

void DockLayout::AddSite(const QString &name, QMainWindow *window, Qt::ToolBarArea toolbarArea,
                         Qt::DockWidgetArea panelArea, DockKind kind) {
  // Names are not checked for duplicates; FindSite returns the first one that matches, ignoring
  // case.
  sites_.push_back(DockSite{name, window, toolbarArea, panelArea, kind});
}

const DockSite *DockLayout::FindSite(const QString &name) const {
  if (name.isEmpty()) return nullptr;
  for (const DockSite &s : sites_)
    if (s.Name.compare(name, Qt::CaseInsensitive) == 0) return &s;  // component names ignore case
  return nullptr;
}

// Returns the first dock on that edge made for this kind of window, otherwise the first dock on
// that edge at all, otherwise null.
const DockSite *DockLayout::SiteFor(QMainWindow *window, bool toolbarArea, int area, DockKind kind) const {
  const DockSite *any = nullptr;
  for (const DockSite &s : sites_) {
    if (s.Window != window) continue;
    if ((toolbarArea ? int(s.ToolbarArea) : int(s.PanelArea)) != area) continue;
    if (s.Kind == kind) return &s;
    if (!any) any = &s;
  }
  return any;
}

// The window is placed only if the dock exists. The layout owns the returned object for as long as
// the layout lives.
DockableWindow *DockLayout::AddToolbar(QToolBar *toolbar, const QString &site, int row, int pos) {
  windows_.push_back(std::unique_ptr<DockableWindow>(new DockableWindow(this, DockKind::Toolbar, toolbar)));
  DockableWindow *w = windows_.back().get();
  w->row_ = row;
  w->pos_ = pos;
  if (const DockSite *s = FindSite(site)) w->PlaceIn(*s);
  return w;
}

DockableWindow *DockLayout::AddPanel(QDockWidget *panel, const QString &site, int pos, QSize floatingSize) {
  windows_.push_back(std::unique_ptr<DockableWindow>(new DockableWindow(this, DockKind::Panel, panel)));
  DockableWindow *w = windows_.back().get();
  w->pos_ = pos;
  w->floatingSize_ = floatingSize;
  if (const DockSite *s = FindSite(site)) w->PlaceIn(*s);
  return w;
}

// Unlike FindSite, this matches objectName exactly, with case, and returns the first match.
DockableWindow *DockLayout::Window(const QString &name) const {
  for (const auto &w : windows_)
    if (w->Name() == name) return w.get();
  return nullptr;
}

// Floating windows, and windows that no main window holds, have no current site and are left
// untouched.
void DockLayout::Arrange() {
  // Windows of one edge of one main window, kept in the order of their requested positions.
  std::map<std::pair<QMainWindow *, int>, std::vector<DockableWindow *>> toolbars, panels;
  for (const auto &w : windows_) {
    const DockSite *s = w->CurrentSite();
    if (!s) continue;
    if (w->kind_ == DockKind::Toolbar)
      toolbars[{s->Window, int(s->ToolbarArea)}].push_back(w.get());
    else
      panels[{s->Window, int(s->PanelArea)}].push_back(w.get());
  }
  for (auto &[key, list] : toolbars) {
    // The stable sort keeps the order in which the windows were added when their row and position
    // are equal.
    std::stable_sort(list.begin(), list.end(), [](const DockableWindow *a, const DockableWindow *b) {
      return a->row_ != b->row_ ? a->row_ < b->row_ : a->pos_ < b->pos_;
    });
    std::vector<bool> hidden;
    // Every window is removed before any is re-added, since adding appends at the end of the area.
    // A break goes in wherever the row changes: rows 0, 0, 1 get one break before the third
    // toolbar.
    for (DockableWindow *w : list) {
      hidden.push_back(w->widget_->isHidden());
      key.first->removeToolBar(static_cast<QToolBar *>(w->widget_.data()));
    }
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0 && list[i]->row_ != list[i - 1]->row_) key.first->addToolBarBreak(Qt::ToolBarArea(key.second));
      key.first->addToolBar(Qt::ToolBarArea(key.second), static_cast<QToolBar *>(list[i]->widget_.data()));
      list[i]->widget_->setVisible(!hidden[i]);
    }
  }
  for (auto &[key, list] : panels) {
    std::stable_sort(list.begin(), list.end(),
                     [](const DockableWindow *a, const DockableWindow *b) { return a->pos_ < b->pos_; });
    std::vector<bool> hidden;
    for (DockableWindow *w : list) {
      hidden.push_back(w->widget_->isHidden());
      key.first->removeDockWidget(static_cast<QDockWidget *>(w->widget_.data()));
    }
    // Panels on a top or bottom edge are laid side by side; those on a left or right edge are
    // stacked.
    const Qt::Orientation o = Horizontal(key.second) ? Qt::Horizontal : Qt::Vertical;
    for (size_t i = 0; i < list.size(); ++i) {
      key.first->addDockWidget(Qt::DockWidgetArea(key.second), static_cast<QDockWidget *>(list[i]->widget_.data()), o);
      list[i]->widget_->setVisible(!hidden[i]);
    }
  }
}

}  // namespace quilo
