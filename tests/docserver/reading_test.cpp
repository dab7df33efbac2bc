// What the chapter reader and the boundary alignment read: tables of contents, their lines,
// hyperlinks and page-reference fields, outline levels, sentences and paragraphs.
#include <gtest/gtest.h>

#include "automation/errors.h"
#include "docserver/calls.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"

namespace docserver::test {
namespace {

using namespace testsupport::docx;

// Gets the nth item of a collection, numbered from 1, with the index passed by value.
DispatchPtr Item(const DispatchPtr& collection, Member item, int n) {
  return Obj(collection, item, {Variant::I4(n)});
}

// Builds a "Contents" paragraph and a table of contents whose three entries point at bookmarks
// _Toc1 to _Toc3. Then come the headings they name: "Intro" at level 1, "Part two" in the Chapter
// style and "Detail" at level 3. It ends with a paragraph of three sentences, a page break and a
// body paragraph bookmarked "plain". The flags choose hyperlinked entries and a content-control
// wrapper for the table.
std::string Body(bool hyperlinked, bool inContentControl) {
  return P("Contents") +
         Toc({{"Intro", "_Toc1", "1"}, {"Part two", "_Toc2", "2"}, {"Detail", "_Toc3", "2"}},
             hyperlinked, inContentControl) +
         Heading(1, "Intro", "_Toc1") + P("First sentence. Second one? Third!") +
         Para(PageBreak()) + Styled("Chapter", Bookmark("_Toc2", TextRun("Part two"))) +
         Heading(3, "Detail", "_Toc3") + Para(Bookmark("plain", TextRun("Body text")));
}

// Runs once with the table bare and once inside a content control; both must read the same.
TEST(DocserverReading, TableOfContentsWithHyperlinks) {
  testsupport::TempFolder folder;
  for (bool inContentControl : {false, true}) {
    Builder().Body(Body(true, inContentControl)).Save(folder / L"toc.docx");
    auto app = CreateApplication();
    auto doc = Open(app, folder / L"toc.docx");
    auto tocs = Obj(doc, Member::DocumentTablesOfContents);
    ASSERT_EQ(Int(tocs, Member::TablesOfContentsCount), 1);
    auto toc = Item(tocs, Member::TablesOfContentsItem, 1);
    Call(toc, Member::TableOfContentsLowerLevel, {Variant::I4(9)});
    Call(toc, Member::TableOfContentsFlag8, {Variant::Bool(true)});
    Call(toc, Member::TableOfContentsFlag7, {Variant::Bool(true)});
    auto paras = Obj(Obj(toc, Member::TableOfContentsRange), Member::RangeParagraphs);
    ASSERT_EQ(Int(paras, Member::ParagraphsCount), 3);
    auto para = Item(paras, Member::ParagraphsItem, 1);
    std::vector<std::wstring> keys, lines;
    std::vector<int> levels;
    // Walks the lines with ParagraphNext from the first one; ASSERT_TRUE stops the test if the
    // chain ends before three lines.
    for (int i = 0; i < 3; ++i, para = Obj(para, Member::ParagraphNext, {Variant::I4(1).ByRef()})) {
      ASSERT_TRUE(para);
      auto range = Obj(para, Member::ParagraphRange);
      auto links = Obj(range, Member::RangeHyperlinks);
      // A line without a hyperlink adds nothing to keys, lines or levels, so the expected vectors
      // would come out short.
      if (Int(links, Member::HyperlinksCount) == 0)
        continue;
      auto link = Obj(links, Member::HyperlinksItem, {Variant::I4(1).ByRef()});
      // The link's target is a bookmark name, which leads to the heading paragraph and its outline
      // level.
      std::wstring key = Call(link, Member::HyperlinkTarget).text;
      auto bookmark = Obj(Obj(doc, Member::DocumentBookmarks), Member::BookmarksItem,
                          {Variant::String(key).ByRef()});
      auto heading = Item(Obj(Obj(bookmark, Member::BookmarkRange), Member::RangeParagraphs),
                          Member::ParagraphsItem, 1);
      keys.push_back(key);
      lines.push_back(Text(range));
      levels.push_back(Int(heading, Member::ParagraphOutlineLevel));
    }
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"_Toc1", L"_Toc2", L"_Toc3"}));
    // Each line's text is the entry, a tab, its page number and the paragraph mark.
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Intro\t1\r", L"Part two\t2\r", L"Detail\t2\r"}));
    // "Chapter" has no level of its own and takes Heading1's.
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 3}));
    auto plain = Obj(Obj(doc, Member::DocumentBookmarks), Member::BookmarksItem,
                     {Variant::String(L"plain").ByRef()});
    auto body = Item(Obj(Obj(plain, Member::BookmarkRange), Member::RangeParagraphs),
                     Member::ParagraphsItem, 1);
    // A paragraph without a heading style reads at the body-text level.
    EXPECT_EQ(Int(body, Member::ParagraphOutlineLevel), word::kBodyTextLevel);
    Call(doc, Member::DocumentFinishReading);
  }
}

