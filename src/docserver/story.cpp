/*
 * Flattens a .docx body into a story: one string of characters with a kind for each, plus tables
 * of paragraphs, tables, fields, bookmarks, hyperlinks and page starts, all keyed by story
 * position. Build resets everything and walks the body through Block, Para, TableAt, Inline and
 * Run, which append characters with Put and Text and record each XML node's span with Mark. After
 * the walk, Build drops unclosed bookmarks, adds hyperlinks found in field codes, and ComputePages
 * turns the collected break candidates into page starts. The query methods then read these tables,
 * relying on positions having been appended in increasing order.
 */
#include "docserver/story.h"
#include "docserver/xml_nodes.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/text.h"

namespace docserver {

namespace {

using xml::Is;

// Returns the first word after leading spaces and tabs, in upper case. Example: "  hyperlink \l x"
// gives "HYPERLINK".
std::wstring TrimmedUpper(std::wstring_view s) {
  std::size_t a = 0;
  while (a < s.size() && (s[a] == L' ' || s[a] == L'\t'))
    ++a;
  std::wstring out;
  for (std::size_t i = a; i < s.size() && s[i] != L' ' && s[i] != L'\t'; ++i)
    out += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(s[i])));
  return out;
}

// The target of "\l" in a HYPERLINK field's code, without its quotation marks.
std::wstring AnchorOfCode(const std::wstring& code) {
  // Only the first "\l" is used; with none, the anchor is empty.
  auto at = code.find(L"\\l");
  if (at == std::wstring::npos)
    return {};
  std::size_t i = at + 2;
  while (i < code.size() && code[i] == L' ')
    ++i;
  // A quoted target, with straight or curly quotes, runs to the next closing quote or to the end
  // of the code. An unquoted one runs to the next space. Example: HYPERLINK \l "Top" gives Top.
  if (i < code.size() && (code[i] == L'"' || code[i] == L'\u201C')) {
    auto close = code.find_first_of(L"\"\u201D", i + 1);
    return code.substr(i + 1, close == std::wstring::npos ? std::wstring::npos : close - i - 1);
  }
  std::size_t j = i;
  while (j < code.size() && code[j] != L' ')
    ++j;
  return code.substr(i, j - i);
}

// Made once and cloned for each use: cheaper, and the library's own lazy set-up then happens
// once, before any thread uses a copy.
const icu::BreakIterator* SentencePrototype() {
  static std::once_flag once;
  static std::unique_ptr<icu::BreakIterator> prototype;
  // When creation fails, the prototype stays null for the rest of the process, and callers get no
  // sentence breaks beyond the paragraph edges.
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    prototype.reset(icu::BreakIterator::createSentenceInstance(icu::Locale::getEnglish(), status));
    if (U_FAILURE(status))
      prototype.reset();
  });
  return prototype.get();
}

}  // namespace

void Story::Put(Atom kind, wchar_t ch, pugi::xml_node node) {
  // The segment's start is taken before the character is appended, so segments, characters and
  // kinds stay in step.
  segments_.push_back(Segment{Length(), 1, node});
  chars_ += ch;
  kinds_.push_back(kind);
}

void Story::Text(pugi::xml_node node, const char* utf8) {
  std::wstring text = platform::FromUtf8(utf8);
  // Empty text adds no segment, so no segment has zero length.
  if (text.empty())
    return;
  segments_.push_back(Segment{Length(), static_cast<int>(text.size()), node});
  chars_ += text;
  kinds_.insert(kinds_.end(), text.size(), Atom::Char);
}

void Story::Mark(pugi::xml_node node, int start) {
  // The span runs from the given start to the current end; a node marked twice keeps its last
  // span.
  spans_[node.internal_object()] = Span{start, Length()};
}

