// The collections reached from ranges and documents, and their items.
#include <algorithm>
#include <cwctype>

#include "docserver/objects.h"

namespace docserver {

namespace {

using DocPtr = std::shared_ptr<Document>;

// The 0-based index of the item a collection's Item(n) names, counting n from 1.
std::size_t ItemIndex(Args args, std::size_t count) {
  // Item(n) counts from 1, so n must lie in 1..count before the subtraction; on a collection of 3,
  // Item(3) gives index 2, while Item(0) and Item(4) reach NoSuchItem.
  int n = IntArg(args, 0, 1);
  if (n < 1 || static_cast<std::size_t>(n) > count)
    NoSuchItem();
  return static_cast<std::size_t>(n - 1);
}

// The end of a range is exclusive, so a non-empty range ends in the paragraph holding end - 1, and
// a collapsed range uses the paragraph at start; for example, [10, 20) looks up 19 and [10, 10)
// looks up 10.
int ParagraphLast(const Story& s, int start, int end) {
  return s.ParagraphAt(end > start ? end - 1 : start);
}

// Keeps its span as a range registered with the document through MakeRange, and finds its
// paragraph again from that range's current start on every call rather than storing a paragraph
// index.
class Paragraph : public automation::Dispatch {
 public:
  Paragraph(DocPtr doc, Span span)
      : doc_(std::move(doc)), r_(doc_->MakeRange(span.start, span.end)) {}
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    const Story& s = doc_->story();
    int index = s.ParagraphAt(r_->start);
    switch (CalledMember(ObjectKind::Paragraph, dispid, kind)) {
      case Member::ParagraphRange:
        return Object(MakeRange(doc_, r_->start, r_->end));
      case Member::ParagraphOutlineLevel:
        // A negative index means no paragraph holds the start, and such a position reports
        // body-text level.
        return Variant::I4(index < 0 ? word::kBodyTextLevel : doc_->OutlineLevel(index));
      case Member::ParagraphNext: {
        // Next(n) steps n paragraphs from this one, 1 when no count is given, and a negative count
        // steps back; at index 4 in a story of 6 paragraphs, Next(1) gives paragraph 5 and Next(2)
        // gives a null object.
        int next = index + IntArg(args, 0, 1);
        if (index < 0 || next < 0 || next >= static_cast<int>(s.Paragraphs().size()))
          return Object(nullptr);
        return Object(
            std::make_shared<Paragraph>(doc_, s.Paragraphs()[static_cast<std::size_t>(next)].span));
      }
      default:
        NotFound();
    }
  }

 private:
  DocPtr doc_;
  std::shared_ptr<LiveRange> r_;
};

// The spans are copied from the story when the collection is made, so later edits do not change
// its count or items.
class Paragraphs : public automation::Dispatch {
 public:
  Paragraphs(DocPtr doc, int start, int end) : doc_(std::move(doc)) {
    const Story& s = doc_->story();
    if (s.Paragraphs().empty())
      return;
    // Takes every paragraph from the one holding start through the last one the range reaches,
    // inclusive; with paragraphs [0,15) and [15,30), the range [10,20) yields both.
    int first = s.ParagraphAt(start), last = ParagraphLast(s, start, end);
    for (int i = first; i <= last; ++i)
      spans_.push_back(s.Paragraphs()[static_cast<std::size_t>(i)].span);
  }
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    switch (CalledMember(ObjectKind::Paragraphs, dispid, kind)) {
      case Member::ParagraphsItem: {
        std::size_t item = ItemIndex(args, spans_.size());
        return Object(std::make_shared<Paragraph>(doc_, spans_[item]));
      }
      case Member::ParagraphsCount:
        return Variant::I4(static_cast<std::int32_t>(spans_.size()));
      case Member::ParagraphsFormatFlag: {
        // Page break before, set for all, for none, or mixed.
        const Story& s = doc_->story();
        // Counts the paragraphs that have page break before set; with 3 spans, 3 gives all, 0
        // gives none, and 1 or 2 gives mixed.
        int on = 0;
        for (const auto& sp : spans_) {
          int i = s.ParagraphAt(sp.start);
          on += i >= 0 && s.Paragraphs()[static_cast<std::size_t>(i)].pageBreakBefore;
        }
        // The on > 0 test makes an empty collection report none rather than all.
        if (on == static_cast<int>(spans_.size()) && on > 0)
          return Variant::I4(word::kFlagAll);
        return Variant::I4(on == 0 ? word::kFlagNone : word::kFlagMixed);
      }
      default:
        NotFound();
    }
  }

