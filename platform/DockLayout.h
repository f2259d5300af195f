// Docks, toolbars and dockable panels as the window-layout file sees them: for each window its
// visibility, floating state, floating position and size, current dock by name and position
// within the dock. Toolbars are QToolBars and panels QDockWidgets of a QMainWindow; a dock is a
// named edge of a QMainWindow (several main windows may take part, e.g. one nested in a panel).
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QDockWidget;
class QMainWindow;
class QToolBar;


namespace quilo {

enum class DockKind { Toolbar, Panel };

struct DockSite {
  QString Name;
  QMainWindow *Window = nullptr;
  Qt::ToolBarArea ToolbarArea = Qt::TopToolBarArea;
  Qt::DockWidgetArea PanelArea = Qt::TopDockWidgetArea;
  DockKind Kind = DockKind::Toolbar;  // the kind of window the dock was made for
};

class DockLayout;

class DockableWindow : public QObject {
  Q_OBJECT
 public:
  QString Name() const;
  DockKind Kind() const { return kind_; }
  QWidget *Widget() const { return widget_; }

  bool Visible() const;
  void SetVisible(bool visible);
  // A window without a dock always floats.
  bool Floating() const;
  void SetFloating(bool floating);
  // Screen position of the floating window; kept while docked for the next time it floats.
  QPoint FloatingPosition() const;
  void SetFloatingPosition(QPoint position);
  QSize FloatingSize() const;
  void SetFloatingWidth(int width);
  void SetFloatingHeight(int height);
  // Name of the dock that holds the window, empty when it floats.
  QString DockName() const;
  // Position along the dock: x in a top or bottom dock, y in a left or right dock.
  int DockPos() const;
  void SetDockPos(int pos);
  // False, with nothing changed, when no dock of that name exists or it cannot take the window
  // (a toolbar in a multi-dock).
  bool Dock(const QString &siteName);
  // Takes the window out of its dock; it floats.
  void Undock();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  friend class DockLayout;
  DockableWindow(DockLayout *layout, DockKind kind, QWidget *widget);
  void PlaceIn(const DockSite &site);
  void RememberFloatingGeometry();
  const DockSite *CurrentSite() const;

  DockLayout *layout_;
  DockKind kind_;
  QPointer<QWidget> widget_;
  QString site_;      // current dock; empty while floating
  QString lastSite_;  // where it goes back to when it stops floating
  int row_ = 0;       // toolbars: line within the dock
  int pos_ = 0;       // requested position within the dock
  bool detached_ = false;  // toolbars: floated by us (Qt offers no call for that)
  QPoint floatingPos_;
  QSize floatingSize_;
};

class DockLayout {
 public:
  DockLayout();
  ~DockLayout();
  DockLayout(const DockLayout &) = delete;
  DockLayout &operator=(const DockLayout &) = delete;

  void AddSite(const QString &name, QMainWindow *window, Qt::ToolBarArea toolbarArea,
               Qt::DockWidgetArea panelArea, DockKind kind);
  const DockSite *FindSite(const QString &name) const;
  const std::vector<DockSite> &Sites() const { return sites_; }

  // The window takes part in the layout from now on, docked at the named site.
  DockableWindow *AddToolbar(QToolBar *toolbar, const QString &site, int row, int pos);
  DockableWindow *AddPanel(QDockWidget *panel, const QString &site, int pos, QSize floatingSize);
  DockableWindow *Window(const QString &name) const;

  // Re-inserts the docked windows of every dock in the order of their positions.
  void Arrange();

 private:
  friend class DockableWindow;
  const DockSite *SiteFor(QMainWindow *window, bool toolbarArea, int area, DockKind kind) const;

  std::vector<DockSite> sites_;
  std::vector<std::unique_ptr<DockableWindow>> windows_;
};

}  // namespace quilo
