// Each worker is a thread that takes the next document of the list and reads and cuts it in a
// session of its own, so with an engine (and, where the document needs one, a LibreOffice) of
// its own; it hands back what the document came to. The calling thread prints the outcomes in
// list order as they complete, so the output is the same for any number of workers.

#include "cli/split.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include "cli/session.h"
#include "documents/document_list.h"
#include "planning/output_folders.h"
#include "platform/text.h"
#include "util/message_box.h"
#include "util/work_folder.h"

namespace cli {

namespace {

using documents::DocumentStatus;

// What one document came to, printed when its turn comes.
struct Outcome {
  std::vector<std::wstring> messages;  // shown while it was read and cut, in order
  std::string line;                    // for standard output; empty when it left the list
  std::wstring why;                    // for standard error when it did not end Done
  bool done = false;
};

// The messages of the document this thread works for; none: a message is shown at once.
thread_local std::vector<std::wstring>* shownHere = nullptr;

class ShownFor {
 public:
  explicit ShownFor(std::vector<std::wstring>* messages)
      : outer_(std::exchange(shownHere, messages)) {}
  ~ShownFor() { shownHere = outer_; }
  ShownFor(const ShownFor&) = delete;
  ShownFor& operator=(const ShownFor&) = delete;

 private:
  std::vector<std::wstring>* outer_;
};

// While it lives, what a thread shows for a document is kept with that document; the rest is
// shown where it was before.
class RoutedMessages {
 public:
  explicit RoutedMessages(Console& console)
      : console_(console), previous_(util::SetMessagePresenter(nullptr)) {
    util::SetMessagePresenter([this](std::wstring_view text, util::WindowHandle owner) {
      if (shownHere != nullptr)
        shownHere->emplace_back(text);
      else
        Show(text, owner);
    });
  }
  ~RoutedMessages() { util::SetMessagePresenter(std::move(previous_)); }
  RoutedMessages(const RoutedMessages&) = delete;
  RoutedMessages& operator=(const RoutedMessages&) = delete;

  void Show(std::wstring_view text, util::WindowHandle owner = nullptr) {
    if (previous_)
      previous_(text, owner);
    else
      console_.Message(text);
  }

 private:
  Console& console_;
  util::MessagePresenter previous_;
};

// The engine of one run for one document. The workbench makes it on the run's thread and ends
// it there, after everything the run shows: meanwhile that thread's messages are the document's.
class DocumentEngine final : public batch::WordEngine {
 public:
  DocumentEngine(const batch::WordEngineFactory& engines, std::vector<std::wstring>* messages)
      : shown_(messages), engine_(engines()) {}

  bool StartWord() override { return engine_->StartWord(); }
  bool QuitWord() override { return engine_->QuitWord(); }
  std::int32_t ReadPageCount(std::wstring_view path, std::wstring& timeText,
                             util::MessageTarget* window, std::int32_t progressBase,
                             std::int32_t progressStep) override {
    return engine_->ReadPageCount(path, timeText, window, progressBase, progressStep);
  }
  std::int32_t ReadChapters(std::wstring_view path, std::vector<engine::ChapterEntry>& chapters,
                            util::MessageTarget* window) override {
    return engine_->ReadChapters(path, chapters, window);
  }
  std::int32_t ExportPageRange(std::wstring_view sourcePath, std::wstring_view targetPath,
                               std::int32_t firstPage, std::int32_t lastPage,
                               std::int32_t documentPages, settings::Alignment alignment) override {
    return engine_->ExportPageRange(sourcePath, targetPath, firstPage, lastPage, documentPages,
                                    alignment);
  }
  std::int32_t ExportChapterRange(std::wstring_view sourcePath, std::wstring_view targetPath,
                                  std::wstring_view beginKey, std::wstring_view endKey) override {
    return engine_->ExportChapterRange(sourcePath, targetPath, beginKey, endKey);
  }
  batch::PieceCheck VerifyPiece(std::wstring_view piecePath, std::wstring& difference) override {
    return engine_->VerifyPiece(piecePath, difference);
  }

 private:
  ShownFor shown_;  // first: it outlives the engine, whose end may show a message too
  std::unique_ptr<batch::WordEngine> engine_;
};

// The run as every worker sees it; read only while the workers run.
struct Job {
  const Options& options;
  const settings::Settings& settings;
  const batch::WordEngineFactory& engines;
  std::vector<std::wstring> paths;    // the list, folders searched, in order
  std::vector<std::wstring> folders;  // each document's output folder name
};

// What the workers share with the printing thread.
class Board {
 public:
  Board(std::size_t documents, std::size_t workers) : outcomes_(documents), progress_(workers, 0) {}

  // The next document of the list; none when every one is taken or a worker failed.
  std::optional<std::size_t> Take() {
    std::lock_guard guard(lock_);
    if (next_ == outcomes_.size() || failure_)
      return std::nullopt;
    return next_++;
  }

  // The progress (0 to 300) of the document a worker cuts.
  void Progress(std::size_t worker, int value) {
    Change([&] { progress_[worker] = value; });
  }

  void Finish(std::size_t index, std::size_t worker, Outcome outcome) {
    Change([&] {
      outcomes_[index] = std::move(outcome);
      progress_[worker] = 0;
      ++finished_;
    });
  }

  // Something the run cannot go on from; raised to the printing thread.
  void Fail(std::exception_ptr failure) {
    Change([&] {
      if (!failure_)
        failure_ = failure;
    });
  }

