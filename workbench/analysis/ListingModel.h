// The rows of the "Algorithm" listing, made from the compiled program when the view draws or
// measures one: a program may hold millions of commands (every empty line of a block is one), and
// a text kept per row would cost many times the document.
#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <string>
#include <vector>

namespace quilo {

class TKompilatorVX;

class TListingModel : public QAbstractListModel {
 public:
  // The number of characters of a row's text, answered without making the text.
  static constexpr int LengthRole = Qt::UserRole + 1;

  TListingModel(const TKompilatorVX &kompilator, QObject *parent);

  // One row per listed command of the program as it is compiled now.
  void Fill();
  void Clear();
  // The command a row lists: the row itself unless commands of a kind without a row come before it.
  int32_t CommandOfRow(int row) const;
  // The number of characters of the longest row.
  int LongestRow() const { return longest_; }

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

 private:
  const TKompilatorVX &k_;
  int rows_ = 0;
  int longest_ = 0;
  // Commands without a row, in order (none but in a damaged document).
  std::vector<int32_t> unlisted_;
  // Reused for every row made, so that measuring makes no allocation.
  mutable std::string row_;
};

}  // namespace quilo
