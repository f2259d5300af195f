#include "workbench/analysis/ListingModel.h"

#include <algorithm>

#include "language/KompilatorVX.h"
#include "platform/Cp1250Text.h"

namespace quilo {

TListingModel::TListingModel(const TKompilatorVX &kompilator, QObject *parent)
    : QAbstractListModel(parent), k_(kompilator) {}

void TListingModel::Fill() {
  beginResetModel();
  unlisted_.clear();
  longest_ = 0;
  const int32_t commands = k_.CommandCount();
  for (int32_t i = 0; i < commands; ++i) {
    if (k_.ListProgramRow(i, row_))
      longest_ = std::max(longest_, static_cast<int>(row_.size()));
    else
      unlisted_.push_back(i);
  }
  unlisted_.shrink_to_fit();
  rows_ = commands - static_cast<int>(unlisted_.size());
  endResetModel();
}

void TListingModel::Clear() {
  beginResetModel();
  unlisted_ = {};
  rows_ = longest_ = 0;
  endResetModel();
}

int32_t TListingModel::CommandOfRow(int row) const {
  // The j-th command without a row has (it - j) listed commands before it; each of those with at
  // most `row` listed commands before it comes before the row's command.
  size_t lo = 0, hi = unlisted_.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (unlisted_[mid] - static_cast<int32_t>(mid) <= row)
      lo = mid + 1;
    else
      hi = mid;
  }
  return row + static_cast<int32_t>(lo);
}

int TListingModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

QVariant TListingModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || (role != Qt::DisplayRole && role != LengthRole)) return {};
  // A compilation that failed since the listing was made leaves no listing of its own: a row past
  // the commands it left has no text.
  if (!k_.ListProgramRow(CommandOfRow(index.row()), row_)) return {};
  if (role == LengthRole) return static_cast<int>(row_.size());
  return FromCp1250(row_);
}

}  // namespace quilo
