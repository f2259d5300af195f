// The chart window of VXGraph: a parentless top-level window of the host's application that
// stays on top, with the chart and a bottom panel to save or copy it.
#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

class QFileDialog;
class QPushButton;

namespace vxgraph {

class LineChart;

class TFormGraph : public QWidget {
 public:
  TFormGraph();
  ~TFormGraph() override;

  LineChart *Chart = nullptr;
  QWidget *pnMain = nullptr;
  QPushButton *BitBtn1 = nullptr;  // "Zapisz"
  QPushButton *BitBtn2 = nullptr;  // "Kopiuj do schowka"

  // The window title in code page 1250 ("VX Graph" or "VX Graph - " and the chart's name).
  void SetCaption(const std::string &cp1250);
  const std::string &Caption() const { return caption_; }
  // Closed by its close box and waiting to be freed: no longer one of the chart windows.
  bool Closing() const { return closing_; }

  void BitBtn1Click();
  void BitBtn2Click();
  // Saves the chart as the Part of the "Zapisz" button does for filter 1 (bitmap) or 2 (EMF),
  // appending the extension unless the name already has it; false when writing fails.
  bool SaveChart(const QString &fileName, int filterIndex);

 protected:
  void changeEvent(QEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void showEvent(QShowEvent *e) override;

 private:
  void SetStayOnTop(bool on);
  void FitButtons();

  std::string caption_;
  QSize outer_;  // frame included
  bool closing_ = false;
  bool placed_ = false;
};

// Every chart window not yet freed, in creation order.
const std::vector<TFormGraph *> &ChartWindows();

// Called when a window's close box closed it (it is freed right after).
extern void (*OnChartWindowClosed)(TFormGraph *);

}  // namespace vxgraph
