// Ranges and the selection.
#include <algorithm>

#include "docserver/objects.h"

namespace docserver {

namespace {

using DocPtr = std::shared_ptr<Document>;

// The sentence holding a position, as [start, end).
Span SentenceAt(const Story& s, int pos) {
  // Finds the paragraph, then returns the first sentence whose end lies past pos. Example: bounds
  // {10, 25, 40} and pos 30 give [25, 40). A position past every bound falls back to the last
  // sentence, and a story with no paragraphs gives an empty span.
  int para = s.ParagraphAt(pos);
  if (para < 0)
    return {};
  auto bounds = s.SentenceBounds(para);
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
    if (pos < bounds[i + 1])
      return Span{bounds[i], bounds[i + 1]};
  // SentenceBounds always holds the paragraph start and end, and a paragraph always ends with its
  // mark, so there are at least two entries here.
  return Span{bounds[bounds.size() - 2], bounds.back()};
}

// Members a range and the selection share; each has them under its own name.
class RangeBase : public automation::Dispatch {
 public:
  // The kind decides which set of member names CalledMember maps dispids onto, so the range and
  // the selection can share one switch.
  explicit RangeBase(ObjectKind object) : object_(object) {}

  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    // Doc comes before R: for the selection, Doc throws when nothing is open, and R would
    // otherwise dereference a missing selection.
    DocPtr doc = Doc();
    LiveRange& r = R();
    const Story& s = doc->story();
    Member member = CalledMember(object_, dispid, kind);
    switch (member) {
      case Member::RangeText:
      case Member::SelectionText:
        return Variant::String(s.Text(r.start, r.end));
      case Member::RangeSetStart:
      case Member::SelectionSetStart:
        // The new start is clamped to the story, and end is pushed forward so start never passes
        // end. Example: [5, 8] with SetStart 12 becomes [12, 12].
        r.start = std::clamp(IntArg(args, 0, r.start), 0, s.Length());
        r.end = std::max(r.end, r.start);
        return {};
      case Member::RangeStart:
      case Member::SelectionStart:
        return Variant::I4(r.start);
      case Member::RangeSetEnd:
      case Member::SelectionSetEnd:
        r.end = std::clamp(IntArg(args, 0, r.end), 0, s.Length());
        // This mirrors SetStart: start is pulled back so the range stays ordered.
        r.start = std::min(r.start, r.end);
        return {};
      case Member::RangeEnd:
      case Member::SelectionEnd:
        return Variant::I4(r.end);
      case Member::RangeTables:
      case Member::SelectionTables:
        return Object(MakeTables(doc, r.start, r.end));
      case Member::RangeSentences:
      case Member::SelectionSentences:
        return Object(MakeSentences(doc, r.start, r.end));
      case Member::RangeParagraphs:
      case Member::SelectionParagraphs:
        return Object(MakeParagraphs(doc, r.start, r.end));
      case Member::RangeFields:
      case Member::SelectionFields:
        return Object(MakeFields(doc, r.start, r.end));
      case Member::RangeSetRange:
      case Member::SelectionSetRange: {
        // Either argument may be missing (the current edge is kept) or given in either order.
        // Example: SetRange(20, 5) gives [5, 20].
        int a = std::clamp(IntArg(args, 0, r.start), 0, s.Length());
        int b = std::clamp(IntArg(args, 1, r.end), 0, s.Length());
        r.start = std::min(a, b);
        r.end = std::max(a, b);
        return {};
      }
      case Member::RangeCollapse:
      case Member::SelectionCollapse:
        // Any value other than the end constant, including none, collapses onto the start.
        if (IntArg(args, 0, word::kCollapseStart) == word::kCollapseEnd)
          r.start = r.end;
        else
          r.end = r.start;
        return {};
      case Member::RangeInsertBreak:
      case Member::SelectionInsertBreak: {
        int type = IntArg(args, 0, word::kPageBreak);
        if (type != word::kPageBreak)
          throw automation::ServerException(L"Only page breaks can be inserted in this document.");
        doc->InsertBreak(r.start, &r);
        return {};
      }
      case Member::RangeDelete:
      case Member::SelectionDelete: {
        // The length is read before the delete because the result only tells whether the story got
        // shorter: 1 if it did, 0 if nothing was removed.
        int before = s.Length();
        doc->Delete(r.start, r.end);
        r.end = r.start;
        return Variant::I4(before == doc->story().Length() ? 0 : 1);
      }
      default:
        // Members that are not shared go to the subclass, which throws through NotFound for
        // unknown ones.
        return More(member, args);
    }
  }

 protected:
  virtual DocPtr Doc() = 0;
  virtual LiveRange& R() = 0;
  // The members of its own.
  virtual Variant More(Member member, Args args) = 0;

 private:
  ObjectKind object_;
};

class RangeObject : public RangeBase {
 public:
  // The live range is made by the document from the given positions rather than held as plain
  // integers.
  RangeObject(DocPtr doc, int start, int end)
      : RangeBase(ObjectKind::Range), doc_(std::move(doc)), r_(doc_->MakeRange(start, end)) {}

