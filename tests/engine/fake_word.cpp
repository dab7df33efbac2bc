/*
 * Emulates the Word automation server for the engine tests on a plain text model. Each Object is
 * one automation object of an ObjectKind; all share one State, and Invoke logs every call, applies
 * injected or ended-server failures, then lets Answer pick the reply by object kind and member.
 * Child objects carry the same OpenDocument, so an edit through any range or the selection changes
 * the text every other object reads. Delete and InsertBreak shift every stored position and the
 * selection so indexes stay on the same text. Positions are character offsets into Model::text,
 * with paragraphs ending at '\r' and breaks inserted as '\f'.
 */
#include "fake_word.h"

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

#include "automation/errors.h"
#include "automation/word_constants.h"
#include "automation/word_members.h"

namespace fake {

using automation::CallFailure;
using automation::InvokeKind;
using automation::ServerException;
using automation::Variant;
using automation::word::Member;
using automation::word::ObjectKind;
namespace word = automation::word;

// The span runs from the current end through the added mark; on an empty model Paragraph(L"Hi")
// returns {0, 3} and text becomes "Hi\r". Level 10 is left out of outline, so such paragraphs read
// back as kBodyTextLevel.
Span Model::Paragraph(const std::wstring& line, int level) {
  Span span{Length(), Length() + static_cast<int>(line.size()) + 1};
  text += line + L"\r";
  if (level != 10)
    outline[span.start] = level;
  return span;
}

namespace {

// Overlap test in which an empty or reversed range counts as its first character: unit {0,5}
// touches {4,4} (end taken as 5) but not {5,5}, which belongs to the next unit.
bool Touches(Span unit, Span range) {
  int end = std::max(range.end, range.start + 1);
  return unit.start < end && unit.end > range.start;
}

// Splits after each '\r', so each span includes its mark; trailing text without a mark becomes a
// last paragraph, and empty text gives none.
std::vector<Span> Paragraphs(const Model& m) {
  std::vector<Span> out;
  int start = 0;
  for (int i = 0; i < m.Length(); ++i)
    if (m.text[static_cast<std::size_t>(i)] == L'\r') {
      out.push_back({start, i + 1});
      start = i + 1;
    }
  if (start < m.Length())
    out.push_back({start, m.Length()});
  return out;
}

// A sentence ends after . ! ? and the blanks behind it, or with its paragraph.
std::vector<Span> Sentences(const Model& m) {
  // For "One. Two.\r": the '.' at 3 plus its blank gives {0,5}; the '.' at 8 is followed by the
  // mark, so it doesn't split and {5,10} runs to the paragraph end.
  std::vector<Span> out;
  for (Span p : Paragraphs(m)) {
    int start = p.start;
    for (int i = p.start; i < p.end; ++i) {
      wchar_t c = m.text[static_cast<std::size_t>(i)];
      if (c == L'.' || c == L'!' || c == L'?') {
        int end = i + 1;
        while (end < p.end && m.text[static_cast<std::size_t>(end)] == L' ')
          ++end;
        // Punctuation followed only by blanks up to the mark or paragraph end does not split,
        // leaving the sentence to run to the paragraph end.
        if (end < p.end && m.text[static_cast<std::size_t>(end)] != L'\r') {
          out.push_back({start, end});
          start = end;
          // Resumes the scan at the new sentence's start, since the loop's ++i adds one.
          i = end - 1;
        }
      }
    }
    if (start < p.end)
      out.push_back({start, p.end});
  }
  return out;
}

// Sorted page starts without duplicates; starts at or beyond the text end are dropped except 0, so
// a first page always exists. The set also removes the duplicate that InsertBreak leaves when a
// start already sat at the break.
std::vector<int> Pages(const Model& m) {
  std::set<int> starts;
  for (int s : m.pageStarts)
    if (s < m.Length() || s == 0)
      starts.insert(s);
  return {starts.begin(), starts.end()};
}

// Each page runs to the next start or the text end; a collapsed range still counts the one page it
// lies on.
int PagesTouched(const Model& m, Span range) {
  std::vector<int> pages = Pages(m);
  int count = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Span page{pages[i], i + 1 < pages.size() ? pages[i + 1] : m.Length()};
    if (Touches(page, range))
      ++count;
  }
  return count;
}

// Positions after deleting [s, e) or inserting one character at q.
void Shift(int& p, int s, int e) {
  // Handles deletion only: positions at or after e move left by e - s, those inside (s, e)
  // collapse to s. With s=2, e=5: 7 becomes 4, 3 becomes 2, 2 stays.
  if (p >= e)
    p -= e - s;
  else if (p > s)
    p = s;
}

// Visits every stored offset of the model; isEnd marks span ends so an insertion can leave an end
// at its point in place. Selection offsets live in State and are shifted by the callers.
void ForEachPosition(Model& m, const std::function<void(int&, bool isEnd)>& f) {
  for (int& p : m.pageStarts)
    f(p, false);
  for (Field& x : m.fields) {
    f(x.result.start, false);
    f(x.result.end, true);
  }
  for (Span& x : m.tables) {
    f(x.start, false);
    f(x.end, true);
  }
  for (Link& x : m.links) {
    f(x.span.start, false);
    f(x.span.end, true);
  }
  for (auto& [name, x] : m.bookmarks) {
    f(x.start, false);
    f(x.end, true);
  }
  for (Span& x : m.tocs) {
    f(x.start, false);
    f(x.end, true);
  }
  // Map keys can't change in place, so the outline is rebuilt; if two paragraph starts move to the
  // same offset, the one later in key order keeps its level.
  std::map<int, int> outline;
  for (auto [start, level] : m.outline) {
    int moved = start;
    f(moved, false);
    outline[moved] = level;
  }
  m.outline = outline;
}

class Object;
Variant Make(const std::shared_ptr<State>& state, ObjectKind kind,
             std::function<void(Object&)> setup = {});

// One automation object: its kind decides which members Answer serves, and generation_ ties it to
// the application that made it, so ending that application disables it.
class Object : public automation::Dispatch {
 public:
  Object(std::shared_ptr<State> state, ObjectKind kind)
      : state_(std::move(state)), kind_(kind), generation_(state_->generation) {}

