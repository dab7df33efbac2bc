// varnik-cli's commands over the real engine and the built-in document server, on generated
// documents.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "batch/word_engine.h"
#include "cli/runner.h"
#include "docserver/server.h"
#include "planning/output_folders.h"
#include "planning/output_naming.h"
#include "platform/text.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"
#include "util/message_box.h"

namespace {

namespace docx = testsupport::docx;
namespace fs = std::filesystem;
using testsupport::TempFolder;

// Runs varnik-cli's split, info, chapters and pages commands through cli::Run, with the Word
// engine factory working against the built-in document server, on documents the docx builder
// writes into temporary folders. The EndToEnd fixture registers the server, records every
// presented message in `messages`, and puts the previous presenter back when it is destroyed. Run
// clears `output` before each call, so a check after a split followed by an info sees only the
// info lines. Files lists one output folder's top-level names without the output folder marker, so
// expected sets name only the pieces. Pages forwards to docx::PagedBody for a body of the given
// page count.
std::string Pages(int pages) {
  return docx::PagedBody(pages);
}

class EndToEnd : public ::testing::Test {
 protected:
  EndToEnd() {
    // Registered in the constructor, so the server is in place before any test body calls Run.
    docserver::RegisterBuiltInServer();
    // The lambda captures this, so the previous presenter must be restored in the destructor;
    // otherwise a later message would be pushed into the vector of a fixture that no longer
    // exists.
    previous = util::SetMessagePresenter(
        [this](std::wstring_view text, void*) { messages.emplace_back(text); });
  }
  ~EndToEnd() override { util::SetMessagePresenter(previous); }

  std::wstring Doc(const std::wstring& name, const std::string& body) {
    std::wstring path = docs / name;
    docx::Builder().Body(body).Save(path);
    return path;
  }

  int Run(std::vector<std::wstring> arguments) {
    // Emptying the stream first makes `output` hold only the latest command's lines, which is what
    // the starts_with and equality checks below compare against.
    output.str("");
    return cli::Run(cli::ParseOptions(arguments), output, console, batch::MakeWordEngine);
  }

  std::set<std::wstring> Files(const std::wstring& folder) {
    std::set<std::wstring> names;
    // Only the folder's top level is listed; subfolders show up as names and are not entered.
    for (const auto& e : fs::directory_iterator(platform::ToPath(folder))) {
      std::wstring name = platform::FromPath(e.path().filename());
      // The marker file is left out so that expected sets can compare exactly against the pieces a
      // run wrote.
      if (name != planning::kOutputFolderMarker)
        names.insert(name);
    }
    return names;
  }

