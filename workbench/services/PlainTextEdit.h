// A rich edit that takes plain text only: pasting and dropping insert text, and nothing at all
// when the clipboard offers none (Qt's rich-text paste of an empty clipboard crashes).
#pragma once

#include <QTextEdit>

namespace quilo {

class TPlainTextEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit TPlainTextEdit(QWidget *parent = nullptr);

 protected:
  bool canInsertFromMimeData(const QMimeData *source) const override;
  void insertFromMimeData(const QMimeData *source) override;
};

}  // namespace quilo
