// The block text editor's memo: a plain-text editor with line numbers in a gutter, the keyword
// highlighter and the completion list titled "Hint".
#pragma once

#include <QFrame>
#include <QPlainTextEdit>
#include <QSet>
#include <QSyntaxHighlighter>
#include <functional>
#include <string>
#include <vector>

#include "workbench/editor/BlockTextRules.h"

class QLabel;
class QListWidget;
class QTimer;

namespace quilo {

// Words are runs of printable characters other than the blank; keywords are found in any letter
// case; numbers and quoted texts have colours of their own; there are no comments.
class TBlockHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit TBlockHighlighter(QTextDocument *document);
  // Code page 1250 words; the document is highlighted again.
  void SetKeywords(const std::vector<std::string> &keywords);
  bool IsKeyword(const QString &word) const { return keywords_.contains(word.toLower()); }

  QTextCharFormat KeywordFormat, NumberFormat, StringFormat;

 protected:
  void highlightBlock(const QString &text) override;

 private:
  QSet<QString> keywords_;
};

// The completion list: a title "Hint" over the entries' display texts. It never takes the focus:
// the editor passes it the keys that move and choose.
class TCompletionPopup : public QFrame {
  Q_OBJECT
 public:
  explicit TCompletionPopup(QWidget *owner);

  QLabel *Title;
  QListWidget *List;
  // The entries shown, as indexes into the editor's completion entries.
  std::vector<int32_t> Shown;
  int32_t CurrentEntry() const;  // -1 when none is chosen
};

class TCodeEditor : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TCodeEditor(QWidget *parent = nullptr);

  TBlockHighlighter *Highlighter;
  TCompletionPopup *Completion;
  QTimer *CompletionTimer;  // 3000 ms after a "."
  std::vector<TCompletionEntry> CompletionEntries;
  // True when an edit must be refused now (it has shown why).
  std::function<bool()> EditRefused;

  int GutterWidth() const { return 24; }
  // The word before the caret that the completion list completes.
  QString WordBeforeCaret() const;
  void OpenCompletion();
  void CloseCompletion();
  bool CompletionOpen() const;
  // Replaces the word before the caret by the chosen entry's insert text.
  void ChooseCompletion();
  void CompletionTimerFired();

  // The gutter's painting, for its own widget.
  void PaintGutter(QPaintEvent *event);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void insertFromMimeData(const QMimeData *source) override;
  bool canInsertFromMimeData(const QMimeData *source) const override;

 private:
  void FilterCompletion();
  void PlaceCompletion();
  bool Refused();
  QWidget *gutter_;
};

}  // namespace quilo