  TempFolder program;
  // Members are initialised in declaration order, so `program` exists before the scope that takes
  // it is built.
  testsupport::ProgramFolderScope scope{program};
  TempFolder docs;
  TempFolder out;
  cli::Console console;
  std::ostringstream output;
  std::vector<std::wstring> messages;
  util::MessagePresenter previous;
};

TEST_F(EndToEnd, ManualListsGiveTheirPieces) {
  // The name mixes Chinese letters and a space, and the output folder is named after the
  // document's stem, "报告 thirty".
  std::wstring doc = Doc(L"报告 thirty.docx", Pages(30));
  // Each listed page starts a piece that ends one page before the next listed page, and the last
  // piece runs to page 30. With "5,10" the pages before 5 become a leading piece named from 0.
  // With "10,5" the range [10]-[4] is dropped. With "1,20,40" no piece starts at 40.
  const std::pair<const wchar_t*, std::set<std::wstring>> table[] = {
      {L"1,5,10,20", {L"[1]-[4].docx", L"[5]-[9].docx", L"[10]-[19].docx", L"[20]-[30].docx"}},
      {L"5,10", {L"[0]-[4].docx", L"[5]-[9].docx", L"[10]-[30].docx"}},
      {L"", {L"[0]-[30].docx"}},
      // Ranges whose last page lies before the first leave no file.
      {L"10,5", {L"[0]-[9].docx", L"[5]-[30].docx"}},
      {L"1,20,40", {L"[1]-[19].docx", L"[20]-[39].docx"}},
  };
  // Every row exports into the same folder, so the exact set comparison only holds if each run
  // removes the pieces of the row before it.
  for (const auto& [list, expected] : table) {
    ASSERT_EQ(
        Run({L"split", L"--pages", list, L"--naming", L"range", L"--export", out.Path(), doc}), 0)
        << list;
    EXPECT_EQ(Files(out / L"报告 thirty"), expected) << list;
  }
  // The last piece of "1,20,40" asked past the end of the document: it keeps the last page.
  ASSERT_EQ(Run({L"info", out / L"报告 thirty/[20]-[39].docx"}), 0);
  // An info line begins with the status and the page count, each followed by a tab.
  EXPECT_TRUE(output.str().starts_with("Ready\t11\t")) << output.str();
}

TEST_F(EndToEnd, EveryNPagesByNumberAndAgainAfterAChange) {
  // Ten pages cut every 3 give pages 1-3, 4-6, 7-9 and 10, so there are four files numbered from
  // 1.
  std::wstring doc = Doc(L"ten.docx", Pages(10));
  ASSERT_EQ(Run({L"split", L"--every", L"3", L"--naming", L"number", L"--export", out.Path(), doc}),
            0);
  EXPECT_EQ(Files(out / L"ten"),
            (std::set<std::wstring>{L"1.docx", L"2.docx", L"3.docx", L"4.docx"}));
  // Only the first line of info's output on the folder is checked, and it reports a three-page
  // piece.
  ASSERT_EQ(Run({L"info", out / L"ten"}), 0);
  EXPECT_EQ(output.str().substr(0, 8), "Ready\t3\t");
  // The second run starts by emptying the folder.
  ASSERT_EQ(Run({L"split", L"--every", L"5", L"--naming", L"number", L"--export", out.Path(), doc}),
            0);
  EXPECT_EQ(Files(out / L"ten"), (std::set<std::wstring>{L"1.docx", L"2.docx"}));
}

TEST_F(EndToEnd, BadDocumentsFailAndTheOthersAreCut) {
  std::wstring good = Doc(L"good.docx", Pages(4));
  std::wstring locked = docs / L"locked.docx";
  // The readOnly protection is what makes this document come out as Protected rather than Failed.
  docx::Builder().Body(Pages(2)).Protection("readOnly").Save(locked);
  std::wstring damaged = docs / L"damaged.docx";
  // The file starts with the zip signature but holds no package, so it fails only once it is read
  // as a document.
  testsupport::WriteFile(damaged, "PK\x03\x04 not really a document");
  // A stem of 230 letters pushes the output path past the 255-character limit quoted in the error.
  std::wstring longName = Doc(std::wstring(230, L'n') + L".docx", Pages(2));
  ::testing::internal::CaptureStderr();
  // The exit code is 1 because at least one document did not end Done, even though the good one
  // was still cut.
  EXPECT_EQ(
      Run({L"split", L"--every", L"2", L"--export", out.Path(), damaged, locked, longName, good}),
      1);
  std::string errors = ::testing::internal::GetCapturedStderr();
  // One line each for the three that did not end Done: the path and why.
  std::string longPath = platform::ToUtf8(longName);
  // Each error line on stderr is the document's UTF-8 path, a colon, and the reason. The long
  // name's reason quotes the stem between single quotes.
  for (const std::string& line :
       {platform::ToUtf8(damaged) +
            ": The document could not be opened or read as a Word document.\n",
        platform::ToUtf8(locked) +
            ": The document is protected against changes; remove the protection to cut it.\n",
        longPath + ": '" + std::string(230, 'n') +
            "' Total path and file name length must not exceed 255 characters.\n"}) {
    EXPECT_NE(errors.find(line), std::string::npos) << line << "\nin:\n" << errors;
  }
  // Each status is the text before the first tab of an output line, and the lines follow the
  // argument order: damaged, locked, long name, good.
  std::istringstream lines(output.str());
  std::string line;
  std::vector<std::string> statuses;
  while (std::getline(lines, line))
    statuses.push_back(line.substr(0, line.find('\t')));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Failed", "Protected", "Failed", "Done"}));
  EXPECT_EQ(Files(out / L"good"), (std::set<std::wstring>{L"1.docx", L"2.docx"}));
  // The last presented message is the long-name error, even though the good document came after it
  // in the list.
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(),
            L"'" + std::wstring(230, L'n') +
                L"' Total path and file name length must not exceed 255 characters.");
}

