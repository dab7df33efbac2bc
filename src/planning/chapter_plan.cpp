/*
 * Cuts a chapter list into pieces at its marked chapters. Each piece keeps the titles of its first
 * and last chapters, the key of the chapter that follows it, and a page count read from the
 * chapters' page texts.
 */
#include "planning/chapter_plan.h"

#include <algorithm>
#include <cstdint>

#include "util/number.h"

namespace planning {

namespace {

// The count includes both ends, so pages 3 to 7 give 5. When both ends read as 0 the count is 0,
// and any other result is clamped into the int32 range.
std::int32_t PagesBetween(std::wstring_view fromPage, std::int64_t to) {
  std::int64_t from = util::ReadNumber(fromPage);
  if (from == 0 && to == 0)
    return 0;
  std::int64_t pages = to - from + 1;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(pages, INT32_MIN, INT32_MAX));
}

PageRange Piece(const engine::ChapterEntry& first, std::wstring_view lastTitle,
                std::wstring_view endKey, std::int32_t pageCount) {
  PageRange range;
  range.beginText = first.title;
  range.endText = std::wstring(lastTitle);
  range.beginKey = first.key;
  range.endKey = std::wstring(endKey);
  range.pageCount = pageCount;
  return range;
}

}  // namespace

std::vector<PageRange> BuildChapterPlan(const std::vector<engine::ChapterEntry>& chapters,
                                        std::int32_t documentPages) {
  std::vector<PageRange> plan;
  if (chapters.empty())
    return plan;
  std::size_t start = 0;
  // Chapters A, B*, C, D* (starred ones marked) give three pieces: A to A ending at B's key, B to
  // C ending at D's key, then D alone to the end.
  for (std::size_t m = 1; m < chapters.size(); ++m) {
    if (!chapters[m].marked)
      continue;
    const auto& before = chapters[m - 1];
    plan.push_back(
        Piece(chapters[start], before.title, chapters[m].key,
              PagesBetween(chapters[start].pageText, util::ReadNumber(before.pageText))));
    start = m;
  }
  // The last piece runs to the end, even when it is the marked last chapter alone.
  if (start != 0) {
    plan.push_back(Piece(chapters[start], chapters.back().title, kDocumentEndKey,
                         PagesBetween(chapters[start].pageText, documentPages)));
  }
  return plan;
}

}  // namespace planning
