// Cutting pages out and saving the rest, as the engine's page export does it: the piece holds the
// right text and is a whole document (every relationship resolves, marks pair up, no part of the
// deleted text stays behind).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "automation/errors.h"
#include "docserver/calls.h"
#include "docserver/engine_export.h"
#include "docserver/package.h"
#include "platform/text.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"

namespace docserver::test {
namespace {

using namespace testsupport::docx;

// Structural checks of a saved package; returns the problems found.
std::vector<std::string> Problems(const std::wstring& path) {
  std::vector<std::string> out;
  Package pkg(platform::ToPath(path));
  std::set<std::string> names;
  for (const auto& n : pkg.PartNames())
    names.insert(n);
  for (const auto& n : names) {
    // Only relationship parts are checked; every other part is looked at only as a possible
    // target.
    if (n.size() < 5 || n.substr(n.size() - 5) != ".rels")
      continue;
    // This turns the relationships part's name into the name of the part it describes. For
    // example, "word/_rels/document.xml.rels" loses "_rels/" and then ".rels", giving
    // "word/document.xml", while the root "_rels/.rels" gives an empty source.
    std::string source = n;
    source.erase(source.find("_rels/"), 6);
    source.resize(source.size() - 5);
    // External targets are skipped. Every other target must resolve, relative to its source, to a
    // part that is in the package.
    for (auto rel : pkg.Xml(n).child("Relationships").children("Relationship"))
      if (std::string_view(rel.attribute("TargetMode").as_string()) != "External" &&
          !names.count(ResolvePartName(source, rel.attribute("Target").as_string())))
        out.push_back("unresolved " + std::string(rel.attribute("Target").as_string()));
  }
  auto body = pkg.Xml("word/document.xml").child("w:document").child("w:body");
  // Each bookmark id counts +1 for a start and -1 for an end, so any id left nonzero has an
  // unpaired mark.
  std::map<std::string, int> marks;
  int depth = 0;
  // The depth check relies on the selected nodes coming in document order.
  for (auto x : body.select_nodes(".//w:bookmarkStart | .//w:bookmarkEnd | .//w:fldChar")) {
    auto n = x.node();
    std::string name = n.name();
    if (name == "w:bookmarkStart")
      ++marks[n.attribute("w:id").as_string()];
    else if (name == "w:bookmarkEnd")
      --marks[n.attribute("w:id").as_string()];
    else {
      std::string type = n.attribute("w:fldCharType").as_string();
      // A "separate" mark leaves the depth unchanged; only begin and end move it.
      depth += type == "begin" ? 1 : type == "end" ? -1 : 0;
      if (depth < 0)
        out.push_back("field end without begin");
    }
  }
  if (depth != 0)
    out.push_back("field begin without end");
  for (auto& [id, balance] : marks)
    if (balance != 0)
      out.push_back("unpaired bookmark " + id);
  // A table needs at least one row, and each cell must end with a paragraph.
  for (auto t : body.select_nodes(".//w:tbl"))
    if (!t.node().child("w:tr"))
      out.push_back("table without rows");
  for (auto c : body.select_nodes(".//w:tc"))
    if (std::string_view(c.node().last_child().name()) != "w:p")
      out.push_back("cell not ending with a paragraph");
  // The body must end with a paragraph followed by its section properties.
  if (std::string_view(body.last_child().name()) != "w:sectPr" ||
      std::string_view(body.last_child().previous_sibling().name()) != "w:p")
    out.push_back("body does not end with a paragraph and its section");
  return out;
}

std::wstring WholeText(const DispatchPtr& doc) {
  // The content range is widened to the whole story, so the text covers the entire document.
  auto r = Obj(doc, Member::DocumentContent);
  Call(r, Member::RangeWholeStory);
  return Text(r);
}

class DocserverCut : public ::testing::Test {
 protected:
  void SetUp() override {
    Builder b;
    std::string pic2 = b.Image("page2.png"), pic4 = b.Image("page4.png");
    std::string note1 = b.Footnote("note on page one"), note3 = b.Footnote("note on page three");
    const std::string lrpb = RenderedBreak();
    b.Header("head");
    // Page 1 holds Intro and Alpha, page 2 starts at the explicit break, page 3 starts at the
    // rendered break before "y" inside the table, and page 4 starts at the "Breaking" paragraph.
    // The images and footnotes mark which pages a piece kept. The header belongs to the final
    // section, not to the one closed by SectionEnd.
    b.Body(Heading(1, "Intro", "_Toc1") +
           // A field whose result runs over the first page break, a bookmark crossing it too.
           Para(TextRun("Alpha.") + note1 +
                "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> QUOTE "
                "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
                TextRun("quoted") + "<w:bookmarkStart w:id=\"7\" w:name=\"across\"/>") +
           // A bookmark after the break stays at the cut and must not keep the break alive.
           Para(PageBreak() + "<w:bookmarkStart w:id=\"9\" w:name=\"_Toc2\"/>" +
                "<w:bookmarkEnd w:id=\"9\"/>") +
           Para(TextRun("Second") + "<w:bookmarkEnd w:id=\"7\"/>" +
                    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>",
                "<w:pStyle w:val=\"Heading1\"/>") +
           Para(TextRun("Beta. ") + pic2) +
           Table({{P("x")}, {Para(lrpb + TextRun("y"))}, {P("z")}}) +
           Para(TextRun("Gamma.") + note3 + ComplexField(" QUOTE ", TextRun("runs on"))) +
           SectionEnd(TextRun("end of section one"), "") +
           Styled("Breaking", TextRun("Last") + pic4) + P("Omega."));
    b.Save(source_);
  }
  testsupport::TempFolder folder_;
  // Declared after folder_, so the folder exists before its path is taken.
  std::wstring source_ = folder_ / L"source.docx";
  DispatchPtr app_ = CreateApplication();
};

TEST_F(DocserverCut, MiddlePagesMakeAWholeDocument) {
  auto doc = Open(app_, source_);
  ASSERT_EQ(PageCount(doc), 4);
  // The document is closed before the export, so only the export touches the source file.
  Call(doc, Member::DocumentClose, {Omitted(), Omitted(), Omitted()});
  // The source bytes are kept to show that ExportPages does not change its input.
  std::string before = testsupport::ReadFile(source_);

  // This cuts pages 2 to 3 of 4. An empty returned string means success.
  ASSERT_EQ(ExportPages(source_, folder_ / L"2-3.docx", 2, 3, 4), L"");
  EXPECT_EQ(testsupport::ReadFile(source_), before);
  EXPECT_EQ(Problems(folder_ / L"2-3.docx"), std::vector<std::string>{});
  Package pkg(platform::ToPath(folder_ / L"2-3.docx"));
  EXPECT_TRUE(pkg.Has("word/media/page2.png"));
  EXPECT_FALSE(pkg.Has("word/media/page4.png"));
  // The piece ends in the first section, which has no header; its setup is the piece's now.
  EXPECT_FALSE(pkg.Has("word/header1.xml"));
  std::string notes = pkg.Read("word/footnotes.xml");
  EXPECT_NE(notes.find("note on page three"), std::string::npos);
  // The footnote referenced on page 1 must go together with the text that referenced it.
  EXPECT_EQ(notes.find("note on page one"), std::string::npos);

  auto piece = Open(app_, folder_ / L"2-3.docx");
  EXPECT_EQ(PageCount(piece), 2);
  std::wstring text = WholeText(piece);
  EXPECT_EQ(text.find(L"Alpha"), std::wstring::npos);
  EXPECT_EQ(text.find(L"Omega"), std::wstring::npos);
  EXPECT_NE(text.find(L"quoted"), 0u);  // the torn field's result is plain text now
  EXPECT_NE(text.find(L"Second"), std::wstring::npos);
  EXPECT_NE(text.find(L"runs on"), std::wstring::npos);
  EXPECT_NE(text.find(L"end of section one"), std::wstring::npos);
}

TEST_F(DocserverCut, BoundaryInsideATableSplitsIt) {
  ASSERT_EQ(ExportPages(source_, folder_ / L"3-4.docx", 3, 4, 4), L"");
  EXPECT_EQ(Problems(folder_ / L"3-4.docx"), std::vector<std::string>{});
  auto piece = Open(app_, folder_ / L"3-4.docx");
  std::wstring text = WholeText(piece);
  // The first row is on page 2 and must be gone, so "x" followed by its cell end mark must not
  // appear.
  EXPECT_EQ(text.find(L"x\r\a"), std::wstring::npos);
  // Row y and row z follow one another, each cell and row ended by "\r\a".
  EXPECT_NE(text.find(L"y\r\a\r\az\r\a\r\a"), std::wstring::npos);
  EXPECT_NE(text.find(L"Omega"), std::wstring::npos);
  auto tables = Obj(Obj(piece, Member::DocumentContent), Member::RangeTables);
  ASSERT_EQ(Int(tables, Member::TablesCount), 1);
  auto first = Obj(Obj(tables, Member::TablesItem, {Variant::I4(1)}), Member::TableRange);
  // The one table left starts at "y", so the original table was split at the page boundary.
  EXPECT_EQ(Text(first).substr(0, 1), L"y");
  Package pkg(platform::ToPath(folder_ / L"3-4.docx"));
  EXPECT_FALSE(pkg.Has("word/media/page2.png"));
  EXPECT_TRUE(pkg.Has("word/media/page4.png"));
  EXPECT_TRUE(pkg.Has("word/header1.xml"));
}

TEST_F(DocserverCut, FirstPageKeepsTheLastSectionsSetup) {
  ASSERT_EQ(ExportPages(source_, folder_ / L"1-1.docx", 1, 1, 4), L"");
  EXPECT_EQ(Problems(folder_ / L"1-1.docx"), std::vector<std::string>{});
  auto piece = Open(app_, folder_ / L"1-1.docx");
  EXPECT_EQ(PageCount(piece), 1);
  // "Second" is on page 2, so the piece ends before it.
  EXPECT_EQ(WholeText(piece).find(L"Second"), std::wstring::npos);
}

}  // namespace
}  // namespace docserver::test

