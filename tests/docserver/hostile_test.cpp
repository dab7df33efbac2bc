// Damaged and hostile files: the open fails with a description, never a crash or a hang.
#include <gtest/gtest.h>
#include <zip.h>

#include "automation/errors.h"
#include "docserver/calls.h"
#include "platform/text.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"

namespace docserver::test {
namespace {

using namespace testsupport::docx;

// A ZIP holding the given parts.
void WriteZip(const std::wstring& path,
              const std::vector<std::pair<std::string, std::string>>& parts) {
  // libzip takes a narrow path, so the wide path is converted to UTF-8.
  std::string native = platform::ToUtf8(path);
  int error = 0;
  // ZIP_TRUNCATE empties an existing file, so the archive holds exactly the given parts.
  zip_t* zip = zip_open(native.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  // ASSERT in a void function returns from it on failure, so nothing is added to a null archive.
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, bytes] : parts)
    zip_file_add(zip, name.c_str(), zip_source_buffer(zip, bytes.data(), bytes.size(), 0), 0);
  // A non-zero result means the archive was not written.
  ASSERT_EQ(zip_close(zip), 0);
}

// Minimal content-types and relationships parts that point at word/document.xml, so the broken
// files below get past the package structure and fail on the main part.
const std::string kTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
    "PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
    "officedocument.wordprocessingml.document.main+xml\"/></Types>";
const std::string kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"r\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";

TEST(DocserverHostile, OpenFailsWithADescription) {
  testsupport::TempFolder folder;
  std::string good = Builder().Body(P("hello")).Bytes();
  // Half of a valid package; the ZIP directory at the end of the file is cut off.
  testsupport::WriteFile(folder / L"truncated.docx", good.substr(0, good.size() / 2));
  testsupport::WriteFile(folder / L"text.docx", "just some text, not a zip");
  testsupport::WriteFile(folder / L"empty.docx", "");
  // A valid ZIP with no Word parts in it.
  WriteZip(folder / L"not word.docx", {{"readme.txt", "hello"}});
  // The package parts name word/document.xml, but the archive does not hold it.
  WriteZip(folder / L"no main part.docx",
           {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels}});
  // A main part with 100,000 nested content controls; the open must fail with a description rather
  // than run out of stack.
  std::string deep =
      "<w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  for (int i = 0; i < 100000; ++i)
    deep += "<w:sdt><w:sdtContent>";
  for (int i = 0; i < 100000; ++i)
    deep += "</w:sdtContent></w:sdt>";
  deep += "</w:body></w:document>";
  WriteZip(folder / L"deep.docx",
           {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels}, {"word/document.xml", deep}});
  // An unclosed main part with no namespace declaration.
  WriteZip(folder / L"broken xml.docx", {{"[Content_Types].xml", kTypes},
                                         {"_rels/.rels", kRels},
                                         {"word/document.xml", "<w:document><w:body>"}});
  // 300 MiB of blanks deflate to well under a megabyte.
  WriteZip(folder / L"bomb.docx", {{"[Content_Types].xml", kTypes},
                                   {"_rels/.rels", kRels},
                                   {"word/document.xml", std::string(300u << 20, ' ')}});

  auto app = CreateApplication();
  // missing.docx is never written, so this case covers a path that does not exist.
  for (const wchar_t* name :
       {L"missing.docx", L"truncated.docx", L"text.docx", L"empty.docx", L"not word.docx",
        L"no main part.docx", L"deep.docx", L"broken xml.docx", L"bomb.docx"}) {
    try {
      Open(app, folder / name);
      ADD_FAILURE() << "opened " << platform::ToUtf8(name);
    } catch (const automation::ServerException& e) {
      EXPECT_FALSE(e.Description().empty());
    }
  }
  // No failed open may leave a document behind in the collection.
  EXPECT_EQ(Int(Obj(app, Member::ApplicationDocuments), Member::DocumentsCount), 0);
}