 private:
  DocPtr doc_;
  std::vector<Span> spans_;
};

// Builds sentence spans from the sentence boundaries of each paragraph the range reaches, and
// keeps only the sentences the range touches.
class Sentences : public automation::Dispatch {
 public:
  Sentences(DocPtr doc, int start, int end) : doc_(std::move(doc)) {
    const Story& s = doc_->story();
    if (s.Paragraphs().empty())
      return;
    int first = s.ParagraphAt(start), last = ParagraphLast(s, start, end);
    for (int p = first; p <= last; ++p) {
      auto bounds = s.SentenceBounds(p);
      // Each pair of neighbouring boundaries is one sentence, so the boundaries {0,12,30} give
      // [0,12) and [12,30).
      for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        Span sp{bounds[i], bounds[i + 1]};
        // A non-empty range keeps sentences that overlap it, so [14,20) keeps [12,30) but not
        // [0,12); a collapsed range keeps the one sentence holding its position, and start 12
        // falls in [12,30) because spans are half-open.
        bool touches = end > start ? (sp.start < end && sp.end > start)
                                   : (sp.start <= start && start < sp.end);
        if (touches)
          spans_.push_back(sp);
      }
    }
  }
  // Only Count and Item are served here; every other member goes to NotFound.
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    Member member = CalledMember(ObjectKind::Sentences, dispid, kind);
    if (member == Member::SentencesCount)
      return Variant::I4(static_cast<std::int32_t>(spans_.size()));
    if (member != Member::SentencesItem)
      NotFound();
    std::size_t item = ItemIndex(args, spans_.size());
    const Span& sp = spans_[item];
    return Object(MakeRange(doc_, sp.start, sp.end));
  }

 private:
  DocPtr doc_;
  std::vector<Span> spans_;
};

class Table : public automation::Dispatch {
 public:
  Table(DocPtr doc, Span span) : doc_(std::move(doc)), r_(doc_->MakeRange(span.start, span.end)) {}
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args) override {
    if (CalledMember(ObjectKind::Table, dispid, kind) == Member::TableRange)
      return Object(MakeRange(doc_, r_->start, r_->end));
    NotFound();
  }

 private:
  DocPtr doc_;
  std::shared_ptr<LiveRange> r_;
};

class Tables : public automation::Dispatch {
 public:
  Tables(DocPtr doc, int start, int end) : doc_(std::move(doc)) {
    // Widens a collapsed range by one position so that an insertion point inside a table finds it:
    // start = end = 40 gives last 41, which matches a table at [30,50).
    int last = std::max(end, start + 1);
    // Only tables of depth 0 are collected, so tables nested in another table are not items.
    for (const auto& t : doc_->story().Tables())
      if (t.depth == 0 && t.span.start < last && t.span.end > start)
        spans_.push_back(t.span);
  }
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    Member member = CalledMember(ObjectKind::Tables, dispid, kind);
    if (member == Member::TablesCount)
      return Variant::I4(static_cast<std::int32_t>(spans_.size()));
    if (member != Member::TablesItem)
      NotFound();
    std::size_t item = ItemIndex(args, spans_.size());
    return Object(std::make_shared<Table>(doc_, spans_[item]));
  }

 private:
  DocPtr doc_;
  std::vector<Span> spans_;
};