void Story::Build(pugi::xml_node body, const Styles& styles) {
  // Rebuilt after every edit: the last size is a good guess for the next.
  std::size_t nodes = spans_.size();
  *this = Story{};
  spans_.reserve(nodes);
  styles_ = &styles;
  Block(body, 0, Where{});
  // A sectPr that sits directly in the body closes the last section at the end of the story.
  if (auto last = body.child("w:sectPr"))
    sectionEnds_.emplace_back(Length(), last);
  // Fields left open by a damaged file have no result to show.
  openFields_.clear();
  // A bookmark whose end was never found still has end -1, below its start, so it is removed here.
  std::erase_if(bookmarks_, [](const Bookmark& b) { return b.span.end < b.span.start; });
  for (const auto& f : fields_) {
    if (f.end < 0)
      continue;
    // The span of a HYPERLINK field runs from its begin mark through its end mark, which is why
    // one is added to the end. Fields that were never closed are skipped.
    if (TrimmedUpper(f.code) == L"HYPERLINK")
      hyperlinks_.push_back(Hyperlink{Span{f.begin, f.end + 1}, AnchorOfCode(f.code)});
  }
  // The sort is stable, so hyperlinks with the same start keep the order they were found in.
  std::stable_sort(
      hyperlinks_.begin(), hyperlinks_.end(),
      [](const Hyperlink& a, const Hyperlink& b) { return a.span.start < b.span.start; });
  ComputePages();
}

void Story::Block(pugi::xml_node container, int depth, Where topRow) {
  // The last paragraph of a cell carries the cell's end mark.
  pugi::xml_node lastPara;
  // The scan goes backwards past non-elements and tcPr. When the cell's last element is not a
  // paragraph, no paragraph gets the cell-end mark.
  if (Is(container, "w:tc"))
    for (auto c = container.last_child(); c; c = c.previous_sibling())
      if (c.type() == pugi::node_element && !Is(c, "w:tcPr")) {
        if (Is(c, "w:p"))
          lastPara = c;
        break;
      }
  for (auto child : container.children()) {
    if (child.type() != pugi::node_element)
      continue;
    // The start is taken before the child is walked, so the bookmark edge and the node's span both
    // begin where the child's text begins.
    int start = Length();
    if (Is(child, "w:p")) {
      Para(child, depth, topRow, child == lastPara);
    } else if (Is(child, "w:tbl")) {
      TableAt(child, depth, topRow);
    } else if (Is(child, "w:sdt")) {
      Block(child.child("w:sdtContent"), depth, topRow);
    } else if (Is(child, "w:customXml") || Is(child, "w:ins") || Is(child, "w:moveTo")) {
      Block(child, depth, topRow);
    } else if (Is(child, "w:del") || Is(child, "w:moveFrom")) {
      DeletedMarks(child);
    }
    BookmarkEdge(child, start);
    Mark(child, start);
  }
}

void Story::BookmarkEdge(pugi::xml_node node, int at) {
  if (Is(node, "w:bookmarkStart")) {
    // A bookmark opens with end -1 and is found by its w:id. An end whose id is not open is
    // ignored, and a repeated start id leaves the earlier bookmark open, to be dropped in Build.
    openBookmarks_[node.attribute("w:id").as_string()] = bookmarks_.size();
    bookmarks_.push_back(
        Bookmark{platform::FromUtf8(node.attribute("w:name").as_string()), Span{at, -1}});
  } else if (Is(node, "w:bookmarkEnd")) {
    auto it = openBookmarks_.find(node.attribute("w:id").as_string());
    if (it != openBookmarks_.end()) {
      bookmarks_[it->second].span.end = at;
      openBookmarks_.erase(it);
    }
  }
}