// Odd but well-formed bodies: every member that edits keeps working and the result reopens.
TEST(DocserverHostile, OddStructuresSurviveEditsAndSave) {
  // A field end with no begin and a field begin with no end, used for the unbalanced-fields body.
  const std::string end = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  const std::string begin = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>";
  // Edge cases: an empty body, an empty paragraph, unbalanced fields, a bookmark end before any
  // start, an empty table, a cell with no paragraph, a nested table, break runs, a TOC inside a
  // content control, a hyperlink field, a surrogate-pair emoji, and mid-body section properties.
  const std::vector<std::string> bodies = {
      "",
      Para(""),
      Para(end + TextRun("a") + end) + Para(begin + TextRun("b")),
      "<w:bookmarkEnd w:id=\"1\"/>" + P("a") + "<w:bookmarkStart w:id=\"2\" w:name=\"x\"/>",
      "<w:tbl></w:tbl>" + P("a"),
      "<w:tbl><w:tr><w:tc></w:tc></w:tr></w:tbl>",
      Table({{Table({{P("in"), P("ner")}}) + P("x"), P("y")}}) + P("after"),
      Para(RenderedBreak() + RenderedBreak() + PageBreak() + PageBreak()),
      "<w:sdt><w:sdtContent>" + Para(SimpleField("TOC", "t")) + "</w:sdtContent></w:sdt>",
      Para("<w:hyperlink>" + ComplexField("HYPERLINK \\l", TextRun("z")) + "</w:hyperlink>"),
      Para(TextRun("\xF0\x9F\x98\x80 emoji. Next sentence."), "<w:sectPr/>") + P("b"),
  };
  testsupport::TempFolder folder;
  auto app = CreateApplication();
  int n = 0;
  for (const auto& body : bodies) {
    // Tags each failure with the index of its body.
    SCOPED_TRACE(n);
    std::wstring path = folder / (L"odd" + std::to_wstring(n++) + L".docx");
    Builder().Body(body).Save(path);
    auto doc = Open(app, path, false);
    // Even the empty body has to report at least one page.
    EXPECT_GE(PageCount(doc), 1);
    auto story = Obj(doc, Member::DocumentContent);
    Call(story, Member::RangeWholeStory);
    // After WholeStory, RangeEnd is the story length in characters.
    int length = Int(story, Member::RangeEnd);
    auto sel = Obj(app, Member::ApplicationSelection);
    // Inserts a break at every second position up to and including the old end, then reads the
    // first sentence around the selection. The bound stays the length from before the inserts, so
    // later breaks land in the earlier part of the grown story.
    for (int at = 0; at <= length; at += 2) {
      Call(sel, Member::SelectionSetRange, {Variant::I4(at), Variant::I4(at)});
      Call(sel, Member::SelectionInsertBreak, {Omitted()});
      auto sentences = Obj(Obj(sel, Member::SelectionRange), Member::RangeSentences);
      if (Int(sentences, Member::SentencesCount) > 0)
        Text(Obj(sentences, Member::SentencesItem, {Variant::I4(1)}));
    }
    // The inserted breaks lengthened the story, so its end is read again.
    Call(story, Member::RangeWholeStory);
    length = Int(story, Member::RangeEnd);
    // Deletes from 1 to one before the end; the max keeps the end at 1 for a story of one
    // character or fewer, so a length of 0 gives (1, 1).
    Call(sel, Member::SelectionSetRange, {Variant::I4(1), Variant::I4(std::max(1, length - 1))});
    Call(sel, Member::SelectionDelete, {Variant::I4(1).ByRef(), Variant::I4(1).ByRef()});
    std::wstring saved = folder / (L"saved" + std::to_wstring(n) + L".docx");
    SaveAs(doc, saved, 12);
    // The saved copy must reopen and count at least one page.
    EXPECT_GE(PageCount(Open(app, saved)), 1) << n;
  }
}

}  // namespace
}  // namespace docserver::test
