/*
 * Provides a scripted engine for workbench tests: each call answers from an EngineScript that the
 * test fills in, and records what it was asked. FakeEngines returns a factory, and every engine it
 * makes refers to the same script, so counts and records add up over all workers. The counters,
 * exports and checked pieces are updated under script.lock, because workers call in from their own
 * threads; the scripted answers are read without it. Page reads look documents up by their file
 * content, not by their path.
 */
#include "batch/fake_engine.h"

#include <algorithm>

#include "support/temp_folder.h"
#include "util/message_box.h"

namespace testsupport {

namespace {

class FakeEngine final : public batch::WordEngine {
 public:
  explicit FakeEngine(EngineScript& script) : script_(script) {}

  bool StartWord() override {
    // onStart runs before the lock is taken, so a hold there keeps no other thread off the lock.
    if (script_.onStart)
      script_.onStart();
    std::lock_guard guard(script_.lock);
    ++script_.starts;
    return script_.startSucceeds;
  }
  bool QuitWord() override {
    std::lock_guard guard(script_.lock);
    ++script_.quits;
    return true;
  }
  // The key is the file's content: a test document's working copy holds its own name, so a.docx
  // reads as "a.docx".
  std::int32_t ReadPageCount(std::wstring_view path, std::wstring& timeText,
                             util::MessageTarget* window, std::int32_t base,
                             std::int32_t step) override {
    // The work copy has no name of its own; the test scripts by the copied content.
    std::wstring key = Content(path);
    // One progress post per read, at base + step, before the answer is returned.
    if (window != nullptr)
      window->Post(util::Progress{base + step});
    // The scripted count, or 5 when none is scripted; a file that no longer exists overrides both
    // with -1.
    int pages = 5;
    if (auto it = script_.pageCounts.find(key); it != script_.pageCounts.end())
      pages = it->second;
    if (!Exists(path))
      pages = -1;
    // timeText is set only when a time is scripted; otherwise it is left as the caller passed it.
    if (auto it = script_.times.find(key); it != script_.times.end())
      timeText = it->second;
    return pages;
  }
  std::int32_t ReadChapters(std::wstring_view, std::vector<engine::ChapterEntry>& chapters,
                            util::MessageTarget*) override {
    // The scripted chapters are appended to whatever the vector already holds; the result is -1
    // only when it is still empty.
    chapters.insert(chapters.end(), script_.chapters.begin(), script_.chapters.end());
    return chapters.empty() ? -1 : 1;
  }
  std::int32_t ExportPageRange(std::wstring_view source, std::wstring_view target,
                               std::int32_t first, std::int32_t last, std::int32_t pages,
                               settings::Alignment align) override {
    // Recorded before any check, so failing and empty-range exports appear in exports too.
    Record({std::wstring(source), std::wstring(target), first, last, pages, align, {}, {}});
    if (first > last)
      return -1;
    // A page export that starts on a scripted failing page shows the failure text if there is any,
    // then fails without writing a file.
    if (std::find(script_.failingFirstPages.begin(), script_.failingFirstPages.end(), first) !=
        script_.failingFirstPages.end()) {
      if (!script_.failureText.empty())
        util::ShowMessageBox(script_.failureText);
      return -1;
    }
    // Writes a small file, so the piece exists at its target.
    WriteFile(target, "piece");
    return 1;
  }
  std::int32_t ExportChapterRange(std::wstring_view source, std::wstring_view target,
                                  std::wstring_view beginKey, std::wstring_view endKey) override {
    // Chapter exports are recorded with zero page fields and their two keys.
    Record({std::wstring(source), std::wstring(target), 0, 0, 0, settings::Alignment::None,
            std::wstring(beginKey), std::wstring(endKey)});
    // A file is written only when the scripted result is 1; any other result leaves the target
    // absent.
    if (script_.chapterExportResult == 1)
      WriteFile(target, "chapter");
    return script_.chapterExportResult;
  }

  // Every checked path is recorded in order; only paths listed in pieceFaults fail, and they hand
  // back their scripted difference.
  batch::PieceCheck VerifyPiece(std::wstring_view piecePath, std::wstring& difference) override {
    std::lock_guard guard(script_.lock);
    script_.verified.emplace_back(piecePath);
    auto it = script_.pieceFaults.find(std::wstring(piecePath));
    if (it == script_.pieceFaults.end())
      return batch::PieceCheck::Passed;
    difference = it->second;
    return batch::PieceCheck::Failed;
  }

 private:
  // Each byte becomes one wide character, so ASCII content gives the same text as the script's
  // keys.
  static std::wstring Content(std::wstring_view path) {
    std::string bytes = ReadFile(path);
    return std::wstring(bytes.begin(), bytes.end());
  }
  void Record(ExportCall call) {
    std::lock_guard guard(script_.lock);
    script_.exports.push_back(std::move(call));
  }
  EngineScript& script_;
};

}  // namespace

// Each call makes a new engine bound to the same script, which is captured by reference and so
// must outlive every engine.
batch::WordEngineFactory FakeEngines(EngineScript& script) {
  return [&script] { return std::make_unique<FakeEngine>(script); };
}

}  // namespace testsupport
