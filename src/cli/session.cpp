/*
 * Names each document status for printing, builds the line telling why a document did not finish,
 * and drives the workbench on the calling thread. Workers' messages reach the bench through the
 * loop's handler, and progress messages also reach the callback. TakeIn and ReadChapters start
 * work, then Wait runs the loop until no worker is active.
 */
#include "cli/session.h"

namespace cli {

using documents::DocumentStatus;

const char* StatusName(DocumentStatus status) {
  switch (status) {
    case DocumentStatus::New:
      return "New";
    case DocumentStatus::Ready:
      return "Ready";
    case DocumentStatus::Planned:
      return "Planned";
    case DocumentStatus::Processing:
      return "Processing";
    case DocumentStatus::Done:
      return "Done";
    case DocumentStatus::Failed:
      return "Failed";
    case DocumentStatus::Protected:
      return "Protected";
  }
  return "?";
}

std::wstring WhyNotDone(const documents::DocumentEntry& entry, DocumentStatus shown) {
  if (shown != DocumentStatus::Failed && shown != DocumentStatus::Protected)
    return {};
  // An empty reason is printed as "no reason was given" rather than leaving the line bare.
  return entry.path + L": " + (entry.reason.empty() ? L"no reason was given" : entry.reason);
}

Session::Session(batch::WordEngineFactory engines, std::function<void(int)> progress)
    : bench(view, loop, std::move(engines)), progress_(std::move(progress)) {
  loop.SetHandler([this](const util::WorkerMessage& message) {
    bench.HandleMessage(message);
    const auto* step = std::get_if<util::Progress>(&message);
    // A progress value goes to the callback only after the bench has handled the message, and only
    // when a callback was given.
    if (step && progress_)
      progress_(step->value);
  });
}

void Session::Wait() {
  loop.RunUntil([this] { return !bench.WorkerActive(); });
}

void Session::TakeIn(const std::vector<std::wstring>& paths) {
  bench.AcceptDrop(paths);
  Wait();
}

void Session::ReadChapters(std::size_t index) {
  view.selected = bench.documents[index].row;
  // When no reading starts, the loop is not run and the call returns at once.
  if (bench.StartChapterReading(static_cast<int>(index)))
    Wait();
}

}  // namespace cli