 protected:
  DocPtr Doc() override { return doc_; }
  LiveRange& R() override { return *r_; }
  Variant More(Member member, Args args) override {
    const Story& s = doc_->story();
    switch (member) {
      case Member::RangeNext: {
        // The default unit is a character, which is refused, so a caller must name sentence or
        // paragraph; any count other than 1 is refused too.
        int unit = IntArg(args, 0, word::kUnitCharacter);
        int count = IntArg(args, 1, 1);
        if (count != 1 || (unit != word::kUnitSentence && unit != word::kUnitParagraph))
          throw automation::ServerException(L"This unit is not available here.");
        // This is the last character inside the range, or the start itself when the range is
        // collapsed. Example: [10, 15) gives 14, and [10, 10) gives 10.
        int last = r_->end > r_->start ? r_->end - 1 : r_->start;
        // An empty story, or a range at the very end, has nothing after it and yields a null
        // object.
        if (s.Length() == 0 || last >= s.Length())
          return Object(nullptr);
        if (unit == word::kUnitParagraph) {
          // This is the paragraph after the one holding the last character; there is none after
          // the final paragraph.
          int next = s.ParagraphAt(last) + 1;
          if (next >= static_cast<int>(s.Paragraphs().size()))
            return Object(nullptr);
          const Span& sp = s.Paragraphs()[static_cast<std::size_t>(next)].span;
          return Object(MakeRange(doc_, sp.start, sp.end));
        }
        // The next sentence starts where the current one ends, so none follows when the current
        // one reaches the story end.
        Span here = SentenceAt(s, last);
        if (here.end >= s.Length())
          return Object(nullptr);
        Span next = SentenceAt(s, here.end);
        return Object(MakeRange(doc_, next.start, next.end));
      }
      case Member::RangeWholeStory:
        r_->start = 0;
        r_->end = s.Length();
        return {};
      case Member::RangeHyperlinks:
        return Object(MakeHyperlinks(doc_, r_->start, r_->end));
      case Member::RangeStatistics: {
        if (IntArg(args, 0, 0) != word::kStatisticPages)
          throw automation::ServerException(L"This statistic is not available.");
        // The count runs from the page of the start to the page of the last character. Example: a
        // start on page index 1 and a last character on page index 2 give 2 - 1 + 1 = 2 pages.
        int first = doc_->PageAt(r_->start);
        int last = doc_->PageAt(r_->end > r_->start ? r_->end - 1 : r_->start);
        return Variant::I4(last - first + 1);
      }
      default:
        NotFound();
    }
  }

 private:
  DocPtr doc_;
  std::shared_ptr<LiveRange> r_;
};

class Selection : public RangeBase {
 public:
  explicit Selection(std::shared_ptr<ServerState> state)
      : RangeBase(ObjectKind::Selection), state_(std::move(state)) {}

 protected:
  DocPtr Doc() override {
    // R dereferences the selection pointer without a check, so it depends on this check having run
    // first.
    if (!state_->active || !state_->selection)
      throw automation::ServerException(
          L"This command is not available because no document is open.");
    return state_->active;
  }
  LiveRange& R() override { return *state_->selection; }
  Variant More(Member member, Args args) override {
    DocPtr doc = Doc();
    LiveRange& r = R();
    const Story& s = doc->story();
    switch (member) {
      case Member::SelectionGoTo: {
        // Only what = page and which = absolute are accepted; both defaults pass.
        if (IntArg(args, 0, word::kGoToPage) != word::kGoToPage ||
            IntArg(args, 1, word::kGoToAbsolute) != word::kGoToAbsolute)
          throw automation::ServerException(L"Only absolute page numbers can be gone to.");
        int page = IntArg(args, 2, 1);
        const auto& starts = doc->PageStarts();
        // Page numbers are one-based and clamped. Example: starts {0, 120, 300} give 120 for page
        // 2, 0 for page 0, and the story length for page 5.
        int pos = page < 1 ? 0
                  : page > static_cast<int>(starts.size())
                      ? s.Length()
                      : starts[static_cast<std::size_t>(page - 1)];
        // The selection collapses at the page start, and a separate range is returned at the same
        // place.
        r.start = r.end = pos;
        return Object(MakeRange(doc, pos, pos));
      }
      case Member::SelectionRange:
        return Object(MakeRange(doc, r.start, r.end));
      case Member::SelectionInformation: {
        if (IntArg(args, 0, 0) != word::kInformationInTable)
          throw automation::ServerException(L"This information is not available.");
        int p = s.ParagraphAt(r.start);
        // The selection counts as in a table when the paragraph holding its start has a table
        // depth above zero.
        return Variant::Bool(p >= 0 && s.Paragraphs()[static_cast<std::size_t>(p)].tableDepth > 0);
      }
      case Member::SelectionRefresh:
        // Accepted and does nothing.
        return {};
      default:
        NotFound();
    }
  }

 private:
  std::shared_ptr<ServerState> state_;
};

}  // namespace

automation::DispatchPtr MakeRange(std::shared_ptr<Document> doc, int start, int end) {
  return std::make_shared<RangeObject>(std::move(doc), start, end);
}

automation::DispatchPtr MakeSelection(std::shared_ptr<ServerState> state) {
  return std::make_shared<Selection>(std::move(state));
}

}  // namespace docserver