void Story::Para(pugi::xml_node p, int depth, Where topRow, bool cellEnd) {
  int start = Length();
  Paragraph para;
  para.node = p;
  para.tableDepth = depth;
  auto ppr = p.child("w:pPr");
  // The paragraph's own pageBreakBefore overrides the one from its style.
  if (auto own = ppr.child("w:pageBreakBefore"))
    para.pageBreakBefore = OnFlag(own);
  else
    para.pageBreakBefore =
        styles_->PageBreakBefore(ppr.child("w:pStyle").attribute("w:val").as_string());
  // Only paragraphs outside tables add a break candidate; one inside a cell does not start a page
  // here.
  if (para.pageBreakBefore && depth == 0)
    candidates_.push_back(Candidate{start, false, Where{}, PageSource::BreakBefore});
  Inline(p, topRow);
  // The paragraph's span includes its mark: \a when it ends a cell, \r otherwise.
  Put(cellEnd ? Atom::CellEnd : Atom::ParaMark, cellEnd ? L'\a' : L'\r', p);
  para.span = Span{start, Length()};
  paragraphs_.push_back(para);
  // A section closed in a body paragraph ends after that paragraph's mark.
  if (auto sect = ppr.child("w:sectPr"); sect && depth == 0)
    sectionEnds_.emplace_back(Length(), sect);
}

void Story::TableAt(pugi::xml_node tbl, int depth, Where topRow) {
  int start = Length();
  // The index is kept rather than a reference because nested tables push into the same vector
  // while the rows are walked. The table's end is filled in after the walk, and the outer table
  // comes before the tables nested in it.
  std::size_t index = tables_.size();
  tables_.push_back(Table{{start, start}, tbl, depth});
  // The lambda passes itself in so it can descend through sdt and customXml wrappers around rows.
  auto rows = [&](pugi::xml_node holder, auto&& self) -> void {
    for (auto row : holder.children()) {
      if (Is(row, "w:sdt")) {
        self(row.child("w:sdtContent"), self);
        continue;
      }
      if (Is(row, "w:customXml")) {
        self(row, self);
        continue;
      }
      if (!Is(row, "w:tr"))
        continue;
      int rowStart = Length();
      // In a body-level table topRow is empty, so the row names itself. Inside a nested table the
      // outer row and cell are kept, so row and cell always name the body-level row and cell,
      // while innerRow and innerCell name the innermost ones.
      Where rowKey = topRow.row ? topRow : Where{row.internal_object(), nullptr};
      for (auto cell : row.children()) {
        auto walkCell = [&](pugi::xml_node tc) {
          int cellStart = Length();
          Where where = rowKey.cell ? rowKey : Where{rowKey.row, tc.internal_object()};
          where.innerRow = row.internal_object();
          where.innerCell = tc.internal_object();
          Block(tc, depth + 1, where);
          Mark(tc, cellStart);
        };
        if (Is(cell, "w:tc"))
          walkCell(cell);
        else if (Is(cell, "w:sdt"))
          for (auto tc : cell.child("w:sdtContent").children("w:tc"))
            walkCell(tc);
      }
      // Each row ends with a row-end character after its cells, and the row's span includes it.
      Put(Atom::RowEnd, L'\a', row);
      Mark(row, rowStart);
    }
  };
  rows(tbl, rows);
  tables_[index].span.end = Length();
}

void Story::Inline(pugi::xml_node container, Where topRow) {
  for (auto child : container.children()) {
    if (child.type() != pugi::node_element)
      continue;
    int start = Length();
    if (Is(child, "w:r")) {
      Run(child, topRow);
    } else if (Is(child, "w:hyperlink")) {
      Inline(child, topRow);
      // The hyperlink covers the text of its children; one without an anchor gets an empty target.
      if (auto anchor = child.attribute("w:anchor"))
        hyperlinks_.push_back(Hyperlink{{start, Length()}, platform::FromUtf8(anchor.as_string())});
      else
        hyperlinks_.push_back(Hyperlink{{start, Length()}, L""});
    } else if (Is(child, "w:sdt")) {
      Inline(child.child("w:sdtContent"), topRow);
    } else if (Is(child, "w:smartTag") || Is(child, "w:customXml") || Is(child, "w:ins") ||
               Is(child, "w:moveTo") || Is(child, "w:dir") || Is(child, "w:bdo") ||
               Is(child, "w:fldSimple")) {
      Inline(child, topRow);
    } else if (Is(child, "m:oMath") || Is(child, "m:oMathPara")) {
      Put(Atom::Object, L'\x01', child);
    } else if (Is(child, "w:del") || Is(child, "w:moveFrom")) {
      // Text a tracked change took out is not shown; the bookmarks in it still mark places.
      DeletedMarks(child);
    } else {
      // Any other element adds no text and is only checked for bookmark edges.
      BookmarkEdge(child, start);
    }
    Mark(child, start);
  }
}

