// How the server finds the member a call means: by its object and number in the member table,
// the kind of invocation telling only a property's put from its read.
#include <gtest/gtest.h>

#include "automation/errors.h"
#include "docserver/calls.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"

namespace docserver::test {
namespace {

using namespace testsupport::docx;

// Whether the object answers the call, rather than "member not found".
bool Answers(const DispatchPtr& object, std::int32_t dispid, InvokeKind kind) {
  try {
    object->Invoke(dispid, kind, std::vector<Variant>{Variant::I4(1)});
    return true;
  } catch (const automation::CallFailure& e) {
    EXPECT_EQ(e.Code(), automation::codes::kMemberNotFound);
    return false;
  }
}

std::int32_t Dispid(Member member) {
  return automation::word::Row(member).dispid;
}

TEST(DocserverMembers, TheKindOfCallOnlyTellsAPutFromARead) {
  testsupport::TempFolder folder;
  Builder()
      .Body(Toc({{"One", "_Toc1", "1"}}, true, false) + Heading(1, "One", "_Toc1") + P("Text."))
      .Save(folder / L"d.docx");
  auto app = CreateApplication();
  auto doc = Open(app, folder / L"d.docx");
  auto range = Obj(doc, Member::DocumentContent);
  auto sel = Obj(app, Member::ApplicationSelection);
  auto toc = Obj(Obj(doc, Member::DocumentTablesOfContents), Member::TablesOfContentsItem,
                 {Variant::I4(1)});
  auto view = Obj(Obj(doc, Member::DocumentWindow), Member::WindowView);
  constexpr std::int32_t kNoMember = 9999;
  constexpr InvokeKind kReads[] = {InvokeKind::Method, InvokeKind::PropertyGet,
                                   InvokeKind::MethodOrGet};
  struct Case {
    const char* what;
    DispatchPtr object;
    std::int32_t dispid;
    bool read;  // answers each kind of read
    bool put;
  };
  const Case cases[] = {
      {"a read (a put reads too)", range, Dispid(Member::RangeText), true, true},
      {"a method", range, Dispid(Member::RangeWholeStory), true, true},
      {"a put beside its read", view, Dispid(Member::ViewType), true, true},
      {"a put alone", toc, Dispid(Member::TableOfContentsLowerLevel), false, true},
      {"the selection's member on a range", range, Dispid(Member::SelectionGoTo), false, false},
      {"a range's member on the selection", sel, Dispid(Member::RangeNext), false, false},
      {"no member", doc, kNoMember, false, false},
  };
  for (const Case& c : cases) {
    for (InvokeKind kind : kReads)
      EXPECT_EQ(Answers(c.object, c.dispid, kind), c.read)
          << c.what << ", kind " << static_cast<int>(kind);
    EXPECT_EQ(Answers(c.object, c.dispid, InvokeKind::PropertyPut), c.put) << c.what << ", put";
  }
  // The put sets what the read gives.
  Call(view, Member::ViewSetType, {Variant::I4(word::kCountingView)});
  EXPECT_EQ(Int(view, Member::ViewType), word::kCountingView);
  EXPECT_EQ(Call(app, Member::ApplicationVisible).integer, 0);
}

// Word's members that the engine does not call, answered as for a range.
TEST(DocserverMembers, TheSelectionAndARangeShareTheirMembers) {
  testsupport::TempFolder folder;
  Builder().Body(P("One. Two.") + Table({{P("x")}})).Save(folder / L"d.docx");
  auto app = CreateApplication();
  auto doc = Open(app, folder / L"d.docx");
  auto sel = Obj(app, Member::ApplicationSelection);
  Call(sel, Member::SelectionSetRange, {Variant::I4(0), Variant::I4(9)});
  EXPECT_EQ(Call(sel, Member::SelectionText).text, L"One. Two.");
  EXPECT_EQ(Int(Obj(sel, Member::SelectionSentences), Member::SentencesCount), 2);
  auto story = Obj(doc, Member::DocumentContent);
  EXPECT_EQ(Int(Obj(story, Member::RangeTables), Member::TablesCount), 1);
}

}  // namespace
}  // namespace docserver::test
