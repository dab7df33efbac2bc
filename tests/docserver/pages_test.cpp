// Where pages start: recorded breaks, explicit breaks, page break before, section breaks, and
// the one page that several marks of one break make.
#include <gtest/gtest.h>

#include "docserver/calls.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"

namespace docserver::test {
namespace {

using namespace testsupport::docx;

// One entry of the page table: a label shown on failure, a document body in WordprocessingML made
// with the docx helpers, and the page count that body must give.
struct PageCase {
  const char* name;
  std::string body;
  int pages;
};

// Worked traces: "recorded only" gives page 1 "a", page 2 from the mark before "b", and page 3
// from the mark inside the third paragraph before "d". "explicit then recorded" gives 2, not 3,
// because the recorded mark right after an explicit break marks the same page start. Three marks
// across one table row make one page start, so that case gives 2, and marks in two rows give 3. A
// break before on the first paragraph starts no page, since nothing comes before it.
std::vector<PageCase> Cases() {
  // The recorded-break markup is made once and spliced into many bodies, so every case uses the
  // same markup.
  const std::string lrpb = RenderedBreak();
  return {
      {"plain", P("one") + P("two"), 1},
      {"recorded only",
       P("a") + Para(lrpb + TextRun("b")) + Para(TextRun("c") + lrpb + TextRun("d")), 3},
      {"explicit only", Para(TextRun("a") + PageBreak()) + Para(PageBreak()) + P("c"), 3},
      {"explicit then recorded", Para(TextRun("a") + PageBreak()) + Para(lrpb + TextRun("b")), 2},
      {"explicit own paragraph then recorded",
       P("a") + Para(PageBreak()) + Para(lrpb + TextRun("b")), 2},
      {"break before",
       P("a") + Styled("Breaking", TextRun("b")) + Para(TextRun("c"), "<w:pageBreakBefore/>"), 3},
      {"break before with recorded", P("a") + Para(lrpb + TextRun("b"), "<w:pageBreakBefore/>"), 2},
      {"break before switched off", P("a") + Para(TextRun("b"), "<w:pageBreakBefore w:val=\"0\"/>"),
       1},
      {"first paragraph break before", Para(TextRun("a"), "<w:pageBreakBefore/>") + P("b"), 1},
      {"new page sections",
       SectionEnd(TextRun("a"), "nextPage") + SectionEnd(TextRun("b"), "") + P("c"), 3},
      // A section's type sits in the sectPr that closes it; the body's last one means a new page.
      {"continuous section",
       SectionEnd(TextRun("a"), "") + SectionEnd(TextRun("b"), "continuous") + P("c"), 2},
      {"odd page section", SectionEnd(TextRun("a"), "oddPage") + P("b"), 2},
      {"section with recorded", SectionEnd(TextRun("a"), "") + Para(lrpb + TextRun("b")), 2},
      {"recorded in every cell of a row",
       P("a") +
           Table({{Para(lrpb + TextRun("x")), Para(lrpb + TextRun("y")),
                   Para(lrpb + TextRun("z"))}}) +
           P("b"),
       2},
      {"recorded in two rows",
       P("a") +
           Table({{Para(lrpb + TextRun("x")), Para(lrpb + TextRun("y"))},
                  {Para(lrpb + TextRun("v")), Para(lrpb + TextRun("w"))}}) +
           P("b"),
       3},
      // The mark after a closing break stays on the break's page.
      {"break at the very end", Para(TextRun("a") + PageBreak()), 1},
      {"break inside a paragraph", Para(TextRun("a") + PageBreak() + TextRun("b")), 2},
      {"in a table of contents",
       Toc({{"One", "_Toc1", "1"}, {"Two", "_Toc2", "2"}}, true, true) + Para(lrpb + TextRun("x")),
       2},
  };
}

// Each case is saved under its own name, opened in one shared application, and closed before the
// next case opens.
TEST(DocserverPages, CountsEachBreakOnce) {
  testsupport::TempFolder folder;
  auto app = CreateApplication();
  for (const auto& c : Cases()) {
    // Widens the label byte by byte, which leaves the ASCII labels here unchanged.
    std::wstring path =
        folder / (std::wstring(c.name, c.name + std::char_traits<char>::length(c.name)) + L".docx");
    // The expected count also goes into the package as its saved page count.
    Builder().Body(c.body).Pages(c.pages).Save(path);
    auto doc = Open(app, path);
    EXPECT_EQ(PageCount(doc), c.pages) << c.name;
    Call(doc, Member::DocumentClose, {Variant::I4(0).ByRef(), Variant::I4(1).ByRef(), Omitted()});
  }
  // Every case was closed, so the application holds no documents at the end.
  EXPECT_EQ(Int(Obj(app, Member::ApplicationDocuments), Member::DocumentsCount), 0);
}

// The page argument is clamped: 1 or below goes to the story start, and a page past the last goes
// to the story end.
TEST(DocserverPages, GoToPageClampsToTheDocument) {
  testsupport::TempFolder folder;
  Builder()
      .Body(P("ab") + Para(TextRun("cd") + PageBreak()) + P("ef"))
      .Pages(2)
      .Save(folder / L"d.docx");
  auto app = CreateApplication();
  auto doc = Open(app, folder / L"d.docx");
  auto sel = Obj(app, Member::ApplicationSelection);
  // Returns the selection's start and end after an absolute GoTo to the given page.
  auto go = [&](int page) {
    Call(sel, Member::SelectionGoTo,
         {Variant::I4(word::kGoToPage).ByRef(), Variant::I4(word::kGoToAbsolute).ByRef(),
          Variant::I4(page).ByRef(), Variant::String(L"").ByRef()});
    return std::pair{Int(sel, Member::SelectionStart), Int(sel, Member::SelectionEnd)};
  };
  // "ab\r" 0-2, "cd\f\r" 3-6, "ef\r" 7-9: page 2 starts with the paragraph after the break.
  EXPECT_EQ(go(2), std::pair(7, 7));
  EXPECT_EQ(go(1), std::pair(0, 0));
  EXPECT_EQ(go(0), std::pair(0, 0));
  EXPECT_EQ(go(-3), std::pair(0, 0));
  // Page 3 of 2 lands at 10, just past "ef\r", which is the same end the whole-story range
  // reports.
  EXPECT_EQ(go(3), std::pair(10, 10));
  auto whole = Obj(doc, Member::DocumentContent);
  Call(whole, Member::RangeWholeStory);
  EXPECT_EQ(Int(whole, Member::RangeEnd), 10);
  // Going past the end adds no page, so the statistic still counts 2.
  EXPECT_EQ(Int(whole, Member::RangeStatistics, {Variant::I4(word::kStatisticPages)}), 2);
}

}  // namespace
}  // namespace docserver::test

