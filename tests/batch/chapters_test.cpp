/*
 * Tests chapter reading and chapter marks on the workbench, using the scripted fake engine and the
 * fixture's message loop. A chapter read fills a document's chapter list once, and marks then
 * build the chapter plan the view shows. One case starts a page run from the message handler as
 * soon as the read leaves the busy state, which checks that the reader's thread can be waited on
 * then. HeldWorker pauses a worker inside StartWord, so marks can be made while it runs; those
 * cases check that a run keeps the plan it took at its start, and that a read keeps its chapters
 * whole.
 */
#include <atomic>
#include <future>

#include "batch/workbench_fixture.h"

namespace {

using testsupport::WorkbenchTest;

// Every chapter is at level 1 with key _TocN, so tests can mark it by key; page is the page text
// the engine reports.
engine::ChapterEntry Chapter(int n, const wchar_t* page) {
  return {.level = 1,
          .title = L"Chapter " + std::to_wstring(n),
          .key = L"_Toc" + std::to_wstring(n),
          .pageText = page};
}

TEST_F(WorkbenchTest, ChaptersAreReadOnceAndMarksBuildThePlan) {
  script.chapters = {Chapter(1, L"1"), Chapter(2, L"3"), Chapter(3, L"7"), Chapter(4, L"9"),
                     Chapter(5, L"12")};
  script.pageCounts = {{L"book.docx", 20}};
  Add({Document(L"book.docx")});
  view.selected = bench.documents[0].row;
  // Progress values logged from here on belong to this read.
  auto from = view.progress.size();
  ASSERT_TRUE(bench.StartChapterReading(0));
  Wait();
  // The read reports 10, then 30, then 300 when it is done.
  EXPECT_EQ(ProgressSince(from), (std::vector<int>{10, 30, 300}));
  EXPECT_TRUE(bench.documents[0].chaptersLoaded);
  EXPECT_EQ(bench.documents[0].plan.chapters.size(), 5u);

  // Marking _Toc3 gives two pieces: one ending at that key, and one ending at the document's end.
  // With 20 pages and chapter 3 on page 7, 14 is the count of pages 7 through 20.
  bench.MarkChapter(L"_Toc3", true);
  ASSERT_EQ(view.shownPlan.size(), 2u);
  EXPECT_EQ(view.shownPlan[0].endKey, L"_Toc3");
  EXPECT_EQ(view.shownPlan[1].endKey, planning::kDocumentEndKey);
  EXPECT_EQ(view.shownPlan[1].pageCount, 14);
  // Taking away the only mark leaves no plan at all, not a single piece for the whole document.
  bench.MarkChapter(L"_Toc3", false);
  EXPECT_TRUE(view.shownPlan.empty());
}

}  // namespace

namespace {

// The window may start the next worker as soon as the last one left the busy state, and waits
// for that thread: the chapter reader must need nothing more of the window's thread by then.
TEST_F(WorkbenchTest, ANewWorkerRightAfterAChapterReadIsNotHeldUp) {
  // The fake returns 1 for a nonempty chapter list, so this read succeeds.
  script.chapters = {Chapter(1, L"1"), Chapter(2, L"2")};
  Add({Document(L"book.docx")});
  view.selected = bench.documents[0].row;
  bool posted = false;
  // The handler runs on the loop's thread, as the window's does.
  loop.SetHandler([&](const util::WorkerMessage& message) {
    bench.HandleMessage(message);
    // posted lets only the first BusyOff start a run; without it, the run's own BusyOff would
    // start yet another.
    if (std::holds_alternative<util::BusyOff>(message) && !posted) {
      posted = true;
      // Posted, so StartProcessing runs as a step of its own after this handler has returned.
      loop.PostWork([&] {
        view.baseTab = {.everyN = true, .everyText = L"1"};
        bench.processAllFlag = 1;
        bench.StartProcessing(run);
      });
    }
  });
  ASSERT_TRUE(bench.StartChapterReading(0));
  Wait();
  EXPECT_TRUE(bench.documents[0].chaptersLoaded);
  // Done shows that the run started after the read went all the way to its end.
  EXPECT_EQ(bench.documents[0].status, documents::DocumentStatus::Done);
}

}  // namespace