  // The document this object works on, shared with its parent and children; null for
  // application-level objects, whose document members throw through M().
  std::shared_ptr<OpenDocument> doc;
  // The range, or the paragraph, table, sentence or field result the object stands for; Common
  // edits it in place for ranges.
  Span span;
  std::wstring fixedText;  // a field code's text
  // Set only on a field code's range, making its Text return fixedText; fixedText also carries a
  // hyperlink target or a bookmark name.
  bool hasFixedText = false;
  // Spans copied when the collection was made; later edits don't move them.
  std::vector<Span> items;  // collections
  std::vector<Field> fields;
  std::vector<Link> links;

  Variant Invoke(std::int32_t dispid, InvokeKind kind, std::span<const Variant> args) override {
    State& s = *state_;
    // Logs before any check, so a failing call still counts toward failAt and shows in the log.
    s.calls.push_back({kind_, dispid, kind, {args.begin(), args.end()}});
    if (generation_ == s.goneGeneration)
      throw CallFailure(automation::codes::kServerDied);
    // On the failAt-th call: Gone also marks this generation so all later calls of its objects
    // fail, Server throws kServerText as a server exception, Call throws the server-died code, and
    // Other throws a non-automation error.
    if (s.failAt != 0 && static_cast<int>(s.calls.size()) == s.failAt) {
      if (s.failure == Failure::Gone) {
        s.goneGeneration = generation_;
        throw CallFailure(automation::codes::kServerDied);
      }
      if (s.failure == Failure::Server)
        throw ServerException(kServerText);
      if (s.failure == Failure::Call)
        throw CallFailure(automation::codes::kServerDied);
      throw std::runtime_error("injected");
    }
    return Answer(dispid, kind, args);
  }

 private:
  std::shared_ptr<State> state_;
  ObjectKind kind_;
  int generation_;

  // Document members call this first, so an object without a document answers them with a server
  // exception.
  Model& M() {
    if (!doc)
      throw ServerException(L"No document is open.");
    return doc->model;
  }

  // Makes a child on the same document; doc goes through a local that the lambda, run at once by
  // Make, assigns before the caller's setup.
  Variant Child(ObjectKind kind, std::function<void(Object&)> setup) {
    auto d = doc;
    return Make(state_, kind, [&](Object& o) {
      o.doc = d;
      setup(o);
    });
  }
  Variant RangeOf(Span r) {
    return Child(ObjectKind::Range, [r](Object& o) { o.span = r; });
  }