  // Waits for the outcome of document `index`, drawing the progress of the whole run meanwhile.
  Outcome Await(std::size_t index, const std::function<void(int)>& draw) {
    std::unique_lock guard(lock_);
    for (;;) {
      if (failure_)
        std::rethrow_exception(failure_);
      if (outcomes_[index])
        return std::move(*outcomes_[index]);
      if (changed_) {
        changed_ = false;
        int value = Overall();
        guard.unlock();
        draw(value);
        guard.lock();
        continue;
      }
      wake_.wait(guard);
    }
  }

 private:
  template <typename Step>
  void Change(Step step) {
    {
      std::lock_guard guard(lock_);
      step();
      changed_ = true;
    }
    wake_.notify_one();
  }

  int Overall() const {
    long long sum = 300LL * static_cast<long long>(finished_);
    for (int value : progress_)
      sum += value;
    return static_cast<int>(sum / static_cast<long long>(outcomes_.size()));
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::vector<std::optional<Outcome>> outcomes_;
  std::vector<int> progress_;
  std::size_t next_ = 0;
  std::size_t finished_ = 0;
  bool changed_ = false;
  std::exception_ptr failure_;
};

// Reads and cuts one document of the list as the window would, alone in its list.
void Cut(const Job& job, std::size_t index, const std::function<void(int)>& progress,
         Outcome& outcome) {
  ShownFor shown(&outcome.messages);
  bool cutting = false;  // the bar follows the cut, not the reading before it
  Session session(
      [&job, &outcome] { return std::make_unique<DocumentEngine>(job.engines, &outcome.messages); },
      [&cutting, &progress](int value) {
        if (cutting)
          progress(value);
      });
  auto& bench = session.bench;
  bench.SetFolderChoice([&job, index](const batch::DocumentEntry&) { return job.folders[index]; });
  session.TakeIn({job.paths[index]});
  if (bench.documents.empty())
    return;  // gone from where it was listed
  const Options& options = job.options;
  if (options.chapters) {
    bench.planMode = planning::PlanKind::ChapterPlan;
    if (bench.documents[0].row != 0) {
      session.ReadChapters(0);
      auto& chapters = bench.documents[0].plan.chapters;
      for (int n : *options.chapters) {
        if (n <= static_cast<int>(chapters.size()))
          chapters[n - 1].marked = true;
      }
      bench.RebuildChapterPlan();
    }
  } else {
    bench.planMode = planning::PlanKind::PagePlan;
    session.view.baseTab = {.everyN = options.every.has_value(),
                            .everyText = options.every.value_or(L""),
                            .manualText = options.pages.value_or(L"")};
  }
  // A document that cannot be read or is protected is cut anyway, as the window would.
  const DocumentStatus before = bench.documents[0].status;
  bench.processAllFlag = 1;
  cutting = true;
  bench.StartProcessing(job.settings);
  session.Wait();

  const auto& e = bench.documents[0];
  bool processed = e.status == DocumentStatus::Done || e.status == DocumentStatus::Failed;
  DocumentStatus shownStatus = processed ? e.status : before;
  outcome.line = std::string(StatusName(shownStatus)) + '\t' +
                 platform::ToUtf8(processed ? e.resultFolder : L"") + '\t' +
                 platform::ToUtf8(e.path) + '\n';
  outcome.why = WhyNotDone(e, shownStatus);
  outcome.done = shownStatus == DocumentStatus::Done;
}

void Work(const Job& job, Board& board, std::size_t worker) {
  try {
    while (auto index = board.Take()) {
      auto progress = [&board, worker](int value) { board.Progress(worker, value); };
      Outcome outcome;
      Cut(job, *index, progress, outcome);
      board.Finish(*index, worker, std::move(outcome));
    }
  } catch (...) {
    board.Fail(std::current_exception());
  }
}

}  // namespace

int Split(const Options& options, const settings::Settings& settings, std::ostream& out,
          Console& console, const batch::WordEngineFactory& engines) {
  Job job{options, settings, engines, {}, {}};
  documents::DocumentList list;
  for (const auto& path : options.paths)
    documents::AddPath(list, path);
  if (list.empty())
    return 1;
  // Chosen over the whole list, in its order, before any document is cut: the folders one
  // worker would have chosen, and no two workers take the same one. No folder may hold a
  // document of the list or the working copies.
  std::vector<std::wstring> keep = {util::WorkFolder()};
  for (const auto& entry : list)
    keep.push_back(entry.path);
  planning::OutputFolderChooser chooser(settings, keep);
  for (const auto& entry : list) {
    job.paths.push_back(entry.path);
    job.folders.push_back(chooser.Choose(entry.name));
  }

  RoutedMessages messages(console);
  const std::size_t workers =
      std::clamp(static_cast<std::size_t>(std::max(options.jobs, 1)), std::size_t{1}, list.size());
  Board board(list.size(), workers);
  std::vector<std::jthread> threads;
  for (std::size_t worker = 0; worker < workers; ++worker)
    threads.emplace_back(Work, std::cref(job), std::ref(board), worker);

  int status = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Outcome outcome = board.Await(i, [&console](int value) { console.Progress(value); });
    console.EndProgress();
    for (const auto& text : outcome.messages)
      messages.Show(text);
    out << outcome.line << std::flush;
    if (!outcome.why.empty())
      console.Message(outcome.why);
    if (!outcome.done)
      status = 1;
  }
  return status;
}

}  // namespace cli