// Without hyperlinks the entries carry no links, so the reader has only the fields to go on.
TEST(DocserverReading, FieldsOfTheFirstTableOfContentsLine) {
  testsupport::TempFolder folder;
  Builder().Body(Body(false, false)).Save(folder / L"toc.docx");
  auto app = CreateApplication();
  auto doc = Open(app, folder / L"toc.docx");
  auto toc = Item(Obj(doc, Member::DocumentTablesOfContents), Member::TablesOfContentsItem, 1);
  auto first = Item(Obj(Obj(toc, Member::TableOfContentsRange), Member::RangeParagraphs),
                    Member::ParagraphsItem, 1);
  auto firstRange = Obj(first, Member::ParagraphRange);
  EXPECT_EQ(Int(Obj(firstRange, Member::RangeHyperlinks), Member::HyperlinksCount), 0);
  // The TOC field starts in the first line, so every field nested in it belongs to that line.
  auto fields = Obj(firstRange, Member::RangeFields);
  // There are four fields: the TOC field itself and one PAGEREF for each entry.
  ASSERT_EQ(Int(fields, Member::FieldsCount), 4);
  std::vector<std::wstring> codes, results;
  for (int j = 1; j <= 4; ++j) {
    auto field = Item(fields, Member::FieldsItem, j);
    codes.push_back(Text(Obj(field, Member::FieldCode)));
    auto result = Obj(field, Member::FieldResult);
    // The result range is passed on only when it has a first paragraph; otherwise nullptr is read
    // instead.
    results.push_back(Text(
        Item(Obj(result, Member::RangeParagraphs), Member::ParagraphsItem, 1) ? result : nullptr));
  }
  EXPECT_EQ(codes[0], L" TOC \\o \"1-3\" \\h \\z \\u ");
  EXPECT_EQ(codes[1], L" PAGEREF _Toc1 \\h ");
  EXPECT_EQ(codes[3], L" PAGEREF _Toc3 \\h ");
  // The third field is the PAGEREF to _Toc2, and its result is that heading's page number.
  EXPECT_EQ(results[2], L"2");
  // Widening the third field's result to its paragraph gives the whole "Part two" line.
  auto line = Obj(Item(Obj(Obj(Item(fields, Member::FieldsItem, 3), Member::FieldResult),
                           Member::RangeParagraphs),
                       Member::ParagraphsItem, 1),
                  Member::ParagraphRange);
  EXPECT_EQ(Text(line), L"Part two\t2\r");
}