  // Answers members the fake doesn't serve with the member-not-found code.
  [[noreturn]] static void NotFound() { throw CallFailure(automation::codes::kMemberNotFound); }

  static int Int(const Variant& v) { return static_cast<int>(v.integer); }

  // Clamps the span into the text with end ≥ start, so a span past the end or reversed deletes
  // less or nothing, then shifts all positions and the selection.
  void Delete(Span r) {
    Model& m = M();
    r.start = std::clamp(r.start, 0, m.Length());
    r.end = std::clamp(r.end, r.start, m.Length());
    m.text.erase(static_cast<std::size_t>(r.start), static_cast<std::size_t>(r.end - r.start));
    ForEachPosition(m, [&](int& p, bool) { Shift(p, r.start, r.end); });
    Shift(state_->selStart, r.start, r.end);
    Shift(state_->selEnd, r.start, r.end);
  }

  // A page break at q; what follows it starts a new page.
  void InsertBreak(int q) {
    Model& m = M();
    q = std::clamp(q, 0, m.Length());
    m.text.insert(static_cast<std::size_t>(q), 1, L'\f');
    ForEachPosition(m, [&](int& p, bool isEnd) {
      if (p > q || (p == q && !isEnd))
        ++p;
    });
    // The new page starts just after the '\f'; a start that sat at q was already moved to q + 1,
    // and Pages drops the duplicate.
    m.pageStarts.push_back(q + 1);
    std::sort(m.pageStarts.begin(), m.pageStarts.end());
    // Both selection ends at or after q move, so a collapsed selection at q ends up after the
    // break.
    if (state_->selStart >= q)
      ++state_->selStart;
    if (state_->selEnd >= q)
      ++state_->selEnd;
  }

  // A collection of the units touching r; for a collapsed range that is the one unit it lies in.
  Variant Units(ObjectKind kind, const std::vector<Span>& all, Span r) {
    std::vector<Span> touched;
    for (Span u : all)
      if (Touches(u, r))
        touched.push_back(u);
    return Child(kind, [&](Object& o) { o.items = touched; });
  }

  // The fields starting in the range, each followed by the fields nested in it.
  Variant FieldsIn(Span r) {
    const std::vector<Field>& all = M().fields;
    std::vector<Field> out;
    std::vector<bool> taken(all.size(), false);
    auto take = [&](std::size_t i) {
      if (!taken[i])
        out.push_back(all[i]);
      taken[i] = true;
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
      Span f = all[i].result;
      // A collapsed range takes only fields starting exactly at its point; any other range takes
      // fields starting in [start, end).
      bool starts = r.start == r.end ? f.start == r.start : f.start >= r.start && f.start < r.end;
      if (!starts)
        continue;
      take(i);
      // Nested fields start strictly inside this field's result; taken keeps each field once, in
      // model order after its parent.
      for (std::size_t j = 0; j < all.size(); ++j)
        if (j != i && all[j].result.start > f.start && all[j].result.start < f.end)
          take(j);
    }
    return Child(ObjectKind::Fields, [&](Object& o) { o.fields = out; });
  }

  Variant Next(Span r, int unit) {
    // Any unit other than a sentence is taken as a paragraph.
    std::vector<Span> all = unit == word::kUnitSentence ? Sentences(M()) : Paragraphs(M());
    // Returns the first non-empty unit starting at or after r.end, or an empty Variant when none
    // follows, as after the last sentence.
    for (Span u : all)
      if (u.start >= r.end && u.start < u.end)
        return RangeOf(u);
    return Variant::Empty();
  }

  Variant Item(ObjectKind kind, std::span<const Variant> args) {
    // Indexes are 1-based; out-of-range ones throw a server exception.
    int n = Int(args[0]);
    if (n < 1 || n > static_cast<int>(items.size()))
      throw ServerException(L"No such item in the collection.");
    Span item = items[static_cast<std::size_t>(n - 1)];
    return Child(kind, [item](Object& o) { o.span = item; });
  }

