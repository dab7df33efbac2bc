// Edits of the main text: deleting stretches, inserting page breaks, keeping the rest whole.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "docserver/document.h"
#include "docserver/xml_nodes.h"
#include "platform/text.h"

namespace docserver {

namespace {

using xml::ChildHolding;
using xml::ElementSibling;
using xml::Is;
using xml::IsMarker;
using xml::MakeSpacer;
using xml::RemoveEmptyRun;

pugi::xml_node BreakRun(pugi::xml_node run) {
  run.append_child("w:br").append_attribute("w:type") = "page";
  return run;
}

// Between the halves of a split table: an empty paragraph that starts a page. One position,
// like a break character, so callers' arithmetic holds. Marked, so that a cut can join the
// halves again; the mark never reaches a saved file.
void BreakParagraph(pugi::xml_node p) {
  p.append_attribute(kSplitMark) = "1";
  p.append_child("w:pPr").append_child("w:pageBreakBefore");
}

}  // namespace

bool Document::SplitAt(int pos) {
  int index = story_.SegmentAt(pos);
  if (index < 0)
    return false;
  const Segment& seg = story_.Segments()[static_cast<std::size_t>(index)];
  if (seg.length < 2 || pos == seg.start)
    return false;
  pugi::xml_node t = seg.node;
  pugi::xml_node run = t.parent();
  if (!Is(run, "w:r"))
    return false;
  std::wstring text = platform::FromUtf8(t.text().get());
  auto k = static_cast<std::size_t>(pos - seg.start);
  pugi::xml_node second = run.parent().insert_child_after("w:r", run);
  if (auto rpr = run.child("w:rPr"))
    second.append_copy(rpr);
  pugi::xml_node tail = second.append_child(t.name());
  tail.append_attribute("xml:space") = "preserve";
  tail.text() = platform::ToUtf8(text.substr(k)).c_str();
  while (auto next = t.next_sibling())
    second.append_move(next);
  if (!t.attribute("xml:space"))
    t.append_attribute("xml:space") = "preserve";
  t.text() = platform::ToUtf8(text.substr(0, k)).c_str();
  return true;
}

void Document::Touch() {
  // The numbers lists and notes show are read before the first edit takes any of them away.
  if (!dirty_)
    numbers_.Note(*package_, mainPart_, body_);
  dirty_ = true;
}

void Document::Delete(int a, int b) {
  a = std::clamp(a, 0, story_.Length());
  b = std::clamp(b, a, story_.Length());
  if (a == b)
    return;
  // A line break that ends what a cut to the end keeps would only add an empty line there.
  if (b >= story_.Length())
    while (a > 0 && story_.KindAt(a - 1) == Atom::LineBreak)
      --a;
  if (a == 0 && b < story_.Length())
    NoteFirstLine(b);
  Touch();
  // The whole story is indexed again only when a run was split.
  bool split = SplitAt(b);
  if (SplitAt(a) || split)
    Reindex();
  const auto& paras = story_.Paragraphs();
  bool toEnd = b >= story_.Length();
  pugi::xml_node finalPara;
  for (auto c = body_.last_child(); c && !finalPara; c = c.previous_sibling())
    if (Is(c, "w:p"))
      finalPara = c;
  // The piece's last section keeps its page setup when the cut runs to the end.
  if (toEnd) {
    for (std::size_t i = static_cast<std::size_t>(story_.ParagraphAt(a)); i < paras.size(); ++i) {
      auto sect = paras[i].node.child("w:pPr").child("w:sectPr");
      if (!sect || paras[i].tableDepth != 0)
        continue;
      if (paras[i].span.end - 1 >= a) {
        if (auto old = body_.child("w:sectPr"))
          body_.remove_child(old);
        body_.append_copy(sect);
      }
      break;
    }
  }
  if (!toEnd)
    KeepInheritedHeaders(a, b);
  if (a == 0)
    DropRepeatedRowStarts(b);
  pugi::xml_node head, tail;
  {
    const Paragraph& p1 = paras[static_cast<std::size_t>(story_.ParagraphAt(a))];
    if (p1.span.start < a && p1.span.end - 1 < b)
      head = p1.node;
    if (b < story_.Length()) {
      const Paragraph& p2 = paras[static_cast<std::size_t>(story_.ParagraphAt(b))];
      if (p2.node != head)
        tail = p2.node;
    } else if (finalPara != head) {
      // A cut inside the last paragraph keeps the paragraph: nothing to join.
      tail = finalPara;
    }
  }
  DeleteBlock(body_, a, b, finalPara);
  // Join the paragraphs whose mark went: the text before the cut moves into the paragraph
  // after it, unless the cut ran to the end, where the earlier paragraph stays the last one.
  bool finalGone = false;
  if (head && tail && head.parent() == tail.parent()) {
    if (toEnd && tail == finalPara) {
      if (auto sect = head.child("w:pPr").child("w:sectPr"))
        head.child("w:pPr").remove_child(sect);
      tail.parent().remove_child(tail);
      finalGone = true;
    } else {
      pugi::xml_node anchor = tail.first_child();
      while (anchor && Is(anchor, "w:pPr"))
        anchor = anchor.next_sibling();
      std::vector<pugi::xml_node> moving;
      for (auto c : head.children())
        if (!Is(c, "w:pPr"))
          moving.push_back(c);
      for (auto c : moving)
        anchor ? tail.insert_move_before(c, anchor) : tail.append_move(c);
      head.parent().remove_child(head);
    }
  }
  // A cut to the end leaves the document's last paragraph, emptied, after what the piece keeps:
  // one more line that can spill onto a page of its own.
  if (toEnd && !finalGone && finalPara) {
    pugi::xml_node before = ElementSibling(finalPara, false);
    bool empty = true;
    for (auto c : finalPara.children())
      empty = empty && (c.type() != pugi::node_element || Is(c, "w:pPr") || IsMarker(c));
    Span was;
    if (empty && before && Is(before, "w:p") && !before.child("w:pPr").child("w:sectPr"))
      finalPara.parent().remove_child(finalPara);
    else if (empty && story_.SpanOf(finalPara, was) && was.start >= a)
      // Kept only because a document ends with a paragraph: it must not start a page.
      MakeSpacer(finalPara);
  }
  int joined = toEnd ? JoinSplitTables() : -1;
  if (toEnd)
    TidyEnd();
  if (a == 0)
    DropStaleRecordedBreaks();
  // A document ends with a paragraph.
  pugi::xml_node last;
  for (auto c = body_.last_child(); c; c = c.previous_sibling())
    if (c.type() == pugi::node_element && !Is(c, "w:sectPr")) {
      last = c;
      break;
    }
  if (!last || !Is(last, "w:p")) {
    if (auto sect = body_.child("w:sectPr"))
      MakeSpacer(body_.insert_child_before("w:p", sect));
    else
      MakeSpacer(body_.append_child("w:p"));
  }
  int removed = b - a;
  Reindex();
  int len = story_.Length();
  auto move = [&](int p) {
    p = p >= b ? p - removed : (p > a ? a : p);
    return std::clamp(joined >= 0 && p > joined ? p - 1 : p, 0, len);
  };
  for (auto& w : ranges_)
    if (auto r = w.lock()) {
      r->start = move(r->start);
      r->end = std::max(r->start, move(r->end));
    }
  for (int& p : layoutStarts_)
    p = move(p);
  FollowEdit(a, removed, 0, joined);
}

// A section without a header or footer of its own shows the one of the section before. When
// the cut removes the section breaks before a section, that section gets the references it
// showed, so the piece keeps its headers and footers.
// Where a page starts without a hard break (the layout's or Word's recorded start), or inside a
// paragraph, the reader saw no space above its first line; at the top of the piece there
// would be, and the page would no longer hold what it held.
void Document::NoteFirstLine(int b) {
  const Paragraph& p = story_.Paragraphs()[static_cast<std::size_t>(story_.ParagraphAt(b))];
  bool natural = p.span.start < b;
  if (!natural && (laidOut_ || !needsLayout_)) {
    const auto& starts = PageStarts();
    auto at = std::find(starts.begin(), starts.end(), b);
    if (at != starts.end()) {
      PageSource source = PageSources()[static_cast<std::size_t>(at - starts.begin())];
      natural = source == PageSource::Layout || source == PageSource::Recorded;
    }
  }
  firstLineAtPageTop_ = natural;
}

void Document::KeepInheritedHeaders(int a, int b) {
  std::map<std::string, pugi::xml_node> shown, removed;
  auto kinds = [](pugi::xml_node sect, auto&& visit) {
    for (auto ref : sect.children())
      if (Is(ref, "w:headerReference") || Is(ref, "w:footerReference"))
        visit(std::string(ref.name()) + ":" + ref.attribute("w:type").as_string("default"), ref);
  };
  bool cut = false;
  for (const auto& para : story_.Paragraphs()) {
    auto sect = para.node.child("w:pPr").child("w:sectPr");
    if (!sect || para.tableDepth != 0)
      continue;
    kinds(sect, [&](const std::string& k, pugi::xml_node ref) { shown[k] = ref; });
    int mark = para.span.end - 1;
    if (mark >= a && mark < b) {
      cut = true;
      removed = shown;
    } else if (mark >= b) {
      if (cut)
        Inherit(sect, removed);
      return;
    }
  }
  if (cut)
    Inherit(body_.child("w:sectPr"), removed);
}

void Document::Inherit(pugi::xml_node sect, const std::map<std::string, pugi::xml_node>& refs) {
  if (!sect)
    return;
  std::set<std::string> own;
  for (auto ref : sect.children())
    if (Is(ref, "w:headerReference") || Is(ref, "w:footerReference"))
      own.insert(std::string(ref.name()) + ":" + ref.attribute("w:type").as_string("default"));
  for (const auto& [kind, ref] : refs)
    if (!own.count(kind))
      sect.prepend_copy(ref);
}

std::vector<std::pair<pugi::xml_node, Span>> Document::ChildrenMeeting(pugi::xml_node container,
                                                                       int a, int b) {
  std::vector<pugi::xml_node> children;
  for (auto c : container.children())
    if (c.type() == pugi::node_element)
      children.push_back(c);
  std::vector<std::pair<pugi::xml_node, Span>> meeting;
  for (auto child : children) {
    Span s;
    if (!story_.SpanOf(child, s))
      continue;
    if (s.start == s.end) {
      // Zero-width marks inside the cut go; the properties of what stays never do.
      if (s.start > a && s.start < b && !std::string_view(child.name()).ends_with("Pr"))
        container.remove_child(child);
      continue;
    }
    if (s.end > a && s.start < b)
      meeting.emplace_back(child, s);
  }
  return meeting;
}

void Document::DeleteBlock(pugi::xml_node container, int a, int b, pugi::xml_node finalPara) {
  for (auto [child, s] : ChildrenMeeting(container, a, b)) {
    bool whole = s.start >= a && s.end <= b;
    if (Is(child, "w:p")) {
      if (whole && child != finalPara) {
        container.remove_child(child);
      } else {
        DeleteInline(child, a, b);
      }
    } else if (whole) {
      container.remove_child(child);
    } else if (Is(child, "w:tbl")) {
      for (auto row : child.children("w:tr")) {
        Span rs;
        if (!story_.SpanOf(row, rs) || rs.end <= a || rs.start >= b)
          continue;
        if (rs.start >= a && rs.end <= b) {
          row.set_name("w:tr-deleted");
          continue;
        }
        for (auto cell : row.children("w:tc")) {
          DeleteBlock(cell, a, b, {});
          pugi::xml_node lastBlock;
          for (auto c = cell.last_child(); c; c = c.previous_sibling())
            if (c.type() == pugi::node_element && !Is(c, "w:tcPr")) {
              lastBlock = c;
              break;
            }
          if (!lastBlock)
            cell.append_child("w:p");
          else if (!Is(lastBlock, "w:p"))
            MakeSpacer(cell.append_child("w:p"));
        }
      }
      while (auto gone = child.child("w:tr-deleted"))
        child.remove_child(gone);
      if (!child.child("w:tr"))
        container.remove_child(child);
    } else if (Is(child, "w:sdt")) {
      auto content = child.child("w:sdtContent");
      DeleteBlock(content, a, b, finalPara);
      if (!content.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
        container.remove_child(child);
    } else {
      DeleteBlock(child, a, b, finalPara);
    }
  }
}

void Document::DeleteInline(pugi::xml_node container, int a, int b) {
  for (auto [child, s] : ChildrenMeeting(container, a, b)) {
    if (s.start >= a && s.end <= b) {
      container.remove_child(child);
      continue;
    }
    DeleteInline(child, a, b);
    if (Is(child, "w:r"))
      RemoveEmptyRun(child);
  }
}

int Document::InsertBreak(int pos, LiveRange* caller) {
  pos = std::clamp(pos, 0, story_.Length());
  Touch();
  int inserted = 1;
  if (story_.Paragraphs().empty()) {
    if (auto sect = body_.child("w:sectPr"))
      body_.insert_child_before("w:p", sect);
    else
      body_.append_child("w:p");
    Reindex();
  }
  int para = story_.ParagraphAt(pos);
  const auto& paras = story_.Paragraphs();
  if (para >= 0 && paras[static_cast<std::size_t>(para)].tableDepth > 0) {
    // Split the innermost table before the row that holds the position.
    pugi::xml_node table;
    int depth = -1;
    for (const auto& t : story_.Tables())
      if (t.depth > depth && t.span.start <= pos && pos < t.span.end) {
        table = t.node;
        depth = t.depth;
      }
    pugi::xml_node row;
    for (auto r : table.children("w:tr")) {
      Span rs;
      if (story_.SpanOf(r, rs) && rs.start <= pos && pos < rs.end) {
        row = r;
        break;
      }
    }
    if (table && row) {
      pugi::xml_node parent = table.parent();
      if (row == table.child("w:tr")) {
        BreakParagraph(parent.insert_child_before("w:p", table));
      } else {
        pugi::xml_node second = parent.insert_child_after("w:tbl", table);
        if (auto pr = table.child("w:tblPr"))
          second.append_copy(pr);
        if (auto grid = table.child("w:tblGrid"))
          second.append_copy(grid);
        for (pugi::xml_node r = row; r;) {
          pugi::xml_node next = r.next_sibling();
          second.append_move(r);
          r = next;
        }
        BreakParagraph(parent.insert_child_after("w:p", table));
      }
      Span rs;
      story_.SpanOf(row, rs);
      pos = rs.start;
      inserted = 1;
    }
  } else {
    SplitAt(pos);
    Reindex();
    int index = story_.SegmentAt(pos);
    pugi::xml_node at =
        index >= 0 ? story_.Segments()[static_cast<std::size_t>(index)].node : pugi::xml_node{};
    if (!at || Is(at, "w:p")) {
      pugi::xml_node p = at ? at : story_.Paragraphs().back().node;
      BreakRun(p.append_child("w:r"));
    } else {
      pugi::xml_node run = Is(at.parent(), "w:r") ? at.parent() : at;
      BreakRun(run.parent().insert_child_before("w:r", run));
    }
  }
  Reindex();
  for (auto& w : ranges_)
    if (auto r = w.lock()) {
      if (r.get() == caller)
        continue;
      bool collapsed = r->start == r->end;
      if (r->start > pos)
        r->start += inserted;
      if (r->end > pos || (r->end == pos && !collapsed))
        r->end += inserted;
      r->end = std::max(r->start, r->end);
    }
  // A page that started here now starts after the break.
  for (int& p : layoutStarts_)
    if (p > pos || (p == pos && p > 0))
      p += inserted;
  if (caller)
    caller->start = caller->end = pos + inserted;
  FollowEdit(pos, 0, inserted);
  return inserted;
}

}  // namespace docserver