void Story::DeletedMarks(pugi::xml_node container) {
  for (auto child : container.children()) {
    if (child.type() != pugi::node_element)
      continue;
    // No characters are added here, so each node in deleted text gets an empty span at the current
    // position, while bookmark edges inside still open and close.
    BookmarkEdge(child, Length());
    DeletedMarks(child);
    Mark(child, Length());
  }
}

void Story::Run(pugi::xml_node r, Where topRow) {
  for (auto c : r.children()) {
    if (c.type() != pugi::node_element)
      continue;
    int start = Length();
    const char* n = c.name();
    if (std::strcmp(n, "w:t") == 0) {
      Text(c, c.text().get());
    } else if (std::strcmp(n, "w:instrText") == 0) {
      std::wstring code = platform::FromUtf8(c.text().get());
      // Code text is added to the innermost open field only until its separator, and the code is
      // also put in the story; Text and SentenceBounds later hide it.
      if (!openFields_.empty() &&
          fields_[static_cast<std::size_t>(openFields_.back())].separator < 0)
        fields_[static_cast<std::size_t>(openFields_.back())].code += code;
      Text(c, c.text().get());
    } else if (std::strcmp(n, "w:tab") == 0 || std::strcmp(n, "w:ptab") == 0) {
      Put(Atom::Tab, L'\t', c);
    } else if (std::strcmp(n, "w:br") == 0) {
      // Only type "page" is a page break; every other break type becomes a line break.
      if (std::strcmp(c.attribute("w:type").as_string(), "page") == 0) {
        Put(Atom::PageBreak, L'\f', c);
        // Word does not break the page at a page break inside a table cell.
        if (!topRow.row)
          candidates_.push_back(Candidate{Length(), false, Where{}, PageSource::PageBreak});
      } else {
        Put(Atom::LineBreak, L'\v', c);
      }
    } else if (std::strcmp(n, "w:cr") == 0) {
      Put(Atom::LineBreak, L'\v', c);
    } else if (std::strcmp(n, "w:noBreakHyphen") == 0) {
      Put(Atom::Char, L'\x1E', c);
    } else if (std::strcmp(n, "w:softHyphen") == 0) {
      Put(Atom::Char, L'\x1F', c);
    } else if (std::strcmp(n, "w:sym") == 0) {
      Put(Atom::Char, L'\xFFFD', c);
    } else if (std::strcmp(n, "w:drawing") == 0 || std::strcmp(n, "w:pict") == 0 ||
               std::strcmp(n, "w:object") == 0 || std::strcmp(n, "mc:AlternateContent") == 0 ||
               std::strcmp(n, "w:footnoteReference") == 0 ||
               std::strcmp(n, "w:endnoteReference") == 0 ||
               std::strcmp(n, "w:commentReference") == 0) {
      Put(Atom::Object, L'\x01', c);
    } else if (std::strcmp(n, "w:fldChar") == 0) {
      std::string type = c.attribute("w:fldCharType").as_string();
      if (type == "begin") {
        // Begin pushes the field onto the open stack with the enclosing field as parent, and end
        // closes only the innermost one. A stray separator or end with no open field still puts
        // its mark.
        Field f;
        f.begin = Length();
        f.end = -1;
        f.parent = openFields_.empty() ? -1 : openFields_.back();
        openFields_.push_back(static_cast<int>(fields_.size()));
        fields_.push_back(f);
        Put(Atom::FieldBegin, L'\x13', c);
      } else if (type == "separate") {
        if (!openFields_.empty())
          fields_[static_cast<std::size_t>(openFields_.back())].separator = Length();
        Put(Atom::FieldSep, L'\x14', c);
      } else if (type == "end") {
        if (!openFields_.empty()) {
          fields_[static_cast<std::size_t>(openFields_.back())].end = Length();
          openFields_.pop_back();
        }
        Put(Atom::FieldEnd, L'\x15', c);
      }
    } else if (std::strcmp(n, "w:lastRenderedPageBreak") == 0) {
      // A recorded break adds no character, only a candidate at the current position tagged with
      // the cell it lies in.
      candidates_.push_back(Candidate{Length(), true, topRow, PageSource::Recorded});
    }
    Mark(c, start);
  }
}