class FieldObject : public automation::Dispatch {
 public:
  // The code runs from just after the begin mark up to the separator, or up to the end mark when
  // there is none; with begin 5, separator 20 and end 30, the code is [6,20) and the result is
  // [21,30).
  FieldObject(DocPtr doc, const docserver::Field& f) : doc_(std::move(doc)) {
    int codeEnd = f.separator >= 0 ? f.separator : f.end;
    code_ = doc_->MakeRange(f.begin + 1, codeEnd);
    // A field with no separator gets an empty result range at its end mark.
    result_ =
        f.separator >= 0 ? doc_->MakeRange(f.separator + 1, f.end) : doc_->MakeRange(f.end, f.end);
  }
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args) override {
    switch (CalledMember(ObjectKind::Field, dispid, kind)) {
      case Member::FieldCode:
        return Object(MakeRange(doc_, code_->start, code_->end));
      case Member::FieldResult:
        return Object(MakeRange(doc_, result_->start, result_->end));
      default:
        NotFound();
    }
  }

 private:
  DocPtr doc_;
  std::shared_ptr<LiveRange> code_, result_;
};

class Fields : public automation::Dispatch {
 public:
  // The ints are indices into the story's fields; each FieldObject is made once here, so Item(n)
  // hands out the same object on every call.
  Fields(DocPtr doc, std::vector<int> fields) : doc_(std::move(doc)) {
    for (int i : fields)
      items_.push_back(
          std::make_shared<FieldObject>(doc_, doc_->story().Fields()[static_cast<std::size_t>(i)]));
  }
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    Member member = CalledMember(ObjectKind::Fields, dispid, kind);
    if (member == Member::FieldsCount)
      return Variant::I4(static_cast<std::int32_t>(items_.size()));
    if (member != Member::FieldsItem)
      NotFound();
    std::size_t item = ItemIndex(args, items_.size());
    return Object(items_[item]);
  }

 private:
  DocPtr doc_;
  std::vector<std::shared_ptr<FieldObject>> items_;
};

// Holds only its own copy of the anchor text and no reference to the document.
class HyperlinkObject : public automation::Dispatch {
 public:
  explicit HyperlinkObject(std::wstring anchor) : anchor_(std::move(anchor)) {}
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args) override {
    if (CalledMember(ObjectKind::Hyperlink, dispid, kind) == Member::HyperlinkTarget)
      return Variant::String(anchor_);
    NotFound();
  }

 private:
  std::wstring anchor_;
};

class Hyperlinks : public automation::Dispatch {
 public:
  // Copies the anchors under the same overlap rule the sentences use, and keeps nothing of the
  // story afterwards.
  Hyperlinks(const Story& s, int start, int end) {
    for (const auto& h : s.Hyperlinks())
      if (end > start ? (h.span.start < end && h.span.end > start)
                      : (h.span.start <= start && start < h.span.end))
        anchors_.push_back(h.anchor);
  }
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    Member member = CalledMember(ObjectKind::Hyperlinks, dispid, kind);
    if (member == Member::HyperlinksCount)
      return Variant::I4(static_cast<std::int32_t>(anchors_.size()));
    if (member != Member::HyperlinksItem)
      NotFound();
    std::size_t item = ItemIndex(args, anchors_.size());
    return Object(std::make_shared<HyperlinkObject>(anchors_[item]));
  }

 private:
  std::vector<std::wstring> anchors_;
};

class Bookmark : public automation::Dispatch {
 public:
  Bookmark(DocPtr doc, Span span)
      : doc_(std::move(doc)), r_(doc_->MakeRange(span.start, span.end)) {}
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args) override {
    if (CalledMember(ObjectKind::Bookmark, dispid, kind) == Member::BookmarkRange)
      return Object(MakeRange(doc_, r_->start, r_->end));
    NotFound();
  }

 private:
  DocPtr doc_;
  std::shared_ptr<LiveRange> r_;
};

// The four-iterator equal returns false when lengths differ; characters are compared one by one
// after towlower, which depends on the current C locale.
bool SameName(const std::wstring& a, const std::wstring& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
    return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
  });
}

class Bookmarks : public automation::Dispatch {
 public:
  explicit Bookmarks(DocPtr doc) : doc_(std::move(doc)) {}
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    if (CalledMember(ObjectKind::Bookmarks, dispid, kind) != Member::BookmarksItem)
      NotFound();
    std::wstring name = TextArg(args, 0);
    // The first bookmark in story order whose name matches wins; when none matches, the error
    // names the bookmark that was asked for.
    for (const auto& b : doc_->story().Bookmarks())
      if (SameName(b.name, name))
        return Object(std::make_shared<Bookmark>(doc_, b.span));
    throw automation::ServerException(L"The bookmark \"" + name +
                                      L"\" does not exist in this document.");
  }

 private:
  DocPtr doc_;
};