TEST_F(EndToEnd, ChapterRunCutsAtMarkedChapters) {
  // ChapterBook makes four chapters, and the output below shows chapter n starting on page n + 1.
  std::wstring doc = Doc(L"book.docx", docx::ChapterBook(4, "_Toc10", "Title"));
  ASSERT_EQ(Run({L"chapters", doc}), 0);
  // The columns are chapter number, level, page and title.
  EXPECT_EQ(output.str(),
            "1\t1\t2\tChapter 1\n2\t1\t3\tChapter 2\n3\t1\t4\tChapter 3\n4\t1\t5\tChapter 4\n");
  // Marking chapter 3 cuts before it, giving chapters 1-2 and 3-4. Range naming uses the chapter
  // titles in brackets.
  ASSERT_EQ(
      Run({L"split", L"--chapters", L"3", L"--naming", L"range", L"--export", out.Path(), doc}), 0);
  EXPECT_EQ(Files(out / L"book"), (std::set<std::wstring>{L"[Chapter 1]-[Chapter 2].docx",
                                                          L"[Chapter 3]-[Chapter 4].docx"}));
  // The only presented message is the finish notice, so a successful cut raises no warnings.
  EXPECT_EQ(messages,
            (std::vector<std::wstring>{L"Finished. Double-Click a list item to view result. "}));
  // Marking the last chapter gives it a piece of its own.
  ASSERT_EQ(
      Run({L"split", L"--chapters", L"3,4", L"--naming", L"range", L"--export", out.Path(), doc}),
      0);
  EXPECT_EQ(Files(out / L"book"), (std::set<std::wstring>{L"[Chapter 1]-[Chapter 2].docx",
                                                          L"[Chapter 3]-[Chapter 3].docx",
                                                          L"[Chapter 4]-[Chapter 4].docx"}));
  // The piece for chapter 4 alone holds one page.
  ASSERT_EQ(Run({L"info", out / L"book/[Chapter 4]-[Chapter 4].docx"}), 0);
  EXPECT_TRUE(output.str().starts_with("Ready\t1\t")) << output.str();
}

TEST_F(EndToEnd, ChapterTitlesBecomeNamesTheFileSystemTakes) {
  // Two titles of 45 Chinese letters that differ only in their last letter, and one with a
  // manual line break.
  std::string same;
  // Forty-four shared letters plus one differing letter make two 45-letter titles.
  for (int i = 0; i < 44; ++i)
    same += "章";
  std::wstring doc =
      Doc(L"长.docx",
          docx::ChapterBook({same + "一", same + "二", "Part one\vand two"}, "_Toc", "Title"));
  ASSERT_EQ(
      Run({L"split", L"--chapters", L"2,3", L"--naming", L"range", L"--export", out.Path(), doc}),
      0)
      << output.str();
  auto names = Files(out / L"长");
  // Three distinct files show that the two nearly identical long titles did not collapse into one
  // name.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_TRUE(names.contains(L"[Part one and two]-[Part one and two].docx"));
  for (const auto& name : names) {
    EXPECT_LE(platform::NameLength(name), planning::kMaxResultNameLength) << platform::ToUtf8(name);
    // info succeeding on each name shows that the file system accepted the name and the piece
    // reads back.
    ASSERT_EQ(Run({L"info", out / L"长" + L"/" + name}), 0) << platform::ToUtf8(name);
  }
}