  // Members common to a range and the selection, on span r; false when member is neither.
  bool Common(Member member, std::span<const Variant> args, Span& r, Variant& out) {
    // r is the caller's span by reference: a range's own span, or for the selection a copy that
    // Answer writes back to State.
    Model& m = M();
    switch (member) {
      case Member::RangeStart:
      case Member::SelectionStart:
        out = Variant::I4(r.start);
        break;
      case Member::RangeSetStart:
      case Member::SelectionSetStart:
        // Setting the start past the end pushes the end along, and setting the end before the
        // start pulls the start back, so start ≤ end holds.
        r.start = Int(args[0]);
        r.end = std::max(r.end, r.start);
        break;
      case Member::RangeEnd:
      case Member::SelectionEnd:
        out = Variant::I4(r.end);
        break;
      case Member::RangeSetEnd:
      case Member::SelectionSetEnd:
        r.end = Int(args[0]);
        r.start = std::min(r.start, r.end);
        break;
      case Member::RangeParagraphs:
      case Member::SelectionParagraphs:
        out = Units(ObjectKind::Paragraphs, Paragraphs(m), r);
        break;
      case Member::RangeFields:
      case Member::SelectionFields:
        out = FieldsIn(r);
        break;
      case Member::RangeSetRange:
      case Member::SelectionSetRange:
        r = {Int(args[0]), Int(args[1])};
        break;
      case Member::RangeCollapse:
      case Member::SelectionCollapse:
        r.end = r.start;  // Word collapses to the start by default
        break;
      case Member::RangeInsertBreak:
      case Member::SelectionInsertBreak:
        // After the break the span is collapsed just past the inserted '\f'.
        InsertBreak(r.start);
        r = {r.start + 1, r.start + 1};
        break;
      case Member::RangeDelete:
      case Member::SelectionDelete: {
        // Returns the span's length and leaves it collapsed at its start.
        int length = r.end - r.start;
        Delete(r);
        r.end = r.start;
        out = Variant::I4(length);
        break;
      }
      default:
        return false;
    }
    return true;
  }