// Each run of consecutive recorded candidates with the same non-null row key is grouped by cell,
// and only the group with the most entries is kept, the first on a tie. Example: cell A holding
// {p1, p2} and cell B holding {p1} keep A's two.
template <typename Key>
std::vector<Story::Candidate> Story::MergeRows(const std::vector<Candidate>& in, Key key) {
  std::vector<Candidate> merged;
  for (std::size_t i = 0; i < in.size();) {
    const Candidate& c = in[i];
    const void* row = key(c.where).first;
    if (!c.recorded || !row) {
      merged.push_back(c);
      ++i;
      continue;
    }
    std::size_t j = i;
    std::vector<std::pair<const void*, std::vector<Candidate>>> cells;
    for (; j < in.size() && in[j].recorded && key(in[j].where).first == row; ++j) {
      const void* cell = key(in[j].where).second;
      auto it =
          std::find_if(cells.begin(), cells.end(), [&](const auto& e) { return e.first == cell; });
      if (it == cells.end())
        cells.push_back({cell, {}}), it = cells.end() - 1;
      it->second.push_back(in[j]);
    }
    auto most = std::max_element(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
      return a.second.size() < b.second.size();
    });
    merged.insert(merged.end(), most->second.begin(), most->second.end());
    i = j;
  }
  return merged;
}