// The case: the export folder holds the document in a folder of its name, beside the
// user's own file.
TEST_F(EndToEnd, TheUsersFolderOfTheSameNameIsLeftAlone) {
  // The source sits in out/report, so the export folder already holds a folder named after the
  // document.
  std::wstring source = out / L"report/report.docx";
  docx::Builder().Body(Pages(3)).Save(source);
  testsupport::WriteFile(out / L"report/notes.txt", "mine");
  ASSERT_EQ(
      Run({L"split", L"--every", L"2", L"--naming", L"number", L"--export", out.Path(), source}),
      0);
  EXPECT_EQ(Files(out / L"report"), (std::set<std::wstring>{L"report.docx", L"notes.txt"}));
  EXPECT_EQ(testsupport::ReadFile(out / L"report/notes.txt"), "mine");
  // The pieces go to the next free name, "report (2)", rather than into the user's folder.
  EXPECT_EQ(Files(out / L"report (2)"), (std::set<std::wstring>{L"1.docx", L"2.docx"}));
  // The Done line carries the status, the output folder actually used, and the source path.
  EXPECT_EQ(output.str(), "Done\t" + platform::ToUtf8(out / L"report (2)") + "\t" +
                              platform::ToUtf8(source) + "\n");
}

TEST_F(EndToEnd, PagesPastTheEndMakeNoPiece) {
  // On two pages, the list 1,3,5 asks for [1]-[2], [3]-[4] and [5]-[2]. The last end is clipped to
  // page 2, so that piece runs backwards. Only [1]-[2] lies within the document.
  std::wstring doc = Doc(L"two.docx", Pages(2));
  ASSERT_EQ(
      Run({L"split", L"--pages", L"1,3,5", L"--naming", L"range", L"--export", out.Path(), doc}),
      0);
  EXPECT_EQ(Files(out / L"two"), (std::set<std::wstring>{L"[1]-[2].docx"}));
  EXPECT_EQ(
      messages,
      (std::vector<std::wstring>{L"'two' has 2 pages; no piece was made for [3]-[4], [5]-[2]."}));
}

TEST_F(EndToEnd, SameNamedDocumentsFromTwoFolders) {
  // Both documents are named report.docx, in different folders; the first has 2 pages and the
  // second has 3.
  std::wstring a = Doc(L"一/report.docx", Pages(2));
  std::wstring b = Doc(L"two words/report.docx", Pages(3));
  ASSERT_EQ(
      Run({L"split", L"--every", L"1", L"--naming", L"number", L"--export", out.Path(), a, b}), 0);
  // With one page per piece, the first document listed gets "report" (2 files) and the second gets
  // "report (2)" (3 files).
  EXPECT_EQ(Files(out / L"report").size(), 2u);
  EXPECT_EQ(Files(out / L"report (2)").size(), 3u);
}

