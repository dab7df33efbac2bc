// What the page-count reader asks of an opened document, and the two kinds of failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "automation/errors.h"
#include "docserver/calls.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"

namespace docserver::test {
namespace {

using namespace testsupport::docx;

TEST(DocserverDocument, AnswersThePageCountReader) {
  testsupport::TempFolder folder;
  // The explicit break and the saved count of two agree, so this document does not need a layout
  // to report its pages (see the UsesLayout cases in the layout tests).
  Builder()
      .Body(P("a") + Para(PageBreak()) + P("b"))
      .Pages(2)
      .Modified("2023-07-14T10:20:30Z")
      .Save(folder / L"plain.docx");
  // These two files are expected to read back protection 3 (readOnly) and 1 (comments), while the
  // unprotected file reads -1.
  Builder().Body(P("a")).Protection("readOnly").Save(folder / L"protected.docx");
  Builder().Body(P("a")).Protection("comments").Save(folder / L"comments.docx");

  // The save time is compared as an exact date value, so the process time zone is pinned to UTC
  // first; tzset makes the C library take up the new TZ.
  setenv("TZ", "UTC", 1);
  tzset();
  auto app = CreateApplication();
  Call(app, Member::ApplicationSetVisible, {Variant::Bool(false)});
  auto doc = Open(app, folder / L"plain.docx");
  // The view type is set through the application's active window and then through the document's
  // own window, and the page count is read after both.
  Call(Obj(Obj(app, Member::ApplicationActiveWindow), Member::WindowView), Member::ViewSetType,
       {Variant::I4(word::kPrintLayoutView)});
  Call(Obj(Obj(doc, Member::DocumentWindow), Member::WindowView), Member::ViewSetType,
       {Variant::I4(word::kCountingView)});
  EXPECT_EQ(PageCount(doc), 2);
  // 12 is the format number expected for a .docx here; the same number is passed to SaveAs for
  // .docx copies in the other tests.
  EXPECT_EQ(Int(doc, Member::DocumentFileFormat), 12);
  EXPECT_EQ(Int(doc, Member::DocumentProtection), -1);
  auto property = Obj(Obj(doc, Member::DocumentProperties), Member::PropertiesItem,
                      {Variant::I4(word::kPropertyLastSaveTime)});
  Variant saved = Call(property, Member::PropertyValue);
  // A Date variant holds days since 1899-12-30, with the time of day as a fraction of a day.
  ASSERT_EQ(saved.type, automation::VarType::Date);
  // 2023-07-14 is day 45121 after 1899-12-30.
  EXPECT_NEAR(saved.real, 45121 + (10 * 3600 + 20 * 60 + 30) / 86400.0, 1e-6);
  // Index 99 names no document property, and the server throws rather than returning an empty
  // value.
  EXPECT_THROW(
      Call(Obj(doc, Member::DocumentProperties), Member::PropertiesItem, {Variant::I4(99)}),
      automation::ServerException);
  // The first two arguments go by reference and the third is omitted. After this the document no
  // longer counts as open, and the count of two below relies on that.
  Call(doc, Member::DocumentClose, {Variant::I4(0).ByRef(), Variant::I4(1).ByRef(), Omitted()});

  EXPECT_EQ(Int(Open(app, folder / L"protected.docx"), Member::DocumentProtection), 3);
  EXPECT_EQ(Int(Open(app, folder / L"comments.docx"), Member::DocumentProtection), 1);
  // Only the two protected documents are still open, because plain.docx was closed above.
  EXPECT_EQ(Int(Obj(app, Member::ApplicationDocuments), Member::DocumentsCount), 2);
  // Quitting closes every open document, so the collection reads empty even though the application
  // object is still held.
  Call(app, Member::ApplicationQuit, {Variant::I2(0).ByRef(), Omitted(), Omitted()});
  EXPECT_EQ(Int(Obj(app, Member::ApplicationDocuments), Member::DocumentsCount), 0);
}

// A save time out of its ranges is damage: no time, rather than an overflow or a made-up date.
TEST(DocserverDocument, ADamagedSaveTimeGivesNone) {
  testsupport::TempFolder folder;
  auto app = CreateApplication();
  // Each string breaks one range: an hour too large for an int, month 13, day 0, minute 99, and a
  // year at the smallest 32-bit int.
  const char* damaged[] = {"2024-03-05T999999999:09:10Z", "2024-13-05T10:00:00Z",
                           "2024-03-00T10:00:00Z", "2024-03-05T10:99:00Z",
                           "-2147483648-01-01T00:00:00Z"};
  int n = 0;
  for (const char* modified : damaged) {
    // Each damaged time gets its own file, named 1.docx, 2.docx and so on.
    std::wstring path = folder / (std::to_wstring(++n) + L".docx");
    Builder().Body(P("a")).Modified(modified).Save(path);
    auto property = Obj(Obj(Open(app, path), Member::DocumentProperties), Member::PropertiesItem,
                        {Variant::I4(word::kPropertyLastSaveTime)});
    // Streaming the string into the failure message names the case that failed.
    EXPECT_EQ(Call(property, Member::PropertyValue).type, automation::VarType::Empty) << modified;
  }
}

// A call the server understands but cannot satisfy throws ServerException with a description,
// while a dispid it does not know throws CallFailure with the member-not-found code.
TEST(DocserverDocument, FailuresAreServerExceptionsOrMissingMembers) {
  testsupport::TempFolder folder;
  Builder().Body(Heading(1, "Intro", "_Toc1") + P("text")).Pages(1).Save(folder / L"d.docx");
  auto app = CreateApplication();
  auto doc = Open(app, folder / L"d.docx");
  try {
    Call(Obj(doc, Member::DocumentBookmarks), Member::BookmarksItem,
         {Variant::String(L"_Toc404").ByRef()});
    ADD_FAILURE() << "missing bookmark found";
  } catch (const automation::ServerException& e) {
    // The description has to name the bookmark that was asked for.
    EXPECT_NE(e.Description().find(L"_Toc404"), std::wstring::npos);
  }
  // The lower-case "_toc1" finds the heading's "_Toc1", so bookmark lookup ignores case.
  auto mark = Obj(Obj(doc, Member::DocumentBookmarks), Member::BookmarksItem,
                  {Variant::String(L"_toc1").ByRef()});
  EXPECT_EQ(Text(Obj(mark, Member::BookmarkRange)), L"Intro");
  try {
    constexpr std::int32_t kNoMember = 9999;
    // Invoke is called on the object directly, with a dispid that no member has.
    doc->Invoke(kNoMember, InvokeKind::Method, {});
    ADD_FAILURE() << "unknown member answered";
  } catch (const automation::CallFailure& e) {
    EXPECT_EQ(e.Code(), automation::codes::kMemberNotFound);
  }
  // Read-only: never saved over its source.
  EXPECT_THROW(SaveAs(doc, folder / L"d.docx", 12), automation::ServerException);
  // A target inside a folder that does not exist fails with a description too.
  EXPECT_THROW(SaveAs(doc, folder / L"no such folder/x.docx", 12), automation::ServerException);
  // A fresh name succeeds, and the copy keeps the source's single page.
  SaveAs(doc, folder / L"copy.docx", 12);
  EXPECT_EQ(PageCount(Open(app, folder / L"copy.docx")), 1);
}

}  // namespace
}  // namespace docserver::test