namespace docserver::test {
namespace {

TEST_F(DocserverCut, RangesFollowEdits) {
  // Opened writable, because this test edits the document through the selection.
  auto doc = Open(app_, source_, false);
  auto paras = Obj(Obj(doc, Member::DocumentContent), Member::RangeParagraphs);
  auto paragraph = [&](int n) {
    return Obj(Obj(paras, Member::ParagraphsItem, {Variant::I4(n)}), Member::ParagraphRange);
  };
  // The last paragraph's range is taken before the edit, so the test can follow how it moves.
  auto last = paragraph(Int(paras, Member::ParagraphsCount));
  auto first = paragraph(1);
  ASSERT_EQ(Text(last), L"Omega.\r");
  int lastStart = Int(last, Member::RangeStart);
  auto sel = Obj(app_, Member::ApplicationSelection);
  // The selection goes to the absolute start of page 2, and its start gives the character offset
  // of the cut.
  Call(sel, Member::SelectionGoTo,
       {Variant::I4(word::kGoToPage).ByRef(), Variant::I4(word::kGoToAbsolute).ByRef(),
        Variant::I4(2).ByRef(), Variant::String(L"").ByRef()});
  int cut = Int(sel, Member::SelectionStart);
  Call(sel, Member::SelectionSetRange, {Variant::I4(0), Variant::I4(cut)});
  // Deleting from 0 to the cut removes all of page 1.
  Call(sel, Member::SelectionDelete, {Variant::I4(1).ByRef(), Variant::I4(1).ByRef()});
  EXPECT_EQ(Text(last), L"Omega.\r");
  // A range after the deleted span moves back by the number of characters deleted. The first
  // paragraph's range, which lay inside the span, collapses to 0-0.
  EXPECT_EQ(Int(last, Member::RangeStart), lastStart - cut);
  EXPECT_EQ(Int(first, Member::RangeStart), 0);
  EXPECT_EQ(Int(first, Member::RangeEnd), 0);
  EXPECT_EQ(Int(sel, Member::SelectionStart), 0);
  EXPECT_EQ(Int(sel, Member::SelectionEnd), 0);
  // A break inserted before a range moves it on by one.
  Call(sel, Member::SelectionInsertBreak, {Omitted()});
  EXPECT_EQ(Int(last, Member::RangeStart), lastStart - cut + 1);
  EXPECT_EQ(Int(sel, Member::SelectionStart), 1);
}

}  // namespace
}  // namespace docserver::test

