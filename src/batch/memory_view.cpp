/*
 * Keeps the document rows in memory as a map from row id to the shown fields, plus a list of ids
 * in creation order. Ids come from a counter that only grows.
 */
#include "batch/memory_view.h"

#include <algorithm>

namespace batch {

RowId MemoryView::CreateRow(const DocumentEntry& entry) {
  RowId id = nextRow_++;
  rows[id] = Row{
      entry.name,   entry.folder, entry.timeText, documents::PageCountText(entry), entry.sizeText,
      entry.status, L"",          entry.pagesNote};
  rowOrder.push_back(id);
  return id;
}

void MemoryView::RemoveRow(RowId row) {
  rows.erase(row);
  std::erase(rowOrder, row);
  // Removing the selected row also clears the selection.
  if (selected == row)
    selected.reset();
}

void MemoryView::ShowStatus(RowId row, DocumentStatus status) {
  if (auto it = rows.find(row); it != rows.end())
    it->second.status = status;
}

void MemoryView::ShowReason(RowId row, const std::wstring& reason) {
  if (auto it = rows.find(row); it != rows.end())
    it->second.reason = reason;
}

}  // namespace batch