class TableOfContents : public automation::Dispatch {
 public:
  // The range is the field's result, past its separator, or an empty range at the end mark when
  // the field has no separator.
  TableOfContents(DocPtr doc, const docserver::Field& f)
      : doc_(std::move(doc)),
        r_(f.separator >= 0 ? doc_->MakeRange(f.separator + 1, f.end)
                            : doc_->MakeRange(f.end, f.end)) {}
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args) override {
    switch (CalledMember(ObjectKind::TableOfContents, dispid, kind)) {
      case Member::TableOfContentsLowerLevel:
      case Member::TableOfContentsFlag7:
      case Member::TableOfContentsFlag8:
        // Levels and flags only matter when a table is rebuilt, which is not done here.
        return {};
      case Member::TableOfContentsRange:
        return Object(MakeRange(doc_, r_->start, r_->end));
      default:
        NotFound();
    }
  }

 private:
  DocPtr doc_;
  std::shared_ptr<LiveRange> r_;
};

class TablesOfContents : public automation::Dispatch {
 public:
  explicit TablesOfContents(DocPtr doc) : doc_(std::move(doc)) {
    const auto& fields = doc_->story().Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::wstring& code = fields[i].code;
      // Skips leading spaces and tabs, then requires TOC followed by the end of the code, a space,
      // or a backslash; " TOC \o" qualifies but "TOCX" does not, and fields whose end is negative
      // are left out.
      std::size_t a = code.find_first_not_of(L" \t");
      if (fields[i].end >= 0 && a != std::wstring::npos && code.compare(a, 3, L"TOC") == 0 &&
          (a + 3 == code.size() || code[a + 3] == L' ' || code[a + 3] == L'\\'))
        tocs_.push_back(static_cast<int>(i));
    }
  }
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    Member member = CalledMember(ObjectKind::TablesOfContents, dispid, kind);
    if (member == Member::TablesOfContentsCount)
      return Variant::I4(static_cast<std::int32_t>(tocs_.size()));
    if (member != Member::TablesOfContentsItem)
      NotFound();
    std::size_t item = ItemIndex(args, tocs_.size());
    // Only indices are kept, so the field is read again from Fields() when Item is called, and the
    // stored index must still be in range at that time.
    return Object(std::make_shared<TableOfContents>(
        doc_, doc_->story().Fields()[static_cast<std::size_t>(tocs_[item])]));
  }

 private:
  DocPtr doc_;
  std::vector<int> tocs_;
};

}  // namespace

// These factories are the only way code outside this file gets one of the collections above.
automation::DispatchPtr MakeParagraphs(std::shared_ptr<Document> doc, int start, int end) {
  return std::make_shared<Paragraphs>(std::move(doc), start, end);
}

automation::DispatchPtr MakeSentences(std::shared_ptr<Document> doc, int start, int end) {
  return std::make_shared<Sentences>(std::move(doc), start, end);
}

automation::DispatchPtr MakeTables(std::shared_ptr<Document> doc, int start, int end) {
  return std::make_shared<Tables>(std::move(doc), start, end);
}

automation::DispatchPtr MakeFields(std::shared_ptr<Document> doc, int start, int end) {
  // FieldsIn chooses which fields the range holds, and Fields receives their indices.
  auto fields = doc->story().FieldsIn(start, end);
  return std::make_shared<Fields>(std::move(doc), std::move(fields));
}

automation::DispatchPtr MakeHyperlinks(std::shared_ptr<Document> doc, int start, int end) {
  // Only the story is passed here, so the collection does not keep the document alive.
  return std::make_shared<Hyperlinks>(doc->story(), start, end);
}

automation::DispatchPtr MakeBookmarks(std::shared_ptr<Document> doc) {
  return std::make_shared<Bookmarks>(std::move(doc));
}

automation::DispatchPtr MakeTablesOfContents(std::shared_ptr<Document> doc) {
  return std::make_shared<TablesOfContents>(std::move(doc));
}

}  // namespace docserver