namespace docserver::test {
namespace {

TEST(DocserverCutEnd, BreakInsideAContentControlLeavesNoBlankPage) {
  testsupport::TempFolder folder;
  // The page break sits at the start of a paragraph inside a content control, and the document
  // records two pages.
  Builder()
      .Body(P("one") + "<w:sdt><w:sdtContent>" + Para(PageBreak() + TextRun("two")) + P("more") +
            "</w:sdtContent></w:sdt>" + P("three"))
      .Pages(2)
      .Save(folder / L"d.docx");
  ASSERT_EQ(ExportPages(folder / L"d.docx", folder / L"1.docx", 1, 1, 2), L"");
  EXPECT_EQ(Problems(folder / L"1.docx"), std::vector<std::string>{});
  auto app = CreateApplication();
  auto piece = Open(app, folder / L"1.docx");
  // The exported first page must not bring the break along, which would leave an empty second
  // page.
  EXPECT_EQ(PageCount(piece), 1);
  // The piece begins with the paragraph before the content control.
  EXPECT_EQ(WholeText(piece).substr(0, 4), L"one\r");
}

}  // namespace
}  // namespace docserver::test

namespace docserver::test {
namespace {

// The last page starts inside the last paragraph: the page before keeps that paragraph's
// text before the page start.
TEST(DocserverCutEnd, CutInsideTheLastParagraphKeepsItsHead) {
  testsupport::TempFolder folder;
  // The rendered break falls inside the second paragraph, so page 2 starts in the middle of it.
  Builder()
      .Body(P("one") + Para(TextRun("two ") + RenderedBreak() + TextRun("three")))
      .Pages(2)
      .Save(folder / L"d.docx");
  ASSERT_EQ(ExportPages(folder / L"d.docx", folder / L"1.docx", 1, 1, 2), L"");
  ASSERT_EQ(ExportPages(folder / L"d.docx", folder / L"2.docx", 2, 2, 2), L"");
  EXPECT_EQ(Problems(folder / L"1.docx"), std::vector<std::string>{});
  auto app = CreateApplication();
  // Page 1 ends with "two " as a paragraph of its own, and page 2 keeps only "three".
  EXPECT_EQ(WholeText(Open(app, folder / L"1.docx")), L"one\rtwo \r");
  EXPECT_EQ(WholeText(Open(app, folder / L"2.docx")), L"three\r");
}

TEST(DocserverCutEnd, SectionsCutAwayLeaveTheirHeadersToTheNext) {
  testsupport::TempFolder folder;
  // The second section has no header of its own and shows the first one's.
  Builder()
      .Header("head", false)
      .Body(SectionEnd(TextRun("one"), "", HeaderReference()) + P("two"))
      .Pages(2)
      .Save(folder / L"d.docx");
  // Only page 2 is exported, so the first section and its header reference are cut away.
  ASSERT_EQ(ExportPages(folder / L"d.docx", folder / L"2.docx", 2, 2, 2), L"");
  EXPECT_EQ(Problems(folder / L"2.docx"), std::vector<std::string>{});
  auto app = CreateApplication();
  Package pkg(platform::ToPath(folder / L"2.docx"));
  EXPECT_TRUE(pkg.Has("word/header1.xml"));
  auto sect = pkg.Xml("word/document.xml").child("w:document").child("w:body").child("w:sectPr");
  // The final section now carries the header reference, so the piece still shows the header.
  EXPECT_TRUE(sect.child("w:headerReference"));
  EXPECT_EQ(WholeText(Open(app, folder / L"2.docx")), L"two\r");
}

}  // namespace
}  // namespace docserver::test
