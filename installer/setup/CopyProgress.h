// The copy-progress window shown while the payload is unpacked, with its gauge.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace quilo {

class TSTCabReader;

// A horizontal gauge: black background, the done part in light blue, the percentage in bold.
// Progress stays within [0, MaxValue]; lowering the maximum pulls the progress down with it.
class TGauge : public QWidget {
  Q_OBJECT
 public:
  explicit TGauge(QWidget *parent = nullptr);
  int MaxValue() const { return max_; }
  int Progress() const { return progress_; }
  void SetMaxValue(int value);
  void SetProgress(int value);
  void AddProgress(int value) { SetProgress(progress_ + value); }
  int PercentDone() const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  int max_ = 100;
  int progress_ = 0;
};

class TKopy : public QWidget {
  Q_OBJECT
 public:
  explicit TKopy(QWidget *parent = nullptr);
  ~TKopy() override;

  QString KeyVersion;
  QLabel *Image1;
  QLabel *Label1;
  TGauge *G;
  QPushButton *BitBtn1;
  std::unique_ptr<TSTCabReader> STCabReader;

  // The reader's copy-file notification: shows the stored name and advances the gauge.
  void STCabReaderCopyFile(const QString &storedName);

 signals:
  // After the window showed the file about to be unpacked.
  void FileCopying(const QString &storedName);

 public slots:
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
};

}  // namespace quilo