  Variant Answer(std::int32_t dispid, InvokeKind kind, std::span<const Variant> args) {
    // Only the engine's members: anything else is a call Word would not get from it.
    const automation::word::MemberRow* row = automation::word::FindRow(kind_, dispid, kind);
    if (row == nullptr || !row->engineCalls)
      NotFound();
    const Member member = row->id;
    State& s = *state_;
    Variant out;
    // Kinds whose members all give one reply, such as Window or Table, don't check the member.
    switch (kind_) {
      case ObjectKind::Application:
        switch (member) {
          case Member::ApplicationActiveWindow:
            // Window and selection need an active document, the last opened one still open.
            if (!s.active)
              throw ServerException(L"No document is open.");
            return Make(state_, ObjectKind::Window);
          case Member::ApplicationSelection:
            if (!s.active)
              throw ServerException(L"No document is open.");
            return Make(state_, ObjectKind::Selection, [&](Object& o) { o.doc = s.active; });
          case Member::ApplicationDocuments:
            return Make(state_, ObjectKind::Documents);
          case Member::ApplicationSetVisible:
            s.visible.push_back(args[0].integer != 0);
            return out;
          case Member::ApplicationQuit:
            s.quit = true;
            return out;
          default:
            NotFound();
        }
      case ObjectKind::Documents:
        if (member == Member::DocumentsCount)
          return Variant::I4(static_cast<int>(s.open.size()) + s.userDocuments);
        if (member == Member::DocumentsOpen) {
          auto it = s.files.find(args[0].text);
          if (it == s.files.end())
            throw ServerException(L"The file could not be opened: " + args[0].text);
          auto opened = std::make_shared<OpenDocument>();
          opened->path = args[0].text;
          // The model is copied from files, so edits never reach files and each Open starts from
          // the stored text.
          opened->model = it->second;
          // Read-only only when the third argument is a nonzero I2.
          opened->readOnly = args[2].type == automation::VarType::I2 && args[2].integer != 0;
          s.open.push_back(opened);
          s.active = opened;
          // The opened document becomes active with its selection collapsed at 0.
          s.selStart = s.selEnd = 0;
          return Make(state_, ObjectKind::Document, [&](Object& o) { o.doc = opened; });
        }
        NotFound();
      case ObjectKind::Document: {
        Model& m = M();
        switch (member) {
          case Member::DocumentBookmarks:
            return Child(ObjectKind::Bookmarks, [](Object&) {});
          case Member::DocumentTablesOfContents:
            return Child(ObjectKind::TablesOfContents, [&](Object& o) { o.items = m.tocs; });
          case Member::DocumentContent:
            return RangeOf({0, m.Length()});
          case Member::DocumentWindow:
            return Make(state_, ObjectKind::Window);
          case Member::DocumentFileFormat:
            return Variant::I4(m.format);
          case Member::DocumentProtection:
            return Variant::I4(m.protection);
          case Member::DocumentFinishReading:
            return out;
          case Member::DocumentStatistics:
            // Page count of the whole document, whatever statistic is asked for.
            return Variant::I4(static_cast<int>(Pages(m).size()));
          case Member::DocumentSaveAs:
            // Records the destination, the format argument and the text after the engine's edits;
            // tests read the cut from here.
            s.saved.push_back({args[0].text, Int(args[1]), m.text});
            return out;
          case Member::DocumentProperties:
            return Child(ObjectKind::DocumentProperties, [](Object&) {});
          case Member::DocumentClose: {
            auto it = std::find(s.open.begin(), s.open.end(), doc);
            if (it != s.open.end())
              s.open.erase(it);
            // Closing the active document makes the last one still open active, or none.
            if (s.active == doc)
              s.active = s.open.empty() ? nullptr : s.open.back();
            return out;
          }
          default:
            NotFound();
        }
      }
      case ObjectKind::Window:
        // Any window member yields a view, and any view member records its first argument as a
        // view type.
        return Make(state_, ObjectKind::View);
      case ObjectKind::View:
        s.viewTypes.push_back(Int(args[0]));
        return out;
      case ObjectKind::DocumentProperties:
        // Only the last-save-time property exists; any other index fails as an invalid argument.
        if (Int(args[0]) == word::kPropertyLastSaveTime)
          return Child(ObjectKind::DocumentProperty, [](Object&) {});
        throw ServerException(L"Invalid procedure call or argument");
      case ObjectKind::DocumentProperty:
        return M().lastSaved;
      case ObjectKind::Selection: {
        // Works on the shared selection through a local span; the writes at the end keep whatever
        // GoTo, SetRange, InsertBreak or Delete did to it.
        Span r{s.selStart, s.selEnd};
        Model& m = M();
        switch (member) {
          case Member::SelectionTables:
            out = Units(ObjectKind::Tables, m.tables, r);
            break;
          case Member::SelectionGoTo: {
            std::vector<int> pages = Pages(m);
            int n = Int(args[2]);
            // Page n's start: with pages {0, 10, 20}, n = 2 gives 10, n ≤ 0 gives 0 and n = 5
            // gives the text length.
            int at = n < 1                                 ? 0
                     : n <= static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(n - 1)]
                                                           : m.Length();
            r = {at, at};
            out = RangeOf(r);
            break;
          }
          case Member::SelectionRange:
            out = RangeOf(r);
            break;
          case Member::SelectionInformation:
            // True when the selection's start lies inside a table, whatever the argument.
            out = Variant::Bool(std::any_of(m.tables.begin(), m.tables.end(), [&](Span t) {
              return t.start <= r.start && r.start < t.end;
            }));
            break;
          case Member::SelectionRefresh:
            break;
          default:
            if (!Common(member, args, r, out))
              NotFound();
        }
        s.selStart = r.start;
        s.selEnd = r.end;
        return out;
      }
      case ObjectKind::Range:
        switch (member) {
          case Member::RangeText: {
            // A field code's range returns its code rather than document text.
            if (hasFixedText)
              return Variant::String(fixedText);
            Model& m = M();
            // Clamped, so spans past the end or reversed read a shorter or empty string instead of
            // failing.
            int a = std::clamp(span.start, 0, m.Length());
            int b = std::clamp(span.end, a, m.Length());
            return Variant::String(
                m.text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
          }
          case Member::RangeSentences:
            return Units(ObjectKind::Sentences, Sentences(M()), span);
          case Member::RangeNext:
            return Next(span, Int(args[0]));
          case Member::RangeWholeStory:
            span = {0, M().Length()};
            return out;
          case Member::RangeHyperlinks: {
            std::vector<Link> found;
            // Only links whose start lies in the span.
            for (const Link& l : M().links)
              if (l.span.start >= span.start && l.span.start < span.end)
                found.push_back(l);
            return Child(ObjectKind::Hyperlinks, [&](Object& o) { o.links = found; });
          }
          case Member::RangeStatistics:
            return Variant::I4(PagesTouched(M(), span));
          default:
            if (!Common(member, args, span, out))
              NotFound();
            return out;
        }
      case ObjectKind::Paragraph:
        switch (member) {
          case Member::ParagraphRange:
            return RangeOf(span);
          case Member::ParagraphOutlineLevel: {
            auto it = M().outline.find(span.start);
            return Variant::I4(it == M().outline.end() ? word::kBodyTextLevel : it->second);
          }
          case Member::ParagraphNext:
            // The first paragraph starting at or after this one's end; Empty after the last.
            for (Span p : Paragraphs(M()))
              if (p.start >= span.end)
                return Child(ObjectKind::Paragraph, [p](Object& o) { o.span = p; });
            return Variant::Empty();
          default:
            NotFound();
        }
      case ObjectKind::Paragraphs:
        if (member == Member::ParagraphsFormatFlag)
          return Variant::I4(M().paragraphFormatFlag);
        if (member == Member::ParagraphsCount)
          return Variant::I4(static_cast<int>(items.size()));
        // Any other member is taken as Item(n).
        return Item(ObjectKind::Paragraph, args);
      case ObjectKind::Sentences:
        if (member == Member::SentencesCount)
          return Variant::I4(static_cast<int>(items.size()));
        return Item(ObjectKind::Range, args);
      case ObjectKind::Tables:
        if (member == Member::TablesCount)
          return Variant::I4(static_cast<int>(items.size()));
        return Item(ObjectKind::Table, args);
      case ObjectKind::TablesOfContents:
        if (member == Member::TablesOfContentsCount)
          return Variant::I4(static_cast<int>(items.size()));
        return Item(ObjectKind::TableOfContents, args);
      case ObjectKind::Table:
        return RangeOf(span);
      case ObjectKind::TableOfContents:
        if (member == Member::TableOfContentsRange)
          return RangeOf(span);
        return out;  // level and flags: Word keeps them; the fake ignores them
      case ObjectKind::Fields: {
        if (member == Member::FieldsCount)
          return Variant::I4(static_cast<int>(fields.size()));
        int n = Int(args[0]);
        if (n < 1 || n > static_cast<int>(fields.size()))
          throw ServerException(L"No such item in the collection.");
        Field f = fields[static_cast<std::size_t>(n - 1)];
        // The field's code rides in fixedText for FieldCode; its result span serves every other
        // member.
        return Child(ObjectKind::Field, [&](Object& o) {
          o.span = f.result;
          o.fixedText = f.code;
        });
      }
      case ObjectKind::Field:
        if (member == Member::FieldCode) {
          std::wstring code = fixedText;
          return Child(ObjectKind::Range, [&](Object& o) {
            o.fixedText = code;
            o.hasFixedText = true;
          });
        }
        return RangeOf(span);
      case ObjectKind::Hyperlinks: {
        if (member == Member::HyperlinksCount)
          return Variant::I4(static_cast<int>(links.size()));
        int n = Int(args[0]);
        if (n < 1 || n > static_cast<int>(links.size()))
          throw ServerException(L"No such item in the collection.");
        std::wstring target = links[static_cast<std::size_t>(n - 1)].target;
        return Child(ObjectKind::Hyperlink, [&](Object& o) { o.fixedText = target; });
      }
      case ObjectKind::Hyperlink:
        return Variant::String(fixedText);
      case ObjectKind::Bookmarks: {
        // Looked up by exact name, so a name differing only in case is missing and throws the
        // collection's text.
        auto it = M().bookmarks.find(args[0].text);
        if (it == M().bookmarks.end())
          throw ServerException(L"No such item in the collection.");
        std::wstring name = args[0].text;
        return Child(ObjectKind::Bookmark, [&](Object& o) { o.fixedText = name; });
      }
      case ObjectKind::Bookmark:
        // The span is read on each call, so it reflects edits made since the bookmark was fetched.
        return RangeOf(M().bookmarks.at(fixedText));
      default:
        NotFound();
    }
  }
};

// Runs setup before wrapping, so the object is fully set before anyone can call it.
Variant Make(const std::shared_ptr<State>& state, ObjectKind kind,
             std::function<void(Object&)> setup) {
  auto object = std::make_shared<Object>(state, kind);
  if (setup)
    setup(*object);
  return Variant::Object(object);
}

}  // namespace

automation::DispatchPtr FakeWord::Application() {
  // A new generation for each application: objects of a generation marked gone keep failing while
  // the new application's objects work.
  ++state_->generation;
  return Make(state_, ObjectKind::Application).object;
}

}  // namespace fake