namespace {

// Holds the next worker inside StartWord until released, so the window's side can act while a
// worker runs.
class HeldWorker {
 public:
  // onStart runs on the worker's thread, inside StartWord, before the fake takes the script's
  // lock.
  HeldWorker(testsupport::EngineScript& script, batch::MessageLoop& loop) {
    script.onStart = [this, &loop] {
      // Atomic, because it is written on the worker's thread and read by the loop's RunUntil
      // predicate.
      reached_ = true;
      // RunUntil may be waiting for a message; this empty work wakes it, so the predicate is
      // checked again.
      loop.PostWork([] {});  // wakes the loop to see it
      // The worker blocks here until Release sets the promise; a promise can be set only once, so
      // one HeldWorker serves one hold.
      release_.get_future().wait();
    };
  }
  bool Reached() const { return reached_; }
  void Release() { release_.set_value(); }

 private:
  std::atomic<bool> reached_{false};
  std::promise<void> release_;
};

TEST_F(WorkbenchTest, DuringAChapterRunMarksPlansAndTheTabStayAsTheRunTookThem) {
  script.chapters = {Chapter(1, L"1"), Chapter(2, L"3"), Chapter(3, L"7"), Chapter(4, L"9"),
                     Chapter(5, L"12")};
  Add({Document(L"book.docx")});
  view.selected = bench.documents[0].row;
  ASSERT_TRUE(bench.StartChapterReading(0));
  Wait();
  bench.MarkChapter(L"_Toc3", true);
  // A copy of the chapter plan as it stands when the run starts.
  const auto plan = bench.documents[0].plan.chapterPlan;
  ASSERT_EQ(plan.size(), 2u);

  // The run cuts by the chapter plan.
  bench.planMode = planning::PlanKind::ChapterPlan;
  HeldWorker held(script, loop);
  bench.processAllFlag = 0;
  bench.StartProcessing(run);
  // Returns once the worker is inside StartWord, so what follows happens while the run is under
  // way.
  loop.RunUntil([&] { return held.Reached(); });
  // What the chapter view and the tabs may do meanwhile.
  bench.MarkChapter(L"_Toc3", false);
  bench.MarkChapter(L"_Toc4", true);
  bench.RebuildChapterPlan();
  bench.planMode = planning::PlanKind::PagePlan;
  // Chapter 3 keeps its mark and chapter 4 gets none: marks made during the run do not change the
  // chapters or the plan.
  EXPECT_TRUE(bench.documents[0].plan.chapters[2].marked);
  EXPECT_FALSE(bench.documents[0].plan.chapters[3].marked);
  EXPECT_EQ(bench.documents[0].plan.chapterPlan, plan);
  held.Release();
  Wait();

  // The exports follow the copied plan, not the marks made during the run.
  ASSERT_EQ(script.exports.size(), 2u) << "cut by chapters, as when the run started";
  EXPECT_EQ(script.exports[0].endKey, L"_Toc3");
  EXPECT_EQ(script.exports[1].endKey, planning::kDocumentEndKey);
  EXPECT_EQ(bench.documents[0].status, documents::DocumentStatus::Done);
  // Idle again: marks work.
  bench.MarkChapter(L"_Toc4", true);
  EXPECT_EQ(bench.documents[0].plan.chapterPlan.size(), 3u);
}

// The mark comes while the read is held in StartWord, before it has any chapters; afterwards the
// read chapters carry no mark and no plan is shown.
TEST_F(WorkbenchTest, AMarkDuringAChapterReadLeavesTheReadChaptersWhole) {
  script.chapters = {Chapter(1, L"1"), Chapter(2, L"3"), Chapter(3, L"7")};
  Add({Document(L"book.docx")});
  view.selected = bench.documents[0].row;
  HeldWorker held(script, loop);
  ASSERT_TRUE(bench.StartChapterReading(0));
  loop.RunUntil([&] { return held.Reached(); });
  bench.MarkChapter(L"_Toc2", true);
  held.Release();
  Wait();
  ASSERT_EQ(bench.documents[0].plan.chapters.size(), 3u);
  EXPECT_FALSE(bench.documents[0].plan.chapters[1].marked);
  EXPECT_TRUE(view.shownPlan.empty());
}

}  // namespace
