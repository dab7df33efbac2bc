/*
 * Holds every member of the object model as one constexpr row array, indexed by the Member
 * enumeration. Two compile-time checks guard it. The first makes each row sit at its enumerator's
 * position, with exactly Count_ rows, so Row can index directly. The second makes sure no object
 * and DISPID name two non-put rows or two put rows, so FindRow, a linear scan on object, DISPID
 * and invoke kind, finds at most one row. The rows live in static storage, so the span and
 * pointers handed out stay valid for the whole run.
 */
#include "automation/word_members.h"

namespace automation::word {

namespace {

using K = ObjectKind;
using M = Member;
using P = ParamType;
using R = ResultType;

// Short names for the invoke kinds used in the rows; a put may share its object and DISPID with a
// read, as SetVisible does with Visible at 23 and SetStart with Start at 3.
constexpr InvokeKind kGet = InvokeKind::PropertyGet;
constexpr InvokeKind kPut = InvokeKind::PropertyPut;
constexpr InvokeKind kMethod = InvokeKind::Method;
// Used only by the PropertiesItem and PropertyValue rows; KeysUnique puts it in the same class as
// kGet and kMethod, so such a row still blocks any other non-put row with its object and DISPID.
constexpr InvokeKind kMethodOrGet = InvokeKind::MethodOrGet;

// kNone has a count of zero, so its Span() is empty.
constexpr ParamList kNone{};
constexpr ParamList kRef1{P::ValueRef};
// The by-reference lists are shared by every member taking one, two or three untyped values; kRef3
// serves both ApplicationQuit and DocumentClose, which share DISPID 1105 on different objects.
constexpr ParamList kRef2{P::ValueRef, P::ValueRef};
constexpr ParamList kRef3{P::ValueRef, P::ValueRef, P::ValueRef};
// A single 32-bit integer by value, as for the position and view-type puts and the Item methods of
// Paragraphs, Sentences, Tables, Fields and TablesOfContents.
constexpr ParamList kI4{P::I4};

// Given as the last field, engineCalls, of five rows: ApplicationVisible, ViewType, SelectionText,
// SelectionSentences and RangeTables. Every other row keeps the default of true.
constexpr bool kNotCalled = false;

// The built-in server's piece check, under a number Word does not use: Word answers "member not
// found", which callers take as "not available here".
constexpr std::int32_t kVerifyPieceDispid = 0x56524B01;

// clang-format off
constexpr MemberRow kTable[] = {
  {M::ApplicationActiveWindow, K::Application, 4, kGet, kNone, R::Object, K::Window, L"the active window; view type 3 after every open"},
  {M::ApplicationSelection, K::Application, 5, kGet, kNone, R::Object, K::Selection, L"the selection"},
  {M::ApplicationDocuments, K::Application, 6, kGet, kNone, R::Object, K::Documents, L"the documents collection"},
  {M::ApplicationVisible, K::Application, 23, kGet, kNone, R::Value, K::None, L"whether the application is shown", kNotCalled},
  {M::ApplicationSetVisible, K::Application, 23, kPut, {P::Bool}, R::None, K::None, L"false right after start"},
  {M::ApplicationQuit, K::Application, 1105, kMethod, kRef3, R::None, K::None, L"(ArgFalse, omitted, omitted): quit without saving"},
  {M::ApplicationVerifyPiece, K::Application, kVerifyPieceDispid, kMethod, {P::Value}, R::String, K::None, L"(piece path): how the piece differs from what its cut kept; empty when it does not"},
  {M::DocumentsCount, K::Documents, 2, kGet, kNone, R::I4, K::None, L"number of open documents"},
  {M::DocumentsOpen, K::Documents, 19, kMethod, ParamList::Repeat(P::ValueRef, 16), R::Object, K::Document, L"(path, confirm conversions, read only, 13 x omitted)"},
  {M::DocumentBookmarks, K::Document, 4, kGet, kNone, R::Object, K::Bookmarks, L"the bookmarks"},
  {M::DocumentTablesOfContents, K::Document, 31, kGet, kNone, R::Object, K::TablesOfContents, L"the tables of contents"},
  {M::DocumentContent, K::Document, 41, kGet, kNone, R::Object, K::Range, L"a range in the main text"},
  {M::DocumentWindow, K::Document, 42, kGet, kNone, R::Object, K::Window, L"the document's window"},
  {M::DocumentFileFormat, K::Document, 59, kGet, kNone, R::I4, K::None, L"the document's own file format"},
  {M::DocumentProtection, K::Document, 60, kGet, kNone, R::I4, K::None, L"protection state, -1 not protected"},
  {M::DocumentFinishReading, K::Document, 108, kMethod, kNone, R::None, K::None, L"once, after reading chapters"},
  {M::DocumentStatistics, K::Document, 118, kMethod, {P::I4, P::ValueRef}, R::I4, K::None, L"(2, ArgFalse): the page count"},
  {M::DocumentSaveAs, K::Document, 376, kMethod, ParamList::Repeat(P::ValueRef, 16), R::None, K::None, L"(path, format, 14 x omitted)"},
  {M::DocumentProperties, K::Document, 1000, kGet, kNone, R::Object, K::DocumentProperties, L"the built-in document properties"},
  {M::DocumentClose, K::Document, 1105, kMethod, kRef3, R::None, K::None, L"close, arguments per caller"},
  {M::WindowView, K::Window, 14, kGet, kNone, R::Object, K::View, L"the window's view"},
  {M::ViewType, K::View, 0, kGet, kNone, R::I4, K::None, L"the view type", kNotCalled},
  {M::ViewSetType, K::View, 0, kPut, kI4, R::None, K::None, L"the view type: 3 after open, 7 when counting pages"},
  {M::PropertiesItem, K::DocumentProperties, 0, kMethodOrGet, {P::Value}, R::Value, K::DocumentProperty, L"(12): the time of the last save, a property object"},
  {M::PropertyValue, K::DocumentProperty, 0, kMethodOrGet, kNone, R::Value, K::None, L"the property's value"},
  {M::SelectionText, K::Selection, 0, kGet, kNone, R::String, K::None, L"the selection's text", kNotCalled},
  {M::SelectionStart, K::Selection, 3, kGet, kNone, R::I4, K::None, L"start position"},
  {M::SelectionSetStart, K::Selection, 3, kPut, kI4, R::None, K::None, L"start position"},
  {M::SelectionEnd, K::Selection, 4, kGet, kNone, R::I4, K::None, L"end position"},
  {M::SelectionSetEnd, K::Selection, 4, kPut, kI4, R::None, K::None, L"end position"},
  {M::SelectionTables, K::Selection, 50, kGet, kNone, R::Object, K::Tables, L"the tables in the selection"},
  {M::SelectionSentences, K::Selection, 52, kGet, kNone, R::Object, K::Sentences, L"the sentences of the selection", kNotCalled},
  {M::SelectionParagraphs, K::Selection, 59, kGet, kNone, R::Object, K::Paragraphs, L"the paragraphs in the selection"},
  {M::SelectionFields, K::Selection, 64, kGet, kNone, R::Object, K::Fields, L"the fields in the selection"},
  {M::SelectionSetRange, K::Selection, 100, kMethod, {P::I4, P::I4}, R::None, K::None, L"(start, end)"},
  {M::SelectionCollapse, K::Selection, 101, kMethod, kRef1, R::None, K::None, L"(omitted): collapse"},
  {M::SelectionInsertBreak, K::Selection, 122, kMethod, kRef1, R::None, K::None, L"(omitted): insert a break"},
  {M::SelectionDelete, K::Selection, 127, kMethod, kRef2, R::I4, K::None, L"(1, 1): delete the selected text"},
  {M::SelectionGoTo, K::Selection, 173, kMethod, ParamList::Repeat(P::ValueRef, 4), R::Object, K::Range, L"(1 page, 1 absolute, n, empty): to the start of page n"},
  {M::SelectionRange, K::Selection, 400, kGet, kNone, R::Object, K::Range, L"the selection's range"},
  {M::SelectionInformation, K::Selection, 401, kGet, kI4, R::Value, K::None, L"(12): true inside a table"},
  {M::SelectionRefresh, K::Selection, 524, kMethod, kNone, R::None, K::None, L"after getting the selection and before saving"},
  {M::RangeText, K::Range, 0, kGet, kNone, R::String, K::None, L"the range's text"},
  {M::RangeStart, K::Range, 3, kGet, kNone, R::I4, K::None, L"start position"},
  {M::RangeSetStart, K::Range, 3, kPut, kI4, R::None, K::None, L"start position"},
  {M::RangeEnd, K::Range, 4, kGet, kNone, R::I4, K::None, L"end position"},
  {M::RangeSetEnd, K::Range, 4, kPut, kI4, R::None, K::None, L"end position"},
  {M::RangeTables, K::Range, 50, kGet, kNone, R::Object, K::Tables, L"the tables in the range", kNotCalled},
  {M::RangeSentences, K::Range, 52, kGet, kNone, R::Object, K::Sentences, L"the sentences of the range"},
  {M::RangeParagraphs, K::Range, 59, kGet, kNone, R::Object, K::Paragraphs, L"the paragraphs of the range"},
  {M::RangeFields, K::Range, 64, kGet, kNone, R::Object, K::Fields, L"the fields of the range"},
  {M::RangeSetRange, K::Range, 100, kMethod, {P::I4, P::I4}, R::None, K::None, L"(start, end)"},
  {M::RangeCollapse, K::Range, 101, kMethod, kRef1, R::None, K::None, L"(omitted): collapse"},
  {M::RangeNext, K::Range, 105, kMethod, kRef2, R::Object, K::Range, L"(unit 3 sentence or 4 paragraph, 1): the next unit, empty at the end"},
  {M::RangeInsertBreak, K::Range, 122, kMethod, kRef1, R::None, K::None, L"(omitted): insert a break"},
  {M::RangeDelete, K::Range, 127, kMethod, kRef2, R::I4, K::None, L"(1, 1): delete the range's text"},
  {M::RangeWholeStory, K::Range, 128, kMethod, kNone, R::None, K::None, L"expand to the whole story"},
  {M::RangeHyperlinks, K::Range, 156, kGet, kNone, R::Object, K::Hyperlinks, L"the hyperlinks in the range"},
  {M::RangeStatistics, K::Range, 178, kMethod, kI4, R::I4, K::None, L"(2): pages the range touches"},
  {M::ParagraphRange, K::Paragraph, 0, kGet, kNone, R::Object, K::Range, L"the paragraph's range"},
  {M::ParagraphOutlineLevel, K::Paragraph, 202, kGet, kNone, R::I4, K::None, L"outline level 1 to 9, 10 body text"},
  {M::ParagraphNext, K::Paragraph, 324, kMethod, kRef1, R::Object, K::Paragraph, L"(1): the next paragraph"},
  {M::ParagraphsItem, K::Paragraphs, 0, kMethod, kI4, R::Object, K::Paragraph, L"(n): the n-th paragraph"},
  {M::ParagraphsCount, K::Paragraphs, 2, kGet, kNone, R::I4, K::None, L"number of paragraphs"},
  {M::ParagraphsFormatFlag, K::Paragraphs, 104, kGet, kNone, R::I4, K::None, L"a format flag, -1 when set for all"},
  {M::SentencesItem, K::Sentences, 0, kMethod, kI4, R::Object, K::Range, L"(1): the first sentence"},
  {M::SentencesCount, K::Sentences, 2, kGet, kNone, R::I4, K::None, L"number of sentences"},
  {M::TablesItem, K::Tables, 0, kMethod, kI4, R::Object, K::Table, L"(1): the first table"},
  {M::TablesCount, K::Tables, 2, kGet, kNone, R::I4, K::None, L"number of tables"},
  {M::TableRange, K::Table, 0, kGet, kNone, R::Object, K::Range, L"the table's range"},
  {M::FieldsItem, K::Fields, 0, kMethod, kI4, R::Object, K::Field, L"(n): the n-th field"},
  {M::FieldsCount, K::Fields, 1, kGet, kNone, R::I4, K::None, L"number of fields"},
  {M::FieldCode, K::Field, 0, kGet, kNone, R::Object, K::Range, L"the range of the field's code"},
  {M::FieldResult, K::Field, 4, kGet, kNone, R::Object, K::Range, L"the range of the field's result"},
  {M::HyperlinksItem, K::Hyperlinks, 0, kMethod, kRef1, R::Object, K::Hyperlink, L"(n): the n-th hyperlink"},
  {M::HyperlinksCount, K::Hyperlinks, 1, kGet, kNone, R::I4, K::None, L"number of hyperlinks"},
  {M::HyperlinkTarget, K::Hyperlink, 1101, kGet, kNone, R::String, K::None, L"the bookmark it jumps to; may be empty"},
  {M::TablesOfContentsItem, K::TablesOfContents, 0, kMethod, kI4, R::Object, K::TableOfContents, L"(n): the n-th table of contents"},
  {M::TablesOfContentsCount, K::TablesOfContents, 1, kGet, kNone, R::I4, K::None, L"number of tables of contents"},
  {M::TableOfContentsLowerLevel, K::TableOfContents, 4, kPut, kI4, R::None, K::None, L"9: headings down to level 9"},
  {M::TableOfContentsFlag7, K::TableOfContents, 7, kPut, {P::Bool}, R::None, K::None, L"true"},
  {M::TableOfContentsFlag8, K::TableOfContents, 8, kPut, {P::Bool}, R::None, K::None, L"true"},
  {M::TableOfContentsRange, K::TableOfContents, 9, kGet, kNone, R::Object, K::Range, L"the table's range"},
  {M::BookmarksItem, K::Bookmarks, 0, kMethod, kRef1, R::Object, K::Bookmark, L"(name): the bookmark; an unknown name fails"},
  {M::BookmarkRange, K::Bookmark, 1, kGet, kNone, R::Object, K::Range, L"the bookmark's range"},
};
// clang-format on

constexpr bool RowsInOrder() {
  // Compares each row's id, taken as a number, with its position: ApplicationActiveWindow must be
  // row 0 and ApplicationVerifyPiece row 6.
  for (std::size_t i = 0; i < std::size(kTable); ++i)
    if (static_cast<std::size_t>(kTable[i].id) != i)
      return false;
  // The size test catches an enumerator added before Count_ without a row of its own, which would
  // leave Row indexing outside the table.
  return std::size(kTable) == static_cast<std::size_t>(Member::Count_);
}
// Evaluated at compile time, so a reordered or missing row stops the build instead of making Row
// return another member's row.
static_assert(RowsInOrder(), "one row per Member, in the order of the enumeration");

// One row per call, and more: an object and a number name at most one member besides a put, so
// that a server taking a read however it is invoked (the built-in one) still finds exactly one.
constexpr bool KeysUnique() {
  // Every pair is compared once, j after i; the quadratic cost is paid only at compile time.
  for (std::size_t i = 0; i < std::size(kTable); ++i)
    for (std::size_t j = i + 1; j < std::size(kTable); ++j)
      if (kTable[i].object == kTable[j].object && kTable[i].dispid == kTable[j].dispid &&
          (kTable[i].kind == kPut) == (kTable[j].kind == kPut))
        return false;
  // Get, method and method-or-get count as one class here and put as the other. Visible (get) and
  // SetVisible (put), both at Application 23, pass, but a method and a get on the same object and
  // DISPID would fail.
  return true;
}
// This is stricter than FindRow's exact three-way match, so the first row FindRow returns is also
// the only one that matches.
static_assert(KeysUnique(), "a call must match exactly one row");

}  // namespace

// A fixed printable name per object kind; the strings are literals, so the returned views stay
// valid for the whole run.
std::wstring_view ObjectKindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::None:
      return L"(no kind)";
    case ObjectKind::Application:
      return L"Application";
    case ObjectKind::Documents:
      return L"Documents";
    case ObjectKind::Document:
      return L"Document";
    case ObjectKind::Window:
      return L"Window";
    case ObjectKind::View:
      return L"View";
    case ObjectKind::DocumentProperties:
      return L"DocumentProperties";
    case ObjectKind::DocumentProperty:
      return L"DocumentProperty";
    case ObjectKind::Selection:
      return L"Selection";
    case ObjectKind::Range:
      return L"Range";
    case ObjectKind::Paragraphs:
      return L"Paragraphs";
    case ObjectKind::Paragraph:
      return L"Paragraph";
    case ObjectKind::Sentences:
      return L"Sentences";
    case ObjectKind::Tables:
      return L"Tables";
    case ObjectKind::Table:
      return L"Table";
    case ObjectKind::Fields:
      return L"Fields";
    case ObjectKind::Field:
      return L"Field";
    case ObjectKind::Hyperlinks:
      return L"Hyperlinks";
    case ObjectKind::Hyperlink:
      return L"Hyperlink";
    case ObjectKind::TablesOfContents:
      return L"TablesOfContents";
    case ObjectKind::TableOfContents:
      return L"TableOfContents";
    case ObjectKind::Bookmarks:
      return L"Bookmarks";
    case ObjectKind::Bookmark:
      return L"Bookmark";
  }
  // Reached only for a value outside the enumeration, such as a uint8 of 200 cast to ObjectKind,
  // since every enumerator returns above.
  return L"(unknown)";
}

std::span<const MemberRow> MemberTable() {
  // The span covers the static array itself, with no copy, and stays valid for the whole run.
  return kTable;
}

const MemberRow& Row(Member id) {
  // No bounds check here; the id must be below Count_, and RowsInOrder guarantees that every such
  // id lands on its own row.
  return kTable[static_cast<std::size_t>(id)];
}

// Matches the invoke kind exactly, so a read asked with a kind other than its row's finds nothing
// here. Trying each non-put kind in turn yields at most one row, by KeysUnique.
const MemberRow* FindRow(ObjectKind object, std::int32_t dispid, InvokeKind kind) {
  for (const MemberRow& row : kTable)
    if (row.object == object && row.dispid == dispid && row.kind == kind)
      return &row;
  // An unknown DISPID, a wrong kind, or object kind None, which no row has, gives nullptr rather
  // than an error.
  return nullptr;
}

}  // namespace automation::word
