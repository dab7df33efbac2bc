/*
 * Tests of full processing runs on the workbench, which uses a scripted engine that records what
 * it was asked to do. Each test configures the run, the script and the base tab, then calls
 * `Process`. `Process` starts the worker and pumps the message loop until the worker ends, so
 * every check afterwards sees the final state. The checks cover document and row statuses, failure
 * reasons, progress values, shown messages, recorded exports and checks, and the files left in the
 * export folder. Passing `Process(false)` cuts only the row in `view.selected`, while
 * `Process(true)` cuts every document.
 */
#include <future>

#include "batch/workbench_fixture.h"

namespace {

using documents::DocumentStatus;
using testsupport::WorkbenchTest;

// Adds two helpers that choose how pages are split before a run.
class ProcessingTest : public WorkbenchTest {
 protected:
  // Each helper replaces the whole tab, so the other text field goes back to its default and
  // nothing from an earlier choice carries into the next run.
  void EveryN(const wchar_t* n) { view.baseTab = {.everyN = true, .everyText = n}; }
  void Manual(const wchar_t* list) { view.baseTab = {.everyN = false, .manualText = list}; }
};

// With 10 pages cut every 4 pages, the ranges are [1]-[4], [5]-[8] and [9]-[10], giving three
// exports, and each export reads the original document.
TEST_F(ProcessingTest, EveryNPagesCutsFromTheOriginalIntoTheOutputFolder) {
  script.pageCounts = {{L"report.docx", 10}};
  run.alignment = settings::Alignment::Both;
  Add({Document(L"report.docx")});
  EveryN(L"4");
  // This selection is what `Process(false)` cuts.
  view.selected = bench.documents[0].row;
  Process(false);

  const auto& entry = bench.documents[0];
  EXPECT_EQ(entry.status, DocumentStatus::Done);
  EXPECT_EQ(view.rows[entry.row].status, DocumentStatus::Done);
  EXPECT_EQ(entry.resultFolder, out / L"report");
  ASSERT_EQ(script.exports.size(), 3u);
  EXPECT_EQ(script.exports[0].source, docs / L"report.docx");
  EXPECT_EQ(script.exports[2].target, out / L"report/[9]-[10].docx");
  EXPECT_EQ(script.exports[2].pages, 10);
  EXPECT_EQ(script.exports[2].align, settings::Alignment::Both);
  EXPECT_TRUE(testsupport::Exists(out / L"report/[5]-[8].docx"));
}

TEST_F(ProcessingTest, ProgressOfPageAndChapterRuns) {
  script.pageCounts = {{L"seven.docx", 7}, {L"many.docx", 400}};
  Add({Document(L"seven.docx"), Document(L"many.docx")});
  view.selected = bench.documents[0].row;
  Manual(L"1,2,3,4,5,6,7");
  auto from = view.progress.size();
  Process(false);
  // With seven one-page pieces, the step is 300/7 rounded down, which is 42. One value comes
  // before the first piece and one per piece, reaching 7*42 = 294, then 300 at the end.
  EXPECT_EQ(ProgressSince(from), (std::vector<int>{0, 42, 84, 126, 168, 210, 252, 294, 300}));

  view.selected = bench.documents[1].row;
  EveryN(L"1");
  from = view.progress.size();
  Process(false);
  // With 400 pieces, 300/400 rounds down to 0, so there are 401 zeros before the final 300.
  std::vector<int> expected(401, 0);
  expected.push_back(300);
  EXPECT_EQ(ProgressSince(from), expected);

  // A chapter run: three pieces.
  bench.planMode = planning::PlanKind::ChapterPlan;
  // The chapter plan is added to the first document, which already finished a page run, so this
  // run starts from a Done entry.
  auto& plan = bench.documents[0].plan.chapterPlan;
  for (int i = 0; i < 3; ++i) {
    plan.push_back({.beginText = L"C" + std::to_wstring(i),
                    .endText = L"E",
                    .beginKey = L"_Toc" + std::to_wstring(i),
                    .endKey = L"k"});
  }
  view.selected = bench.documents[0].row;
  from = view.progress.size();
  Process(false);
  // A chapter run reports after each of its three pieces (100, 200, 300), then repeats 300 at the
  // end.
  EXPECT_EQ(ProgressSince(from), (std::vector<int>{100, 200, 300, 300}));
  EXPECT_EQ(messages,
            (std::vector<std::wstring>{L"Finished. Double-Click a list item to view result. "}));
  EXPECT_EQ(bench.documents[0].status, DocumentStatus::Done);
  // Unlike page pieces, which read the original document, chapter pieces are exported from the
  // document's working copy.
  EXPECT_EQ(script.exports.back().source, bench.documents[0].workPath);
  // The chapter run left the other document's page-plan status alone.
  EXPECT_EQ(bench.documents[1].status, DocumentStatus::Done);
}

TEST_F(ProcessingTest, NothingSelected) {
  Add({Document(L"a.docx")});
  Process(false);
  EXPECT_EQ(messages, (std::vector<std::wstring>{L"No selected files"}));
  // With no row selected, the run stops before the engine is started a second time.
  EXPECT_EQ(script.starts, 1);  // only the intake's
}

TEST_F(ProcessingTest, EveryNBelowOneKeepsEveryPlanAndStatus) {
  Add({Document(L"a.docx")});
  // None of these is a positive page count. Each one leaves the document Ready with no plan, and
  // no export is ever made.
  for (const wchar_t* n : {L"0", L"", L"-2", L"word"}) {
    EveryN(n);
    Process(true);
    EXPECT_EQ(bench.documents[0].status, DocumentStatus::Ready) << n;
    EXPECT_EQ(bench.documents[0].plan.planKind, planning::PlanKind::None);
  }
  EXPECT_TRUE(script.exports.empty());
}

TEST_F(ProcessingTest, AFailingDocumentDoesNotStopTheRun) {
  // The 240-character name, added to the export path, goes past the 255-character limit. Only that
  // document fails, and the documents before and after it are still cut.
  Add({Document(L"a.docx"), Document(std::wstring(240, L'b') + L".docx"), Document(L"c.docx")});
  EveryN(L"5");
  Process(true);
  EXPECT_EQ(bench.documents[0].status, DocumentStatus::Done);
  EXPECT_EQ(bench.documents[1].status, DocumentStatus::Failed);
  EXPECT_EQ(bench.documents[2].status, DocumentStatus::Done);
  EXPECT_EQ(messages, (std::vector<std::wstring>{
                          L"'" + std::wstring(240, L'b') +
                          L"' Total path and file name length must not exceed 255 characters."}));
}

TEST_F(ProcessingTest, UnknownNamingSchemeCannotReplaceTheExportFolder) {
  Add({Document(L"a.docx"), Document(L"b.docx")});
  // An unknown naming scheme fails each document with the save message. No export is made, but the
  // export folder itself still exists.
  run.naming = settings::Naming::Unknown;
  EveryN(L"1");
  Process(true);
  EXPECT_EQ(bench.documents[0].status, DocumentStatus::Failed);
  EXPECT_EQ(bench.documents[1].status, DocumentStatus::Failed);
  EXPECT_EQ(messages, (std::vector<std::wstring>{
                          L"a   Result file can not be saved. Destintion file may be in use.",
                          L"b   Result file can not be saved. Destintion file may be in use."}));
  EXPECT_TRUE(script.exports.empty());
  EXPECT_TRUE(testsupport::Exists(out.Path()));
}

// Six pages cut every 2 pages makes [5]-[6]. Cutting every 3 pages makes [1]-[3] and [4]-[6], so
// finding no [5]-[6] shows the old pieces were removed first.
TEST_F(ProcessingTest, SecondRunClearsTheOutputFolderFirst) {
  script.pageCounts = {{L"r.docx", 6}};
  Add({Document(L"r.docx")});
  EveryN(L"2");
  Process(true);
  EXPECT_TRUE(testsupport::Exists(out / L"r/[5]-[6].docx"));
  EveryN(L"3");
  Process(true);
  EXPECT_FALSE(testsupport::Exists(out / L"r/[5]-[6].docx"));
  EXPECT_TRUE(testsupport::Exists(out / L"r/[4]-[6].docx"));
}

// Names are matched regardless of case, so "Report" takes the third suffix but keeps its own
// spelling.
TEST_F(ProcessingTest, SameNamedDocumentsGetFoldersOfTheirOwn) {
  Add({Document(L"one/report.docx"), Document(L"two/report.docx"), Document(L"three/Report.docx")});
  EveryN(L"5");
  Process(true);
  EXPECT_EQ(bench.documents[0].resultFolder, out / L"report");
  EXPECT_EQ(bench.documents[1].resultFolder, out / L"report (2)");
  EXPECT_EQ(bench.documents[2].resultFolder, out / L"Report (3)");
  EXPECT_TRUE(testsupport::Exists(out / L"report/[1]-[5].docx"));
  EXPECT_TRUE(testsupport::Exists(out / L"report (2)/[1]-[5].docx"));
}

TEST_F(ProcessingTest, ChapterExportFailureEndsTheDocumentFailedWithItsReason) {
  Add({Document(L"a.docx")});
  bench.planMode = planning::PlanKind::ChapterPlan;
  bench.documents[0].plan.chapterPlan = {
      {.beginText = L"A", .endText = L"B", .beginKey = L"x", .endKey = planning::kDocumentEndKey}};
  // A failing chapter export gives a reason that quotes the chapter's begin and end texts. The
  // same reason appears on the row and is shown once.
  script.chapterExportResult = -1;
  view.selected = bench.documents[0].row;
  Process(false);
  const auto& entry = bench.documents[0];
  EXPECT_EQ(entry.status, DocumentStatus::Failed);
  EXPECT_EQ(entry.reason, L"'a' chapters from \"A\" to \"B\" could not be written.");
  EXPECT_EQ(view.rows[entry.row].reason, entry.reason);
  EXPECT_EQ(messages, std::vector<std::wstring>{entry.reason});
}

// The user's folder of the document's name, holding the source itself and a note of theirs.
TEST_F(ProcessingTest, AFolderTheProgramDidNotMakeIsNeverEmptied) {
  // Exporting into the documents folder means "report" there already belongs to the user. The run
  // has to choose "report (2)" and leave the source and the note as they were.
  run.exportFolder = docs.Path();
  std::wstring source = Document(L"report/report.docx");
  testsupport::WriteFile(docs / L"report/notes.txt", "the user's notes");
  script.pageCounts = {{L"report.docx", 4}};
  Add({source});
  // The second run reuses its own folder and empties it first.
  for (const wchar_t* every : {L"2", L"4"}) {
    EveryN(every);
    Process(true);
    EXPECT_EQ(bench.documents[0].status, DocumentStatus::Done);
    EXPECT_EQ(bench.documents[0].resultFolder, docs / L"report (2)");
    EXPECT_EQ(testsupport::ReadFile(source), "report.docx");
    EXPECT_EQ(testsupport::ReadFile(docs / L"report/notes.txt"), "the user's notes");
    // Every 2 of 4 pages makes [1]-[2] and [3]-[4]. The later run, every 4 pages, makes only
    // [1]-[4], so [3]-[4] must be gone after it.
    EXPECT_EQ(testsupport::Exists(docs / L"report (2)/[3]-[4].docx"), every == std::wstring(L"2"));
    EXPECT_TRUE(testsupport::Exists(docs / L"report (2)/[1]-[" + std::wstring(every) + L"].docx"));
  }
}

TEST_F(ProcessingTest, AFailedPageExportEndsTheDocumentFailed) {
  script.pageCounts = {{L"a.docx", 2}, {L"b.docx", 6}};
  Add({Document(L"a.docx"), Document(L"b.docx")});
  // Only a piece that starts on page 3 fails. The two-page a.docx has no such piece, so it
  // finishes, while b fails at [3]-[4] and never makes [5]-[6].
  script.failingFirstPages = {3};
  EveryN(L"2");
  // The engine's own text is shown once and becomes the reason; without one, ours is shown.
  for (const wchar_t* shown : {L"The file could not be written: x", L""}) {
    messages.clear();
    script.failureText = shown;
    Process(true);
    const std::wstring reason = std::wstring(L"'b' pages [3]-[4] could not be written") +
                                (*shown != 0 ? L": " + std::wstring(shown) : L".");
    const auto& entry = bench.documents[1];
    EXPECT_EQ(entry.status, DocumentStatus::Failed);
    EXPECT_EQ(view.rows[entry.row].status, DocumentStatus::Failed);
    EXPECT_EQ(view.rows[entry.row].reason, reason);
    EXPECT_EQ(messages, std::vector<std::wstring>{*shown != 0 ? std::wstring(shown) : reason});
    EXPECT_EQ(bench.documents[0].status, DocumentStatus::Done);
    EXPECT_FALSE(testsupport::Exists(out / L"b/[5]-[6].docx"));
  }
}

// Every piece is checked as soon as it is written; one that is not what its cut kept fails its
// document with a reason naming it, and nothing after it is cut.
TEST_F(ProcessingTest, APieceFailingItsCheckFailsTheDocument) {
  script.pageCounts = {{L"a.docx", 6}, {L"b.docx", 6}};
  Add({Document(L"a.docx"), Document(L"b.docx")});
  const std::wstring difference =
      L"its text differs from the source at character 120 (\"¶\" instead of \"rest\")";
  // The script reports this difference when this file is checked, and passes every other file.
  script.pieceFaults = {{out / L"b/[3]-[4].docx", difference}};
  EveryN(L"2");
  Process(true);
  const auto& good = bench.documents[0];
  const auto& bad = bench.documents[1];
  EXPECT_EQ(good.status, DocumentStatus::Done);
  EXPECT_EQ(bad.status, DocumentStatus::Failed);
  const std::wstring reason = L"'b' piece [3]-[4].docx: " + difference;
  EXPECT_EQ(bad.reason, reason);
  EXPECT_EQ(view.rows[bad.row].reason, reason);
  EXPECT_EQ(messages, std::vector<std::wstring>{reason});
  // Checks stop at b's faulty second piece, so b's third piece is never written.
  EXPECT_EQ(script.verified,
            (std::vector<std::wstring>{out / L"a/[1]-[2].docx", out / L"a/[3]-[4].docx",
                                       out / L"a/[5]-[6].docx", out / L"b/[1]-[2].docx",
                                       out / L"b/[3]-[4].docx"}));
  EXPECT_FALSE(testsupport::Exists(out / L"b/[5]-[6].docx"));

  // A chapter piece the same.
  messages.clear();
  bench.planMode = planning::PlanKind::ChapterPlan;
  bench.documents[0].plan.chapterPlan = {
      {.beginText = L"A", .endText = L"B", .beginKey = L"x", .endKey = planning::kDocumentEndKey}};
  // A chapter piece is named after its begin and end texts.
  script.pieceFaults = {{out / L"a/[A]-[B].docx", L"it has 2 pages, cut for 1"}};
  view.selected = bench.documents[0].row;
  Process(false);
  EXPECT_EQ(good.status, DocumentStatus::Failed);
  EXPECT_EQ(good.reason, L"'a' piece [A]-[B].docx: it has 2 pages, cut for 1");
  EXPECT_EQ(messages, std::vector<std::wstring>{good.reason});
}

TEST_F(ProcessingTest, RangesPastTheLastPageMakeNoPiece) {
  script.pageCounts = {{L"two.docx", 2}};
  Add({Document(L"two.docx")});
  // On two pages, the starts 1, 3 and 5 give [1]-[2], [3]-[4] and [5]-[2], where the last range
  // ends at the page count. Only the first range fits, and the other two are listed in one
  // message.
  Manual(L"1,3,5");
  Process(true);
  EXPECT_EQ(bench.documents[0].status, DocumentStatus::Done);
  ASSERT_EQ(script.exports.size(), 1u);
  EXPECT_EQ(script.exports[0].target, out / L"two/[1]-[2].docx");
  EXPECT_EQ(messages, std::vector<std::wstring>{
                          L"'two' has 2 pages; no piece was made for [3]-[4], [5]-[2]."});
}

TEST_F(ProcessingTest, AnOriginalChangedSinceIntakeIsNotCut) {
  std::wstring source = Document(L"a.docx");
  Add({source});
  // Rewriting the file after intake changes it, so the run must refuse to cut it.
  testsupport::WriteFile(source, "a.docx, edited after it was added");
  EveryN(L"1");
  Process(true);
  const auto& entry = bench.documents[0];
  EXPECT_EQ(entry.status, DocumentStatus::Failed);
  EXPECT_TRUE(script.exports.empty());
  EXPECT_EQ(messages, std::vector<std::wstring>{entry.reason});
  EXPECT_TRUE(entry.reason.starts_with(L"'a' changed since it was added")) << entry.reason;
}

TEST_F(ProcessingTest, AutoOpensTheExportFolderAfterTheRun) {
  run.autoOpen = true;
  // Opening the folder needs no documents. The only shell call names the export folder.
  Process(true);  // even on an empty list
  ASSERT_EQ(shellCalls.size(), 1u);
  EXPECT_EQ(shellCalls[0].second, out.Path());
}

TEST_F(ProcessingTest, CommandsAreRefusedWhileAWorkerRuns) {
  Add({Document(L"a.docx"), Document(L"b.docx")});
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Holding the engine's start keeps the worker busy, so the commands below all arrive while it
  // runs.
  script.onStart = [released] { released.wait(); };
  EveryN(L"1");
  bench.processAllFlag = 1;
  bench.StartProcessing(run);
  EXPECT_EQ(bench.busyFlag, 1);
  EXPECT_FALSE(view.listEnabled);
  // Adding, removing, starting again and reading chapters are all refused. The list stays at two
  // documents.
  bench.AddFiles({Document(L"c.docx")});
  bench.RemoveEntry(bench.documents[0].row);
  bench.StartProcessing(run);
  EXPECT_FALSE(bench.StartChapterReading(0));
  EXPECT_EQ(bench.documents.size(), 2u);
  release.set_value();
  Wait();
  EXPECT_EQ(bench.busyFlag, 0);
  // Only the intake and the held run started the engine. The held run went on to make all 10
  // exports.
  EXPECT_EQ(script.starts, 2);  // the intake and this one run
  EXPECT_EQ(script.exports.size(), 10u);
}

TEST_F(ProcessingTest, NoEngineEndsTheBusyState) {
  Add({Document(L"a.docx")});
  // If the engine cannot start, the busy state must still end, the list must be enabled again, and
  // the document must stay Ready.
  script.startSucceeds = false;
  EveryN(L"1");
  Process(true);
  EXPECT_EQ(bench.busyFlag, 0);
  EXPECT_TRUE(view.listEnabled);
  EXPECT_EQ(bench.documents[0].status, DocumentStatus::Ready);
}

}  // namespace