TEST(DocserverReading, SentencesAndNextUnits) {
  testsupport::TempFolder folder;
  Builder().Body(Body(true, false)).Pages(2).Save(folder / L"toc.docx");
  auto app = CreateApplication();
  auto doc = Open(app, folder / L"toc.docx");
  auto para = Obj(doc, Member::DocumentContent);
  auto bookmark = Obj(Obj(doc, Member::DocumentBookmarks), Member::BookmarksItem,
                      {Variant::String(L"_Toc1").ByRef()});
  auto heading = Obj(bookmark, Member::BookmarkRange);
  // Moves one unit on from a range; the checks below expect nullptr when no unit follows.
  auto next = [](const DispatchPtr& range, int unit) {
    return Obj(range, Member::RangeNext, {Variant::I4(unit).ByRef(), Variant::I4(1).ByRef()});
  };
  // The paragraph after the "Intro" heading is the one with three sentences.
  auto body = next(heading, word::kUnitParagraph);
  ASSERT_TRUE(body);
  EXPECT_EQ(Text(body), L"First sentence. Second one? Third!\r");
  auto sentences = Obj(body, Member::RangeSentences);
  // Sentences split after ".", "?" and "!"; each keeps its trailing space, and the last one keeps
  // the paragraph mark.
  ASSERT_EQ(Int(sentences, Member::SentencesCount), 3);
  auto s2 = Item(sentences, Member::SentencesItem, 2);
  EXPECT_EQ(Text(s2), L"Second one? ");
  auto s3 = next(s2, word::kUnitSentence);
  EXPECT_EQ(Text(s3), L"Third!\r");
  // One character of a sentence: the sentences of the range are the whole sentence.
  int start = Int(s2, Member::RangeStart);
  // The range from start + 3 to start + 4 is the "o" of "Second".
  Call(para, Member::RangeSetRange, {Variant::I4(start + 3), Variant::I4(start + 4)});
  EXPECT_EQ(Text(Item(Obj(para, Member::RangeSentences), Member::SentencesItem, 1)),
            L"Second one? ");
  // The second sentence lies wholly on page 1.
  EXPECT_EQ(Int(s2, Member::RangeStatistics, {Variant::I4(word::kStatisticPages)}), 1);
  // The last paragraph has no next one.
  auto end = Obj(doc, Member::DocumentContent);
  Call(end, Member::RangeWholeStory);
  // Moving the start to one before the end leaves only the final paragraph mark.
  Call(end, Member::RangeSetStart, {Variant::I4(Int(end, Member::RangeEnd) - 1)});
  EXPECT_EQ(next(end, word::kUnitParagraph), nullptr);
  EXPECT_EQ(next(end, word::kUnitSentence), nullptr);
}

TEST(DocserverReading, HyperlinkTargetsFromElementsAndFields) {
  testsupport::TempFolder folder;
  Builder()
      .Body(Para(Hyperlink("_Toc7", TextRun("element")) + TextRun(" and ") +
                 ComplexField(" HYPERLINK \\l \"_Toc9\" \\o \"tip\" ", TextRun("field")) +
                 ComplexField(" HYPERLINK \"http://example.invalid/\" ", TextRun("outside"))))
      .Save(folder / L"links.docx");
  auto app = CreateApplication();
  auto doc = Open(app, folder / L"links.docx");
  auto story = Obj(doc, Member::DocumentContent);
  Call(story, Member::RangeWholeStory);
  auto links = Obj(story, Member::RangeHyperlinks);
  // The w:hyperlink element and both HYPERLINK fields are counted.
  ASSERT_EQ(Int(links, Member::HyperlinksCount), 3);
  std::vector<std::wstring> targets;
  for (int i = 1; i <= 3; ++i) {
    auto link = Obj(links, Member::HyperlinksItem, {Variant::I4(i).ByRef()});
    targets.push_back(Call(link, Member::HyperlinkTarget).text);
  }
  // The targets are the in-document anchors, taken from the element's anchor and the field's \l
  // switch; the link to an outside address gives an empty target.
  EXPECT_EQ(targets, (std::vector<std::wstring>{L"_Toc7", L"_Toc9", L""}));
  // Only the field results reach the text, not their codes.
  EXPECT_EQ(Text(story), L"element and fieldoutside\r");
}

}  // namespace
}  // namespace docserver::test
