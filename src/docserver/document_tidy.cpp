// What a cut leaves at its edges made tidy: split tables joined again, page starts Word
// recorded for pages that are gone, and breaks or empty paragraphs that would add blank pages.
#include <cstring>
#include <string>
#include <vector>

#include "docserver/document.h"
#include "docserver/xml_nodes.h"

namespace docserver {

using xml::ChildHolding;
using xml::ElementSibling;
using xml::Is;
using xml::IsMarker;
using xml::MakeSpacer;
using xml::RemoveEmptyRun;

// A cut to the end that falls inside or at a row of a table split for it leaves the break
// paragraph between the halves in the piece, where it would start a blank or needless page:
// the halves become one table again, or, with nothing after it, the paragraph ends the piece
// without starting a page; a table split before its first row, where the cut falls inside that
// row, only loses the paragraph. Returns the position of a paragraph removed, or -1.
int Document::JoinSplitTables() {
  int removed = -1;
  std::vector<pugi::xml_node> marks;
  for (auto x : body_.select_nodes((std::string(".//w:p[@") + kSplitMark + "]").c_str()))
    marks.push_back(x.node());
  for (auto p : marks) {
    pugi::xml_node before = ElementSibling(p, false);
    pugi::xml_node after = ElementSibling(p, true);
    if (before && after && Is(before, "w:tbl") && Is(after, "w:tbl")) {
      Span s;
      if (story_.SpanOf(p, s))
        removed = s.start;
      for (pugi::xml_node r = after.first_child(); r;) {
        pugi::xml_node next = r.next_sibling();
        if (!Is(r, "w:tblPr") && !Is(r, "w:tblGrid") && !Is(r, "w:tblPrEx"))
          before.append_move(r);
        r = next;
      }
      p.parent().remove_child(after);
      p.parent().remove_child(p);
    } else if (after && Is(after, "w:tbl")) {
      Span s;
      if (story_.SpanOf(p, s))
        removed = s.start;
      p.parent().remove_child(p);
    } else if (!after || Is(after, "w:sectPr")) {
      p.remove_attribute(kSplitMark);
      MakeSpacer(p);
    }
  }
  return removed;
}

// Word repeats a recorded page start in every cell of a row that starts a page, and a row
// running over pages has one in each cell for every page. A cut from the start into such a row
// removes those of the pages cut off from the cells it keeps whole, so they start no page in
// the piece.
void Document::DropRepeatedRowStarts(int b) {
  pugi::xml_node table;
  for (const auto& t : story_.Tables())
    if (t.depth == 0 && t.span.start <= b && b < t.span.end)
      table = t.node;
  if (!table)
    return;
  // The row holding b at each depth of nesting, the body-level one first.
  std::vector<pugi::xml_node> rows;
  for (auto x : table.select_nodes(".//w:tr")) {
    Span rs;
    if (story_.SpanOf(x.node(), rs) && rs.start <= b && b < rs.end)
      rows.push_back(x.node());
  }
  for (pugi::xml_node row : rows) {
    auto cellOf = [&](pugi::xml_node n) {
      pugi::xml_node cell = ChildHolding(row, n);
      return Is(cell, "w:sdt") ? ChildHolding(cell.child("w:sdtContent"), n) : cell;
    };
    std::vector<std::pair<pugi::xml_node, std::vector<std::pair<int, pugi::xml_node>>>> cells;
    for (auto x : row.select_nodes(".//w:lastRenderedPageBreak")) {
      Span s;
      if (!story_.SpanOf(x.node(), s))
        continue;
      pugi::xml_node cell = cellOf(x.node());
      if (cells.empty() || cells.back().first != cell)
        cells.push_back({cell, {}});
      cells.back().second.emplace_back(s.start, x.node());
    }
    // Recorded starts of the pages cut off, counted in the cell the cut falls in.
    std::size_t cut = 0;
    std::size_t i = 0;
    for (; i < cells.size(); ++i) {
      Span cs;
      if (story_.SpanOf(cells[i].first, cs) && cs.start <= b && b < cs.end) {
        for (const auto& mark : cells[i].second)
          cut += mark.first <= b;
        break;
      }
    }
    for (std::size_t k = i + 1; k < cells.size(); ++k)
      for (std::size_t m = 0; m < cut && m < cells[k].second.size(); ++m)
        cells[k].second[m].second.parent().remove_child(cells[k].second[m].second);
  }
}

// After a cut from the start, places where Word recorded a page start before the first text
// that is left are no page starts any more.
void Document::DropStaleRecordedBreaks() {
  Reindex();
  int first = 0;
  while (first < story_.Length()) {
    Atom k = story_.KindAt(first);
    if (k != Atom::ParaMark && k != Atom::CellEnd && k != Atom::RowEnd)
      break;
    ++first;
  }
  for (auto x : body_.select_nodes(".//w:lastRenderedPageBreak")) {
    Span s;
    if (story_.SpanOf(x.node(), s) && s.start > first)
      break;
    x.node().parent().remove_child(x.node());
  }
}

// After a cut to the end, breaks left at the very end would only add blank pages: the page
// breaks closing the last paragraph go, and an empty last paragraph after a section break goes
// with that section break, whose setup becomes the document's last.
void Document::TidyEnd() {
  auto lastContent = [](pugi::xml_node container) {
    for (auto c = container.last_child(); c; c = c.previous_sibling())
      if (c.type() == pugi::node_element && !Is(c, "w:pPr") && !Is(c, "w:rPr") && !IsMarker(c))
        return c;
    return pugi::xml_node{};
  };
  auto endsWithBreak = [&](pugi::xml_node p) {
    pugi::xml_node run = lastContent(p);
    pugi::xml_node br = run && Is(run, "w:r") ? lastContent(run) : pugi::xml_node{};
    return br && Is(br, "w:br") && std::strcmp(br.attribute("w:type").as_string(), "page") == 0;
  };
  // The paragraph before a block in reading order, through content controls; none when a
  // table or anything else comes first.
  auto previousPara = [&](pugi::xml_node node) -> pugi::xml_node {
    for (;;) {
      pugi::xml_node prev = node.previous_sibling();
      while (prev && (prev.type() != pugi::node_element || Is(prev, "w:sdtPr") ||
                      Is(prev, "w:sdtEndPr") || IsMarker(prev)))
        prev = prev.previous_sibling();
      if (!prev) {
        pugi::xml_node up = node.parent();
        if (Is(up, "w:sdtContent")) {
          node = up.parent();
          continue;
        }
        return {};
      }
      if (Is(prev, "w:p"))
        return prev;
      if (Is(prev, "w:sdt") && prev.child("w:sdtContent")) {
        pugi::xml_node inner = prev.child("w:sdtContent").last_child();
        while (inner && inner.type() != pugi::node_element)
          inner = inner.previous_sibling();
        if (!inner)
          return {};
        if (Is(inner, "w:p"))
          return inner;
        node = inner;
        if (!Is(inner, "w:sdt"))
          return {};
        continue;
      }
      return {};
    }
  };
  pugi::xml_node last = body_.last_child();
  while (last && (last.type() != pugi::node_element || Is(last, "w:sectPr") || IsMarker(last)))
    last = last.previous_sibling();
  while (last && Is(last, "w:sdt")) {
    last = last.child("w:sdtContent").last_child();
    while (last && last.type() != pugi::node_element)
      last = last.previous_sibling();
  }
  if (last && !Is(last, "w:p"))
    return;
  while (last) {
    while (endsWithBreak(last)) {
      pugi::xml_node run = lastContent(last);
      run.remove_child(lastContent(run));
      RemoveEmptyRun(run);
    }
    if (lastContent(last))
      break;
    pugi::xml_node before = previousPara(last);
    if (!before)
      break;
    if (auto sect = before.child("w:pPr").child("w:sectPr")) {
      // The empty paragraph after a section break goes, and that section's setup becomes the
      // document's last.
      if (auto old = body_.child("w:sectPr"))
        body_.remove_child(old);
      body_.append_move(sect);
    } else if (!endsWithBreak(before)) {
      break;
    }
    pugi::xml_node parent = last.parent();
    parent.remove_child(last);
    if (Is(parent, "w:sdtContent") &&
        !parent.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
      parent.parent().parent().remove_child(parent.parent());
    last = before;
  }
}

}  // namespace docserver