void Story::ComputePages() {
  // Sections that begin on a new page; the type sits in the section's own (closing) sectPr.
  for (std::size_t i = 1; i < sectionEnds_.size(); ++i) {
    std::string type = sectionEnds_[i].second.child("w:type").attribute("w:val").as_string();
    if (type != "continuous" && type != "nextColumn")
      candidates_.push_back(
          Candidate{sectionEnds_[i - 1].first, false, Where{}, PageSource::SectionBreak});
  }
  // A page break that closes its paragraph shares its line with the paragraph mark; the new
  // page begins with the next paragraph.
  for (auto& c : candidates_)
    if (!c.recorded && c.pos > 0 && c.pos < Length() &&
        kinds_[static_cast<std::size_t>(c.pos - 1)] == Atom::PageBreak &&
        kinds_[static_cast<std::size_t>(c.pos)] == Atom::ParaMark)
      ++c.pos;
  // Where Word recorded a start at an explicit break, the break is what put it there.
  std::stable_sort(candidates_.begin(), candidates_.end(),
                   [](const Candidate& a, const Candidate& b) {
                     // At the same position an explicit candidate sorts before a recorded one, so
                     // the explicit break is the one that becomes the page start.
                     return a.pos < b.pos || (a.pos == b.pos && !a.recorded && b.recorded);
                   });
  // Word repeats a recorded break in every cell of the row that starts a page; a row running
  // over several pages has as many in each cell. The cell with the most tells the row's pages:
  // first within the rows of nested tables, then within the body-level row.
  std::vector<Candidate> merged = MergeRows(candidates_, [](const Where& w) {
    return std::pair{w.innerRow, w.innerCell};
  });
  merged = MergeRows(merged, [](const Where& w) { return std::pair{w.row, w.cell}; });
  // A recorded break with nothing but paragraph marks after it (what a cut to the end leaves of
  // the last page) starts no page.
  int tail = Length();
  // tail is the position after the last character that is not a paragraph, cell or row mark.
  while (tail > 0) {
    Atom k = kinds_[static_cast<std::size_t>(tail - 1)];
    if (k != Atom::ParaMark && k != Atom::CellEnd && k != Atom::RowEnd)
      break;
    --tail;
  }
  std::erase_if(merged, [&](const Candidate& c) { return c.recorded && c.pos >= tail; });
  pageStarts_.assign(1, 0);
  pageSources_.assign(1, PageSource::DocumentStart);
  recordedStarts_ = 0;
  bool lastRecorded = false;
  for (const auto& c : merged) {
    // A start at 0 repeats the first page, and one at the very end would begin an empty page.
    if (c.pos <= 0 || c.pos >= Length())
      continue;
    int last = pageStarts_.back();
    bool empty = true;
    for (int p = last; p < c.pos && empty; ++p) {
      Atom k = kinds_[static_cast<std::size_t>(p)];
      empty = k == Atom::ParaMark || k == Atom::CellEnd || k == Atom::RowEnd ||
              k == Atom::FieldBegin || k == Atom::FieldSep || k == Atom::FieldEnd;
    }
    // Only empty paragraphs since the previous start: the same break again (an explicit break
    // and the place Word recorded after it).
    if (empty && last != 0) {
      if (c.recorded && !lastRecorded && last != 0) {
        ++recordedStarts_;
        lastRecorded = true;
      }
      continue;
    }
    pageStarts_.push_back(c.pos);
    pageSources_.push_back(c.source);
    lastRecorded = c.recorded;
    recordedStarts_ += c.recorded;
  }
  // Swapping with an empty vector releases the candidates' memory, since they are not needed after
  // this point.
  std::vector<Candidate>().swap(candidates_);
}

int Story::ParagraphAt(int pos) const {
  // Finds the last paragraph starting at or before pos. A position before the first paragraph
  // gives 0, no paragraphs give -1, and a position past the end gives the last paragraph.
  auto it = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), pos,
                             [](int p, const Paragraph& para) { return p < para.span.start; });
  if (it == paragraphs_.begin())
    return paragraphs_.empty() ? -1 : 0;
  return static_cast<int>(it - paragraphs_.begin()) - 1;
}

int Story::PageAt(int pos) const {
  // Returns a zero-based page index; pageStarts_[0] is 0, so any position from 0 up falls on a
  // page. Example: starts {0, 120, 300} and pos 120 give 1.
  auto it = std::upper_bound(pageStarts_.begin(), pageStarts_.end(), pos);
  return static_cast<int>(it - pageStarts_.begin()) - 1;
}

int Story::SegmentAt(int pos) const {
  // Gives -1 for a position no segment covers.
  auto it = std::upper_bound(segments_.begin(), segments_.end(), pos,
                             [](int p, const Segment& s) { return p < s.start; });
  if (it == segments_.begin())
    return -1;
  --it;
  if (pos < it->start + it->length)
    return static_cast<int>(it - segments_.begin());
  return -1;
}

bool Story::SpanOf(const pugi::xml_node& node, Span& span) const {
  auto it = spans_.find(node.internal_object());
  if (it == spans_.end())
    return false;
  span = it->second;
  return true;
}

