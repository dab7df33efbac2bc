#pragma once
// The window, without a window: the workbench the window program drives, over an in-memory
// view, with the calling thread as its window's thread.

#include <functional>
#include <string>
#include <vector>

#include "batch/memory_view.h"
#include "batch/message_loop.h"
#include "batch/workbench.h"

namespace cli {

// The status as varnik-cli names it.
const char* StatusName(documents::DocumentStatus status);

// "PATH: REASON" for a document shown Failed or Protected; empty for any other status.
std::wstring WhyNotDone(const documents::DocumentEntry& entry, documents::DocumentStatus shown);

class Session {
 public:
  // progress gets the workers' progress (0 to 300) on this thread.
  Session(batch::WordEngineFactory engines, std::function<void(int)> progress);

  // Handles the workers' messages until the running worker has ended.
  void Wait();
  // Adds the paths (folders searched) and reads every new document.
  void TakeIn(const std::vector<std::wstring>& paths);
  // Reads the chapters of document `index` as the Chapter tab does for the selected row.
  void ReadChapters(std::size_t index);

  batch::MemoryView view;
  batch::MessageLoop loop;
  batch::Workbench bench;

 private:
  std::function<void(int)> progress_;
};

}  // namespace cli
