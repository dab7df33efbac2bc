/*
 * Drives the Word controller against a recording fake and checks each automation call it makes.
 * RowOf maps a recorded call back to its member-table row, and ShapeFits and IsInt check each
 * argument against that row. The tests cover starting hidden and quitting, a Word that fails or
 * disappears mid-operation and is replaced, and a full run in which every call must match the
 * table. That run also checks which open, close, save and statistics arguments each caller passes.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/word_members.h"
#include "engine_fixture.h"

namespace {

using automation::InvokeKind;
using automation::Variant;
using automation::VarType;
using engine::Member;
using engine::ParamType;
using enginetest::EngineTest;

// Looks the call up by the object it went to, its dispatch id and its invoke kind; the table check
// below treats a null result as a call with no row.
const automation::word::MemberRow* RowOf(const fake::Call& call) {
  return automation::word::FindRow(call.object, call.dispid, call.kind);
}

// Integer and boolean parameters need that exact variant type passed by value, Value accepts any
// by-value variant, and ValueRef only requires a reference. A type outside these cases falls
// through to false.
bool ShapeFits(ParamType type, const Variant& arg) {
  switch (type) {
    case ParamType::I4:
      return arg.type == VarType::I4 && !arg.byRef;
    case ParamType::Bool:
      return arg.type == VarType::Bool && !arg.byRef;
    case ParamType::Value:
      return !arg.byRef;
    case ParamType::ValueRef:
      return arg.byRef;
  }
  return false;
}

// Also requires byRef, so a matching number passed by value fails; the type defaults to I4, and
// Word's two-byte flags are checked by passing I2.
bool IsInt(const Variant& v, int value, VarType type = VarType::I4) {
  return v.type == type && v.integer == value && v.byRef;
}

using Open = std::pair<Variant, Variant>;  // confirm conversions, read only

// Starting makes exactly one call, which hides Word; quitting passes an I2 zero first and omits
// the other two arguments.
TEST_F(EngineTest, StartHidesWordAndQuitEndsItWithoutSaving) {
  ASSERT_TRUE(ctrl->StartWord());
  ASSERT_EQ(state().calls.size(), 1u);
  ASSERT_EQ(state().visible, std::vector<bool>{false});
  EXPECT_EQ(state().calls[0].args[0].type, VarType::Bool);  // a boolean, not an integer

  state().calls.clear();
  EXPECT_TRUE(ctrl->QuitWord());
  EXPECT_TRUE(state().quit);
  const fake::Call& quit = state().calls.back();
  ASSERT_EQ(RowOf(quit)->id, Member::ApplicationQuit);
  EXPECT_TRUE(IsInt(quit.args[0], 0, VarType::I2));
  EXPECT_TRUE(quit.args[1].IsOmitted());
  EXPECT_TRUE(quit.args[2].IsOmitted());
  EXPECT_TRUE(messages.empty());
}

// With a user's document open, quitting neither sends ApplicationQuit nor fails, and destroying
// the controller afterwards records no call.
TEST_F(EngineTest, QuitLeavesWordRunningWhileDocumentsAreOpen) {
  Start();
  state().userDocuments = 1;
  EXPECT_TRUE(ctrl->QuitWord());
  EXPECT_FALSE(state().quit);
  for (const auto& call : state().calls)
    EXPECT_NE(RowOf(call)->id, Member::ApplicationQuit);
  state().calls.clear();
  ctrl.reset();  // letting go of Word asks it for nothing
  EXPECT_TRUE(state().calls.empty());
}

TEST_F(EngineTest, QuitReportsAnErrorWhileAskingForTheDocuments) {
  Start();
  // Failure index 2 is the call that counts the open documents, so QuitWord must report false and
  // leave Word running.
  FailAt(2, fake::Failure::Call);  // the documents' count
  EXPECT_FALSE(ctrl->QuitWord());
  EXPECT_FALSE(state().quit);
}

TEST_F(EngineTest, StartWithoutWordSaysSoOnceAndQuitIsHarmless) {
  // Registers no factory for Word's class name, so creating Word fails and the failure message
  // appears once; a later quit has nothing to release.
  automation::ScopedObjectFactory none(L"Word.Application", {});
  EXPECT_FALSE(ctrl->StartWord());
  EXPECT_EQ(messages,
            std::vector<std::wstring>{
                L"MS Word initialization failed. Ensure that you have already installed"});
  EXPECT_TRUE(ctrl->QuitWord());
  EXPECT_EQ(messages.size(), 1u);
}

// The user closes Word in the middle of an export: the export fails saying so, and the next
// operation, of any kind, is done by a new, hidden Word. Quitting a Word that is gone only lets
// go of it.
TEST_F(EngineTest, AWordThatIsGoneIsReplacedForTheNextOperation) {
  state().files[L"a.doc"] = enginetest::PagesModel();
  Start();
  // Counts the calls of one full, successful export; that count then places a failure on the
  // export's last call.
  const int calls = [&] {
    EXPECT_EQ(ctrl->ExportPageRange(L"a.doc", L"out", 2, 3, 4, 0), 1);
    return static_cast<int>(state().calls.size());
  }();
  // Word disappears once at index 5, early in the export, and once at the last call; each export
  // returns -1 with one message.
  for (int at : {5, calls - 1}) {
    SCOPED_TRACE(at);
    messages.clear();
    FailAt(at, fake::Failure::Gone);
    EXPECT_EQ(ctrl->ExportPageRange(L"a.doc", L"out", 2, 3, 4, 0), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              L"Word was closed while it worked on the document (The object invoked has "
              L"disconnected from its clients.).");
    // Clears the failure and the documents the lost Word held, so the next calls run as on a fresh
    // Word.
    state().failAt = 0;
    state().open.clear();  // what the ended Word had open
    const std::size_t started = state().visible.size();
    std::wstring time;
    EXPECT_EQ(ctrl->ReadPageCount(L"a.doc", time, &window, 0, 10), 4);
    // Exactly one more entry in visible, and it is false: the page count started a new Word and
    // hid it.
    EXPECT_EQ(state().visible, std::vector<bool>(started + 1, false));
    EXPECT_EQ(ctrl->ExportPageRange(L"a.doc", L"out", 2, 3, 4, 0), 1);
    EXPECT_EQ(state().visible.size(), started + 1);  // one new Word is enough
  }
  // Word is gone on the first call of the quit; QuitWord still succeeds, without Word quitting.
  FailAt(1, fake::Failure::Gone);
  EXPECT_TRUE(ctrl->QuitWord());
  EXPECT_FALSE(state().quit);
}

TEST_F(EngineTest, StartFailingToHideWordGivesFalseWithoutMessage) {
  // The first call, the one that hides Word, fails; StartWord then returns false silently and
  // holds no Word.
  state().failAt = 1;
  EXPECT_FALSE(ctrl->StartWord());
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(ctrl->QuitWord());  // nothing held: nothing asked
  EXPECT_EQ(state().calls.size(), 1u);
}

// Every operation, on documents that take every path: each call matches a row of the member
// table with the argument shapes it declares, every row is used, and opens and closes pass
// what each caller must.
TEST_F(EngineTest, EveryCallMatchesTheMemberTable) {
  state().files[L"pages"] = enginetest::PagesModel();
  state().files[L"links"] = enginetest::LinkedTocModel();
  state().files[L"fields"] = enginetest::FieldTocModel();
  state().files[L"table"] = enginetest::TableModel();
  state().files[L"field-in"] = enginetest::FieldModel(1);
  state().files[L"field-at"] = enginetest::FieldModel(0);

  // Each entry names the operation under test and the index of its first recorded call.
  std::vector<std::pair<std::string, std::size_t>> marks;  // caller, first call index
  auto mark = [&](std::string caller) { marks.emplace_back(caller, state().calls.size()); };
  ASSERT_TRUE(ctrl->StartWord());
  std::wstring time;
  mark("count");
  EXPECT_EQ(ctrl->ReadPageCount(L"pages", time, &window, 0, 10), 4);
  std::vector<engine::ChapterEntry> chapters;
  mark("chapters");
  EXPECT_EQ(ctrl->ReadChapters(L"links", chapters, &window), 1);
  chapters.clear();
  mark("chapters");
  EXPECT_EQ(ctrl->ReadChapters(L"fields", chapters, &window), 1);
  struct Export {
    const wchar_t* path;
    int first, last, pages, align;
  };
  // Each page-export row gives the document, first and last page, the page count and the alignment
  // value passed to ExportPageRange.
  const Export exports[] = {{L"pages", 1, 2, 4, 1},    {L"pages", 3, 4, 4, 1},
                            {L"pages", 2, 3, 4, 2},    {L"table", 1, 1, 3, 0},
                            {L"table", 2, 3, 3, 0},    {L"field-in", 2, 3, 3, 0},
                            {L"field-at", 1, 1, 3, 0}, {L"pages", 1, 1, 1, 0}};
  for (const auto& e : exports) {
    mark("page export");
    EXPECT_EQ(ctrl->ExportPageRange(e.path, L"out", e.first, e.last, e.pages, e.align), 1);
  }
  mark("chapter export");
  EXPECT_EQ(ctrl->ExportChapterRange(L"links", L"out", L"_Toc2", L"_Toc3"), 1);
  // Word has no piece check: the piece is not checked, and nothing is shown.
  mark("piece check");
  std::wstring difference;
  EXPECT_EQ(ctrl->VerifyPiece(L"out", difference), 0);
  mark("quit");
  EXPECT_TRUE(ctrl->QuitWord());
  EXPECT_TRUE(messages.empty());

  std::set<Member> used;
  for (const auto& call : state().calls) {
    const automation::word::MemberRow* row = RowOf(call);
    // A call with no table row stops the test and prints its object and dispatch id.
    ASSERT_NE(row, nullptr) << static_cast<int>(call.object) << " " << call.dispid;
    used.insert(row->id);
    auto params = row->params.Span();
    ASSERT_EQ(call.args.size(), params.size()) << static_cast<int>(row->id);
    for (std::size_t i = 0; i < params.size(); ++i)
      EXPECT_TRUE(ShapeFits(params[i], call.args[i]))
          << "row " << static_cast<int>(row->id) << " argument " << i;
  }
  // A row marked engineCalls must appear among the calls, and an unmarked row must not.
  for (const auto& row : automation::word::MemberTable())
    EXPECT_EQ(used.count(row.id), row.engineCalls ? 1u : 0u)
        << "row used or not as marked: " << static_cast<int>(row.id);

  // Opens and closes per caller.
  std::size_t next = 0;
  for (std::size_t i = 0; i < state().calls.size(); ++i) {
    while (next < marks.size() && marks[next].second <= i)
      ++next;
    const std::string& caller = marks[next - 1].first;
    const fake::Call& call = state().calls[i];
    Member id = RowOf(call)->id;
    if (id == Member::DocumentsOpen) {
      EXPECT_EQ(call.args[0].type, VarType::String) << caller;
      // Argument 1 is the confirm-conversions flag and argument 2 is read-only. The page count and
      // exports open read-only with an I2 one, page exports also pass an I2 zero for confirm, and
      // chapter reads omit both.
      const Variant& confirm = call.args[1];
      const Variant& readOnly = call.args[2];
      if (caller == "count") {
        EXPECT_TRUE(confirm.IsOmitted() && IsInt(readOnly, 1, VarType::I2)) << caller;
      } else if (caller == "chapters") {
        EXPECT_TRUE(confirm.IsOmitted() && readOnly.IsOmitted()) << caller;
      } else if (caller == "page export") {
        EXPECT_TRUE(IsInt(confirm, 0, VarType::I2) && IsInt(readOnly, 1, VarType::I2)) << caller;
      } else {
        EXPECT_TRUE(confirm.IsOmitted() && IsInt(readOnly, 1, VarType::I2)) << caller;
      }
      // DocumentsOpen has 16 arguments; every one after read-only is omitted.
      for (std::size_t a = 3; a < 16; ++a)
        EXPECT_TRUE(call.args[a].IsOmitted()) << caller << " " << a;
      // The application's active window is set to view type 3 before anything else.
      ASSERT_LT(i + 3, state().calls.size());
      EXPECT_EQ(RowOf(state().calls[i + 1])->id, Member::ApplicationActiveWindow);
      EXPECT_EQ(RowOf(state().calls[i + 3])->id, Member::ViewSetType);
      EXPECT_EQ(state().calls[i + 3].args[0].integer, 3);
    }
    if (id == Member::DocumentClose) {
      // Reading callers close with I4 zero then I4 one, both by reference, and omit the third
      // argument; exporting callers omit all three, right after a SaveAs.
      if (caller == "count" || caller == "chapters") {
        EXPECT_TRUE(IsInt(call.args[0], 0) && IsInt(call.args[1], 1) && call.args[2].IsOmitted())
            << caller;
      } else {
        for (const auto& arg : call.args)
          EXPECT_TRUE(arg.IsOmitted()) << caller;
        EXPECT_EQ(RowOf(state().calls[i - 1])->id, Member::DocumentSaveAs) << caller;
      }
    }
    if (id == Member::DocumentSaveAs) {
      EXPECT_EQ(call.args[0].text, L"out");
      // Every SaveAs argument after the path and the format is omitted.
      EXPECT_TRUE(IsInt(call.args[1], 16));  // the document's own format
      for (std::size_t a = 2; a < 16; ++a)
        EXPECT_TRUE(call.args[a].IsOmitted());
    }
    if (id == Member::DocumentStatistics) {
      EXPECT_EQ(call.args[0].integer, 2);
      EXPECT_TRUE(IsInt(call.args[1], 0, VarType::I2));
    }
  }
}

}  // namespace
