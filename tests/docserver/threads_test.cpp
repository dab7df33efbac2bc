// Each worker has its own server; several of them work on one file at the same time.
#include <gtest/gtest.h>

#include <thread>

#include "docserver/calls.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"

namespace docserver::test {
namespace {

using namespace testsupport::docx;

// Each of twenty paragraphs ends a page with a break and carries "x" onto the next, which gives 21
// pages. Four workers, each with its own application, run five rounds: open, delete the first 10
// characters, save to the worker's own piece, close, then count the piece's pages. Deleting "Page
// 0. Mo" leaves every break in place, so each count stays 21.
TEST(DocserverThreads, ServersOnSeveralThreadsShareNothing) {
  testsupport::TempFolder folder;
  std::string body;
  for (int i = 0; i < 20; ++i)
    body +=
        Para(TextRun("Page " + std::to_string(i) + ". More text.") + PageBreak() + TextRun("x"));
  Builder().Body(body).Pages(21).Save(folder / L"d.docx");
  std::vector<int> pages(4, 0);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&, t] {
      auto app = CreateApplication();
      for (int round = 0; round < 5; ++round) {
        auto doc = Open(app, folder / L"d.docx", false);
        auto sel = Obj(app, Member::ApplicationSelection);
        Call(sel, Member::SelectionSetRange, {Variant::I4(0), Variant::I4(10)});
        auto sentences = Obj(Obj(sel, Member::SelectionRange), Member::RangeSentences);
        Text(Obj(sentences, Member::SentencesItem, {Variant::I4(1)}));
        Call(sel, Member::SelectionDelete, {Variant::I4(1).ByRef(), Variant::I4(1).ByRef()});
        SaveAs(doc, folder / (L"piece" + std::to_wstring(t) + L".docx"), 12);
        Call(doc, Member::DocumentClose, {Omitted(), Omitted(), Omitted()});
        // Each worker writes only its own element of pages, and every worker is joined before the
        // vector is read.
        pages[static_cast<std::size_t>(t)] =
            PageCount(Open(app, folder / (L"piece" + std::to_wstring(t) + L".docx")));
      }
      Call(app, Member::ApplicationQuit, {Omitted(), Omitted(), Omitted()});
    });
  for (auto& w : workers)
    w.join();
  EXPECT_EQ(pages, std::vector<int>(4, 21));
}

}  // namespace
}  // namespace docserver::test