namespace docserver::test {
namespace {

// Cell "x" has no mark, cell "y" breaks in the middle of its paragraph, and cell "z" breaks at its
// start. Page 2 begins at "y2", in the first cell that goes on, and not at "z", which comes later
// in reading order.
TEST(DocserverPages, PageBrokenInsideARowStartsWhereTheFirstCellGoesOn) {
  testsupport::TempFolder folder;
  const std::string lrpb = RenderedBreak();
  Builder()
      .Body(
          P("a") +
          Table({{P("x"), Para(TextRun("y1") + lrpb + TextRun("y2")), Para(lrpb + TextRun("z"))}}) +
          P("b"))
      .Save(folder / L"d.docx");
  auto app = CreateApplication();
  auto doc = Open(app, folder / L"d.docx");
  auto sel = Obj(app, Member::ApplicationSelection);
  Call(sel, Member::SelectionGoTo,
       {Variant::I4(word::kGoToPage).ByRef(), Variant::I4(word::kGoToAbsolute).ByRef(),
        Variant::I4(2).ByRef(), Variant::String(L"").ByRef()});
  // "a\r" 0-1, "x" 2 and its cell end 3, "y1" 4-5, "y2" 6-7.
  EXPECT_EQ(Int(sel, Member::SelectionStart), 6);
}

}  // namespace
}  // namespace docserver::test
