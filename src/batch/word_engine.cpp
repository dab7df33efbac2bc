/*
 * Adapts engine::wordctrl to the WordEngine interface: every call forwards to the one wordctrl the
 * object owns, and MakeWordEngine builds a fresh adapter per call, so a WordEngineFactory hands
 * each worker an engine of its own. VerifyPiece is the only member that reshapes a result, mapping
 * wordctrl's integer code onto PieceCheck.
 */
#include "batch/word_engine.h"

#include "engine/wordctrl.h"

namespace batch {

namespace {

class WordctrlEngine final : public WordEngine {
 public:
  bool StartWord() override { return word_.StartWord(); }
  bool QuitWord() override { return word_.QuitWord(); }
  std::int32_t ReadPageCount(std::wstring_view path, std::wstring& timeText,
                             util::MessageTarget* window, std::int32_t progressBase,
                             std::int32_t progressStep) override {
    return word_.ReadPageCount(path, timeText, window, progressBase, progressStep);
  }
  std::int32_t ReadChapters(std::wstring_view path, std::vector<engine::ChapterEntry>& chapters,
                            util::MessageTarget* window) override {
    return word_.ReadChapters(path, chapters, window);
  }
  std::int32_t ExportPageRange(std::wstring_view sourcePath, std::wstring_view targetPath,
                               std::int32_t firstPage, std::int32_t lastPage,
                               std::int32_t documentPages, settings::Alignment alignment) override {
    // The engine takes the alignment as its flags: 1 sentence, 2 paragraph.
    return word_.ExportPageRange(sourcePath, targetPath, firstPage, lastPage, documentPages,
                                 static_cast<std::int32_t>(alignment));
  }
  std::int32_t ExportChapterRange(std::wstring_view sourcePath, std::wstring_view targetPath,
                                  std::wstring_view beginKey, std::wstring_view endKey) override {
    return word_.ExportChapterRange(sourcePath, targetPath, beginKey, endKey);
  }
  PieceCheck VerifyPiece(std::wstring_view piecePath, std::wstring& difference) override {
    // 1 is Passed and 0 NotChecked; any other code, negative ones included, becomes Failed.
    // PieceFault lets both Passed and NotChecked stand, so only Failed stops a run.
    switch (word_.VerifyPiece(piecePath, difference)) {
      case 1:
        return PieceCheck::Passed;
      case 0:
        return PieceCheck::NotChecked;
      default:
        return PieceCheck::Failed;
    }
  }

 private:
  // The single engine all calls go through; it lives exactly as long as this adapter.
  engine::wordctrl word_;
};

}  // namespace

// Each call makes a separate engine; ProcessWorker starts it with StartWord and quits it with
// QuitWord on its own thread.
std::unique_ptr<WordEngine> MakeWordEngine() {
  return std::make_unique<WordctrlEngine>();
}

}  // namespace batch