std::wstring Story::Text(int start, int end) const {
  // The bounds are clamped so that end is never below start.
  start = std::clamp(start, 0, Length());
  end = std::clamp(end, start, Length());
  std::vector<std::pair<int, int>> hidden;  // codes of the fields that start in the range
  // Field codes are hidden from the begin mark through the separator, or through the end mark when
  // there is no separator; unclosed fields hide nothing.
  for (const auto& f : fields_)
    if (f.begin >= start && f.begin < end && f.end >= 0)
      hidden.emplace_back(f.begin, f.separator >= 0 ? f.separator : f.end);
  std::wstring out;
  out.reserve(static_cast<std::size_t>(end - start));
  std::size_t h = 0;
  for (int p = start; p < end; ++p) {
    // Fields are stored in begin order, so codes that end before p can be skipped for good.
    while (h < hidden.size() && hidden[h].second < p)
      ++h;
    bool inCode = false;
    for (std::size_t k = h; k < hidden.size() && hidden[k].first <= p; ++k)
      if (p <= hidden[k].second) {
        inCode = true;
        break;
      }
    if (inCode)
      continue;
    // Field marks are dropped, and cell and row ends show as "\r\a".
    switch (KindAt(p)) {
      case Atom::FieldBegin:
      case Atom::FieldSep:
      case Atom::FieldEnd:
        break;
      case Atom::CellEnd:
      case Atom::RowEnd:
        out += L"\r\a";
        break;
      default:
        out += CharAt(p);
    }
  }
  return out;
}

std::vector<int> Story::SentenceBounds(int paragraph) const {
  const Paragraph& para = paragraphs_[static_cast<std::size_t>(paragraph)];
  // Break the visible text; codes and field marks map onto the next visible character.
  icu::UnicodeString text;
  // Each UTF-16 unit maps to its story position, so a character outside the BMP takes two entries.
  std::vector<int> positionOf;  // UTF-16 index -> story position
  std::vector<std::pair<int, int>> codes;
  for (const auto& f : fields_)
    if (f.begin >= para.span.start && f.begin < para.span.end && f.end >= 0)
      codes.emplace_back(f.begin, f.separator >= 0 ? f.separator : f.end);
  for (int p = para.span.start; p < para.span.end; ++p) {
    Atom k = KindAt(p);
    if (k == Atom::FieldBegin || k == Atom::FieldSep || k == Atom::FieldEnd)
      continue;
    bool inCode = false;
    for (const auto& c : codes)
      inCode = inCode || (p >= c.first && p <= c.second);
    if (inCode)
      continue;
    UChar32 ch = static_cast<UChar32>(CharAt(p));
    // Cell and row ends become paragraph breaks so the iterator ends a sentence there.
    if (k == Atom::CellEnd || k == Atom::RowEnd)
      ch = u'\r';
    int before = text.length();
    text.append(ch);
    for (int i = before; i < text.length(); ++i)
      positionOf.push_back(p);
  }
  // The extra entry maps the end of the text to the end of the paragraph.
  positionOf.push_back(para.span.end);
  std::vector<int> bounds{para.span.start};
  std::unique_ptr<icu::BreakIterator> it(SentencePrototype() ? SentencePrototype()->clone()
                                                             : nullptr);
  if (it && text.length() > 0) {
    it->setText(text);
    for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) {
      // A boundary at or past the last visible character maps to the paragraph end; only
      // boundaries that move forward are kept.
      int pos = b >= static_cast<int32_t>(positionOf.size()) - 1
                    ? para.span.end
                    : positionOf[static_cast<std::size_t>(b)];
      // A boundary after a field's last visible character moves past its end mark.
      if (pos > bounds.back())
        bounds.push_back(pos);
    }
  }
  // This makes the list end at the paragraph end even when the iterator could not be made.
  if (bounds.back() != para.span.end)
    bounds.push_back(para.span.end);
  return bounds;
}

// Returns closed fields that begin in [start, end) plus every closed field nested inside one of
// those. A parent is stored before its children, so its taken flag is set before they are checked.
std::vector<int> Story::FieldsIn(int start, int end) const {
  std::vector<int> out;
  std::vector<char> taken(fields_.size(), 0);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    if (f.end < 0)
      continue;
    bool inside = f.begin >= start && f.begin < end;
    bool nested = f.parent >= 0 && taken[static_cast<std::size_t>(f.parent)];
    if (inside || nested) {
      taken[i] = 1;
      out.push_back(static_cast<int>(i));
    }
  }
  return out;
}

}  // namespace docserver
