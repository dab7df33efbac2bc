#pragma once
// Word's object model as this program knows it, written once as data: each member with the
// object it belongs to, its DISPID, how it is invoked, its parameters and its result. The engine
// checks every call it makes against its row; the built-in document server finds the member a
// call means here and answers by name. Both stand on this table; it knows neither of them.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "automation/dispatch.h"

namespace automation::word {

// Which of Word's objects a member belongs to (and an object handle holds).
enum class ObjectKind : std::uint8_t {
  None,  // a handle made without a kind (default-constructed)
  Application,
  Documents,
  Document,
  Window,
  View,
  DocumentProperties,
  DocumentProperty,
  Selection,
  Range,
  Paragraphs,
  Paragraph,
  Sentences,
  Tables,
  Table,
  Fields,
  Field,
  Hyperlinks,
  Hyperlink,
  TablesOfContents,
  TableOfContents,
  Bookmarks,
  Bookmark,
};

std::wstring_view ObjectKindName(ObjectKind kind);

// What a call gives back, and the shapes of its parameters.
enum class ResultType : std::uint8_t { None, I4, String, Object, Value };
enum class ParamType : std::uint8_t {
  I4,        // 32-bit integer by value
  Bool,      // boolean by value
  Value,     // untyped value by value
  ValueRef,  // untyped value by reference
};

enum class Member : std::uint8_t {
  ApplicationActiveWindow,
  ApplicationSelection,
  ApplicationDocuments,
  ApplicationVisible,
  ApplicationSetVisible,
  ApplicationQuit,
  ApplicationVerifyPiece,  // the built-in server's own; Word has no such member
  DocumentsCount,
  DocumentsOpen,
  DocumentBookmarks,
  DocumentTablesOfContents,
  DocumentContent,
  DocumentWindow,
  DocumentFileFormat,
  DocumentProtection,
  DocumentFinishReading,  // member 108, called once before the chapter reader closes
  DocumentStatistics,
  DocumentSaveAs,
  DocumentProperties,
  DocumentClose,
  WindowView,
  ViewType,
  ViewSetType,
  PropertiesItem,
  PropertyValue,
  SelectionText,
  SelectionStart,
  SelectionSetStart,
  SelectionEnd,
  SelectionSetEnd,
  SelectionTables,
  SelectionSentences,
  SelectionParagraphs,
  SelectionFields,
  SelectionSetRange,
  SelectionCollapse,
  SelectionInsertBreak,
  SelectionDelete,
  SelectionGoTo,
  SelectionRange,
  SelectionInformation,
  SelectionRefresh,  // member 524, called after getting the selection and before saving
  RangeText,
  RangeStart,
  RangeSetStart,
  RangeEnd,
  RangeSetEnd,
  RangeTables,
  RangeSentences,
  RangeParagraphs,
  RangeFields,
  RangeSetRange,
  RangeCollapse,
  RangeNext,
  RangeInsertBreak,
  RangeDelete,
  RangeWholeStory,
  RangeHyperlinks,
  RangeStatistics,
  ParagraphRange,
  ParagraphOutlineLevel,
  ParagraphNext,
  ParagraphsItem,
  ParagraphsCount,
  ParagraphsFormatFlag,
  SentencesItem,
  SentencesCount,
  TablesItem,
  TablesCount,
  TableRange,
  FieldsItem,
  FieldsCount,
  FieldCode,
  FieldResult,
  HyperlinksItem,
  HyperlinksCount,
  HyperlinkTarget,
  TablesOfContentsItem,
  TablesOfContentsCount,
  TableOfContentsLowerLevel,
  TableOfContentsFlag7,
  TableOfContentsFlag8,
  TableOfContentsRange,
  BookmarksItem,
  BookmarkRange,
  Count_,
};

// Parameter types of one member, in declaration order.
struct ParamList {
  std::array<ParamType, 16> types{};
  std::uint8_t count = 0;

  constexpr ParamList() = default;
  constexpr ParamList(std::initializer_list<ParamType> list) {
    for (ParamType type : list)
      types[count++] = type;
  }
  static constexpr ParamList Repeat(ParamType type, std::uint8_t times) {
    ParamList list;
    for (std::uint8_t i = 0; i < times; ++i)
      list.types[list.count++] = type;
    return list;
  }
  std::span<const ParamType> Span() const { return {types.data(), count}; }
};

struct MemberRow {
  Member id;
  ObjectKind object;  // the kind of object the member is called on
  std::int32_t dispid;
  InvokeKind kind;
  ParamList params;
  ResultType result;
  ObjectKind resultKind;  // the object a result is (or holds, for a value); None otherwise
  std::wstring_view role;
  // False for the few members the built-in server answers, as Word does, that the engine never
  // calls; the engine refuses to call them.
  bool engineCalls = true;
};

std::span<const MemberRow> MemberTable();
const MemberRow& Row(Member id);
// The row for a call, or nullptr when the table has none.
const MemberRow* FindRow(ObjectKind object, std::int32_t dispid, InvokeKind kind);

}  // namespace automation::word