namespace docserver::test {
namespace {

// The server keeps the parse of the source it opened last; a source changed since is read anew,
// and edits of one opening never reach the next.
TEST(DocserverDocument, ReopenedSourcesAreReadAsTheyAreNow) {
  testsupport::TempFolder folder;
  testsupport::docx::Builder().Body(testsupport::docx::P("first")).Save(folder / L"d.docx");
  auto app = CreateApplication();
  // Stretches a range over the whole story and reads it; the text ends with the paragraph mark
  // "\r".
  auto whole = [&](const DispatchPtr& doc) {
    auto r = Obj(doc, Member::DocumentContent);
    Call(r, Member::RangeWholeStory);
    return Text(r);
  };
  auto doc = Open(app, folder / L"d.docx", false);
  EXPECT_EQ(whole(doc), L"first\r");
  auto sel = Obj(app, Member::ApplicationSelection);
  // Selects characters 0 to 3, "fir", so deleting them leaves "st".
  Call(sel, Member::SelectionSetRange, {Variant::I4(0), Variant::I4(3)});
  Call(sel, Member::SelectionDelete, {Variant::I4(1).ByRef(), Variant::I4(1).ByRef()});
  EXPECT_EQ(whole(doc), L"st\r");
  // A second opening of the unchanged file reads the source, not the edited text of the first
  // opening.
  EXPECT_EQ(whole(Open(app, folder / L"d.docx")), L"first\r");
  // Rewriting the file changes the source since its last parse, so the next opening sees the new
  // text.
  testsupport::docx::Builder().Body(testsupport::docx::P("again")).Save(folder / L"d.docx");
  EXPECT_EQ(whole(Open(app, folder / L"d.docx")), L"again\r");
}

}  // namespace
}  // namespace docserver::test