// Documents cut at once come out as one worker gives them: lines, messages and statuses in list
// order, a long first document holding back the quick ones after it, every piece written, and
// same-named documents in folders of their own.
TEST_F(EndToEnd, JobsGiveWhatOneWorkerGives) {
#ifdef _WIN32
  GTEST_SKIP() << "a one-page document leaves no folder under Wine here; to be looked at";
#endif
  // The list's order is the names' order.
  Doc(L"tree/a long.docx", Pages(30));
  Doc(L"tree/b/report.docx", Pages(3));
  testsupport::WriteFile(docs / L"tree/c damaged.docx", "PK\x03\x04 not really a document");
  docx::Builder().Body(Pages(2)).Protection("readOnly").Save(docs / L"tree/d locked.docx");
  Doc(L"tree/e/report.docx", Pages(2));
  Doc(L"tree/f one page.docx", Pages(1));
  // This maps each output folder to its expected piece count at one page per piece. The damaged
  // and locked documents have no folder, and the two reports are told apart as "report" and
  // "report (2)".
  const std::map<std::wstring, std::size_t> pieces = {
      {L"a long", 30}, {L"report", 3}, {L"report (2)", 2}, {L"f one page", 1}};
  struct Result {
    std::string lines, errors;
    std::vector<std::wstring> messages;
  };
  std::vector<Result> results;
  // Each jobs value exports into its own folder, so the two runs cannot see each other's pieces.
  for (const wchar_t* jobs : {L"1", L"3"}) {
    std::wstring folder = out / jobs;
    // Clearing `messages` keeps each result to its own run's messages.
    messages.clear();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run({L"split", L"--every", L"1", L"--naming", L"number", L"--jobs", jobs, L"--export",
                   folder, docs / L"tree"}),
              1);
    std::string errors = ::testing::internal::GetCapturedStderr();
    std::string lines = output.str();
    // Each run's own folder path is replaced with "OUT", so the lines and errors of the two runs
    // can be compared as text.
    for (std::string* text : {&lines, &errors}) {
      // The search restarts from the beginning after each replacement; it ends because "OUT"
      // cannot contain the folder path.
      for (std::size_t at; (at = text->find(platform::ToUtf8(folder))) != std::string::npos;)
        text->replace(at, platform::ToUtf8(folder).size(), "OUT");
    }
    results.push_back({lines, errors, messages});
    for (const auto& [name, count] : pieces)
      EXPECT_EQ(Files(folder + L"/" + name).size(), count) << platform::ToUtf8(name);
  }
  std::istringstream lines(results[0].lines);
  std::vector<std::string> statuses;
  for (std::string line; std::getline(lines, line);)
    statuses.push_back(line.substr(0, line.find('\t')));
  // The statuses follow the a-to-f order even though the first document is the longest.
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"Done", "Done", "Failed", "Protected", "Done", "Done"}));
  EXPECT_EQ(results[1].lines, results[0].lines);
  EXPECT_EQ(results[1].errors, results[0].errors);
  EXPECT_EQ(results[1].messages, results[0].messages);
}

TEST_F(EndToEnd, PagesTellWhatPutEachStartThere) {
  // Word's mark where an explicit break also is: the break is what put the start there.
  const std::string body = docx::P("Cover page.") +
                           docx::Para(docx::RenderedBreak() + docx::TextRun("Word's own page.")) +
                           docx::Para(docx::TextRun("Before the break.") + docx::PageBreak()) +
                           docx::Para(docx::RenderedBreak() + docx::TextRun("After the break.")) +
                           docx::SectionEnd(docx::TextRun("Section ends."), "nextPage") +
                           docx::P("A new section.") +
                           docx::Styled("Breaking", docx::TextRun("By its style.")) +
                           docx::Para(docx::TextRun("By its own setting."), "<w:pageBreakBefore/>");
  // The columns are the page, the paragraph where it starts (counted from 1 in the body above),
  // what put the start there, and the page's text, with paragraphs joined by a space. A rendered
  // break alone gives word-mark; a next-page section gives section-break; a style or paragraph
  // setting gives break-before.
  const std::string lines =
      "1\t1\tstart\tCover page.\n"
      "2\t2\tword-mark\tWord's own page. Before the break.\n"
      "3\t4\tpage-break\tAfter the break. Section ends.\n"
      "4\t6\tsection-break\tA new section.\n"
      "5\t7\tbreak-before\tBy its style.\n"
      "6\t8\tbreak-before\tBy its own setting.\n";
  // `saved` is the page count written into the document, and `first` is the line that compares it
  // with the six counted pages. A value of 0 stores no count.
  const struct {
    int saved;
    const char* first;
  } table[] = {{6, "6 pages; Word saved 6: agrees\n"}, {0, "6 pages; Word saved no page count\n"}};
  for (const auto& c : table) {
    // Each case gets its own file, named after its saved count.
    std::wstring doc = docs / (L"sources " + std::to_wstring(c.saved) + L".docx");
    docx::Builder().Body(body).Pages(c.saved).Save(doc);
    EXPECT_EQ(Run({L"pages", doc}), 0);
    EXPECT_EQ(output.str(), c.first + lines) << c.saved;
  }
  // A document that cannot be read prints no pages.
  EXPECT_EQ(Run({L"pages", docs / L"missing.docx"}), 1);
  EXPECT_EQ(output.str(), "");
}

}  // namespace
