// Where Word is not installed, the COM path reports it and the worker leaves the busy state.

#include <gtest/gtest.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "batch/memory_view.h"
#include "batch/message_loop.h"
#include "batch/word_engine.h"
#include "batch/workbench.h"
#include "engine/com_apartment.h"
#include "support/temp_folder.h"
#include "util/message_box.h"

namespace {

TEST(WordOverCom, MissingWordIsReportedAndTheBusyStateEnds) {
  testsupport::TempFolder program;
  testsupport::ProgramFolderScope scope(program);
  std::vector<std::wstring> messages;
  // The presenter in use before the test is kept and put back after the loop, so message boxes
  // elsewhere are not captured into this vector.
  auto previous = util::SetMessagePresenter(
      [&messages](std::wstring_view text, util::WindowHandle) { messages.emplace_back(text); });

  batch::MemoryView view;
  batch::MessageLoop loop;
  batch::Workbench bench(view, loop, batch::MakeWordEngine);
  // Worker messages reach the bench only through this handler, so pumping the loop is what moves
  // the bench out of its busy state.
  loop.SetHandler([&bench](const util::WorkerMessage& message) { bench.HandleMessage(message); });
  std::wstring document = program / L"报告 a.docx";
  testsupport::WriteFile(document, "x");
  bench.AddFiles({document});
  // Pumps the loop until the bench reports that its worker is no longer active.
  loop.RunUntil([&bench] { return !bench.WorkerActive(); });
  util::SetMessagePresenter(previous);

  EXPECT_EQ(messages,
            (std::vector<std::wstring>{
                L"MS Word initialization failed. Ensure that you have already installed"}));
  EXPECT_EQ(bench.busyFlag, 0);
  EXPECT_TRUE(view.listEnabled);
  ASSERT_EQ(bench.documents.size(), 1u);
  // The file keeps status New at row 0, so a failed Word start does not change the document's
  // entry.
  EXPECT_EQ(bench.documents[0].status, documents::DocumentStatus::New);
  EXPECT_EQ(bench.documents[0].row, 0u);
}

// The engine's thread has COM retry the calls a busy Word refuses, while it is in its apartment.
TEST(WordOverCom, TheEnginesApartmentRetriesRefusedCalls) {
  engine::ComApartment apartment;
  apartment.Enter();
  IMessageFilter* filter = nullptr;
  // Registering a null filter removes the apartment's filter and hands it back, so the test can
  // call it directly.
  ASSERT_TRUE(SUCCEEDED(CoRegisterMessageFilter(nullptr, &filter)));
  ASSERT_NE(filter, nullptr);
  // For SERVERCALL_RETRYLATER, a return of 100 asks COM to retry the call after 100 ms instead of
  // cancelling it.
  EXPECT_EQ(filter->RetryRejectedCall(nullptr, 0, SERVERCALL_RETRYLATER), 100u);
  IMessageFilter* none = nullptr;
  // Putting the filter back leaves the apartment as Enter set it, before Leave runs.
  ASSERT_TRUE(SUCCEEDED(CoRegisterMessageFilter(filter, &none)));
  filter->Release();
  apartment.Leave();
}

}  // namespace
