// Pages from LibreOffice's layout: which documents need it, how its paragraph numbers and
// offsets land on the story, and what happens when LibreOffice is missing.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "automation/errors.h"
#include "docserver/calls.h"
#include "docserver/document.h"
#include "docserver/engine_export.h"
#include "docserver/libreoffice/markers.h"
#include "docserver/page_merge.h"
#include "platform/text.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"

namespace docserver::test {
namespace {

using namespace testsupport::docx;

// Behaves as if LibreOffice were not installed while it lives.
struct NoOffice {
  // This is a process-wide switch; the destructor turns it back so that later tests see
  // LibreOffice again.
  NoOffice() { OfficeHost::SetDisabledForTesting(true); }
  ~NoOffice() { OfficeHost::SetDisabledForTesting(false); }
};

// Wraps a body in w:document with a closing sectPr. Lookups below go by prefixed names such as
// "w:body", so they work on these prefixes.
std::string Wrapped(const std::string& body) {
  return "<w:document xmlns:w=\"w\" xmlns:mc=\"mc\" xmlns:v=\"v\"><w:body>" + body +
         "<w:sectPr/></w:body></w:document>";
}

// Each expected pair is a page start and its index in Word's list, or -1 for a start that only the
// layout had. Where the layout has no more pages than Word, Word's starts stand alone, as in the
// first and third cases.
TEST(DocserverLayout, TheLayoutOnlyFillsInThePagesWordLeftOut) {
  const struct {
    const char* what;
    std::vector<int> word, layout;
    std::vector<std::pair<int, int>> merged;  // position, index among Word's starts or -1
  } cases[] = {
      {"a layout a little ahead adds nothing", {0, 100}, {0, 90}, {{0, 0}, {100, 1}}},
      {"a page Word left out", {0, 100}, {0, 100, 200}, {{0, 0}, {100, 1}, {200, -1}}},
      {"Word's start where the layout has none",
       {0, 50, 100},
       {0, 100},
       {{0, 0}, {50, 1}, {100, 2}}},
      {"two pages left out, the layout a little off",
       {0},
       {0, 95, 205},
       {{0, 0}, {95, -1}, {205, -1}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int, int>> got;
    // Only the position and the Word index of each merged start are compared.
    for (const auto& m : MergePageStarts(c.word, c.layout, 300))
      got.emplace_back(m.pos, m.word);
    EXPECT_EQ(got, c.merged) << c.what;
  }
}

TEST(DocserverLayout, ParagraphsAreNumberedAsTheLayoutNumbersThem) {
  // A text box inside a run, so the box's paragraph sits within the outer paragraph; it takes only
  // the one index, 8.
  const std::string textBox =
      "<w:p><w:r><w:t>before</w:t></w:r><w:r><w:pict><v:shape><v:textbox><w:txbxContent>" +
      P("box") + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r><w:r><w:t>after</w:t>" +
      "</w:r></w:p>";
  // Only the Choice branch is counted: paragraph 9 must read "choice".
  const std::string alternate = "<mc:AlternateContent><mc:Choice Requires=\"wps\">" + P("choice") +
                                "</mc:Choice><mc:Fallback>" + P("fallback") +
                                "</mc:Fallback></mc:AlternateContent>";
  using Rows = std::vector<std::vector<std::string>>;
  const std::string nested = testsupport::docx::Table(Rows{{P("n1"), P("n2")}});
  // The trailing numbers are the layout's paragraph indexes. A cell holding a nested table counts
  // the nested paragraphs before its own: c1 is 1, n1 is 2, n2 is 3, and "c2 after nested" is 4.
  const std::string body =
      P("p0") +  // 0
      testsupport::docx::Table(
          Rows{{P("c1"), nested + P("c2 after nested")},                            // 1 2 3 4
               {"<w:sdt><w:sdtContent>" + P("c3") + "</w:sdtContent></w:sdt>"}}) +  // 5
      "<w:sdt><w:sdtContent>" +
      P("s1") + P("s2") + "</w:sdtContent></w:sdt>" +                                        // 6 7
      textBox +                                                                              // 8
      alternate +                                                                            // 9
      Para(ComplexField(" PAGE ", TextRun("7")) + TextRun("xyz") + Tab() + TextRun("end"));  // 10
  const std::string xmlText = Wrapped(body);
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(xmlText.c_str()));
  auto bodyNode = xml.child("w:document").child("w:body");
  Styles styles;
  Story story;
  // The story is the flat text that the mapped starts index into.
  story.Build(bodyNode, styles);

  auto paragraphs = libreoffice::BodyParagraphs(bodyNode);
  // The paragraph list walked from the parsed tree must match the count taken from the raw XML
  // text.
  ASSERT_EQ(static_cast<int>(paragraphs.size()), libreoffice::CountBodyParagraphs(xmlText));
  ASSERT_EQ(paragraphs.size(), 11u);
  EXPECT_STREQ(paragraphs[4].child("w:r").child("w:t").text().get(), "c2 after nested");
  EXPECT_STREQ(paragraphs[5].child("w:r").child("w:t").text().get(), "c3");
  EXPECT_STREQ(paragraphs[9].child("w:r").child("w:t").text().get(), "choice");

  // Page 4 is a blank page the layout inserted: it starts where page 5 does.
  libreoffice::PageLayout layout{6, {{1, 0, 0}, {2, 4, 3}, {3, 7, 0}, {5, 10, 2}, {6, 9, 0}}};
  // Each layout entry is a page, a paragraph index and an offset. Page 2 is paragraph 4 at offset
  // 3: "c2 after nested" without "c2 " leaves "after". Page 5 is paragraph 10 at offset 2, which
  // in "7xyz" leaves "yz".
  auto starts = MapPageStarts(story, paragraphs, layout);
  ASSERT_EQ(starts.size(), 6u);
  EXPECT_EQ(starts[0], 0);
  EXPECT_EQ(story.Text(starts[1], starts[1] + 5), L"after");
  EXPECT_EQ(story.Text(starts[2], starts[2] + 2), L"s2");
  // Page 4 has no entry of its own, so it takes page 5's start.
  EXPECT_EQ(starts[3], starts[4]);
  // The field's code is not counted, its result is.
  EXPECT_EQ(story.Text(starts[4], starts[4] + 2), L"yz");
  // A paragraph the story does not walk stands for the next one; starts never go back.
  EXPECT_GE(starts[5], starts[4]);
}

// LibreOffice counts a note reference as its number's characters: footnote 10 counts two.
TEST(DocserverLayout, NoteReferencesCountAsTheirNumbers) {
  // Ten letters, each followed by a footnote reference, for footnotes 1 to 10.
  std::string runs;
  for (int n = 1; n <= 10; ++n)
    runs += TextRun("w") + "<w:r><w:footnoteReference w:id=\"" + std::to_string(n) + "\"/></w:r>";
  runs += "<w:r><w:endnoteReference w:id=\"1\"/></w:r>" + TextRun(" tail");
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(Wrapped(P("first") + Para(runs)).c_str()));
  auto bodyNode = xml.child("w:document").child("w:body");
  Styles styles;
  Story story;
  story.Build(bodyNode, styles);
  // Ten letters, 1..9 and 10 (eleven characters), the endnote's "i", the space.
  libreoffice::PageLayout layout{2, {{1, 0, 0}, {2, 1, 10 + 11 + 1 + 1}}};
  // The layout's offset of 23 has to land exactly on "tail", so every reference must be counted at
  // its number's width, with two characters for footnote 10.
  auto starts = MapPageStarts(story, libreoffice::BodyParagraphs(bodyNode), layout);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(story.Text(starts[1], starts[1] + 4), L"tail");
}

// Word's rendered breaks are used when the saved count agrees with them or no count is saved. For
// example, two rendered breaks give 3 pages, so a saved 3 or 0 needs no layout, but a saved 5
// does. A document with explicit breaks only, or with no breaks, needs a layout unless its saved
// count matches.
TEST(DocserverLayout, WordsRecordIsUsedWhenItsCountAgrees) {
  testsupport::TempFolder folder;
  const std::string lrpb = RenderedBreak();
  const std::string recorded = P("a") + Para(lrpb + TextRun("b")) + Para(lrpb + TextRun("c"));
  const std::string explicitOnly = P("a") + Para(PageBreak()) + P("b");
  struct Case {
    const char* name;
    std::string body;
    int saved;  // 0: no count saved
    bool layout;
  } cases[] = {
      {"recorded, count agrees", recorded, 3, false},
      {"recorded, count disagrees", recorded, 5, true},
      {"recorded, no count", recorded, 0, false},
      {"explicit, count agrees", explicitOnly, 2, false},
      {"explicit, no count", explicitOnly, 0, true},
      {"no breaks, no count", P("a"), 0, true},
      {"no breaks, one page", P("a"), 1, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::wstring path = folder / (std::to_wstring(n++) + L".docx");
    Builder().Body(c.body).Pages(c.saved).Save(path);
    EXPECT_EQ(Document(platform::ToPath(path), true).UsesLayout(), c.layout) << c.name;
  }
}

TEST(DocserverLayout, WithoutLibreOfficeOnlyWhatNeedsItFails) {
  // Lives for the whole test, so every call below sees LibreOffice as missing.
  NoOffice off;
  testsupport::TempFolder folder;
  const std::string lrpb = RenderedBreak();
  Builder()
      .Body(P("one") + Para(lrpb + TextRun("two")) + Para(lrpb + TextRun("three")))
      .Pages(3)
      .Save(folder / L"word.docx");
  Builder().Body(P("one") + P("two")).Save(folder / L"other.docx");
  testsupport::WriteFile(folder / L"old.rtf", "{\\rtf1\\ansi Text.\\par}");
  auto app = CreateApplication();

  // Word's record: pages, cuts and saves as .docx all work.
  auto word = Open(app, folder / L"word.docx");
  EXPECT_EQ(PageCount(word), 3);
  // ExportPages returns empty on success, else the shown message. Cutting pages 1 to 2 of the
  // three works from Word's record alone.
  ASSERT_EQ(ExportPages(folder / L"word.docx", folder / L"piece.docx", 1, 2, 3), L"");
  EXPECT_EQ(PageCount(Open(app, folder / L"piece.docx")), 2);

  // Runs a call that must throw a ServerException naming the missing LibreOffice; if the call
  // returns instead, the test fails.
  auto expectMissing = [](auto&& call) {
    try {
      call();
      ADD_FAILURE() << "no failure";
    } catch (const automation::ServerException& e) {
      EXPECT_NE(e.Description().find(L"LibreOffice is not installed"), std::wstring::npos)
          << platform::ToUtf8(e.Description());
    }
  };
  // A document Word never laid out opens and reads; only its pages need LibreOffice.
  auto other = Open(app, folder / L"other.docx");
  auto story = Obj(other, Member::DocumentContent);
  // Paragraph marks read as "\r".
  EXPECT_EQ(Text(story), L"one\rtwo\r");
  // This document has neither rendered breaks nor a saved count, so its page count needs the
  // layout.
  expectMissing([&] { PageCount(other); });
  // A stretch touches a page whatever the layout: chapter cuts ask only that.
  EXPECT_GE(Int(story, Member::RangeStatistics, {Variant::I4(automation::word::kStatisticPages)}),
            1);
  // Opening an RTF source needs LibreOffice.
  expectMissing([&] { Open(app, folder / L"old.rtf"); });
  // Saving to .rtf with format 6 needs it as well.
  expectMissing([&] { SaveAs(word, folder / L"piece.rtf", 6); });
  // The failed save leaves no file behind.
  EXPECT_FALSE(testsupport::Exists(folder / L"piece.rtf"));
}

}  // namespace
}  // namespace docserver::test
