/*
 * Builds the folder paths and the file name of each piece, and gets a piece's path ready for
 * writing. MakeResultPath names a piece by its page range, its chapter titles or its number,
 * according to the naming setting, and ChapterName shortens the titles to fit
 * kMaxResultNameLength. PrepareResultFile then checks the path length, creates the folders and
 * removes an old file.
 */
#include "planning/output_naming.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "planning/output_folders.h"
#include "platform/files.h"
#include "platform/text.h"
#include "util/names.h"
#include "util/paths.h"
#include "util/program_folders.h"

namespace planning {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxPathLength = 255;
constexpr wchar_t kTooLong[] = L"Total path and file name length must not exceed 255 characters.";
constexpr wchar_t kInUse[] = L"   Result file can not be saved. Destintion file may be in use.";
}  // namespace

std::wstring ExportFolder(const settings::Settings& settings) {
  return settings.exportFolder.empty() ? util::ProgramFolder() : settings.exportFolder;
}

std::wstring OutputFolder(const settings::Settings& settings, std::wstring_view folderName) {
  // The names are simply joined. A stored export folder ends in a separator, so "C:\Out\" and
  // "Book" give "C:\Out\Book".
  return ExportFolder(settings) + std::wstring(folderName);
}

bool ClearOutputFolder(const settings::Settings& settings, std::wstring_view folderName) {
  // Refused and NotOurs break out to false, so a same-named folder of the user's is never deleted.
  switch (InspectOutputFolder(settings, folderName)) {
    case OutputFolderState::Absent:
      return true;
    case OutputFolderState::Ours:
      util::DeleteDirectoryTree(OutputFolder(settings, folderName));
      return true;
    case OutputFolderState::Refused:
    case OutputFolderState::NotOurs:
      break;
  }
  return false;
}

std::wstring CleanChapterTitle(std::wstring_view title, std::size_t maxLength) {
  std::wstring shortened(title);
  if (shortened.size() > maxLength) {
    // Three characters are left for the dots: a limit of 50 keeps 47 of them. A limit of 3 or less
    // keeps nothing, so only "..." remains before the text is made safe.
    std::size_t keep = maxLength > 3 ? maxLength - 3 : 0;
    // Never half of a UTF-16 surrogate pair.
    if (keep > 0 && shortened[keep - 1] >= 0xD800 && shortened[keep - 1] < 0xDC00)
      --keep;
    shortened = shortened.substr(0, keep) + L"...";
  }
  return util::MakeFileNameSafe(shortened);
}

namespace {

// "[begin]-[end]" + tail, the longer title shortened first until the name fits.
std::wstring ChapterName(const PageRange& range, const std::wstring& tail) {
  // Each round lowers the limit of the longer cleaned title (the begin title on a tie) to one
  // below the smaller of its limit and its cleaned size, and never below 4. For example, an
  // 80-character begin title cleaned to 50 characters moves beginMax from 50 to 49.
  std::size_t beginMax = 50, endMax = 50;
  for (;;) {
    std::wstring begin = CleanChapterTitle(range.beginText, beginMax);
    std::wstring end = CleanChapterTitle(range.endText, endMax);
    std::wstring name = L"[" + begin + L"]-[" + end + L"]" + tail;
    // Once both limits reach 4, any title longer than 4 is cut to one character plus "...", and
    // the name is returned even if it still does not fit.
    if (platform::NameLength(name) <= kMaxResultNameLength || (beginMax <= 4 && endMax <= 4))
      return name;
    bool cutBegin =
        beginMax > 4 && (endMax <= 4 || platform::NameLength(begin) >= platform::NameLength(end));
    std::size_t& max = cutBegin ? beginMax : endMax;
    max = std::min(max, std::max<std::size_t>((cutBegin ? begin : end).size(), 5)) - 1;
  }
}

}  // namespace

std::wstring MakeResultPath(const settings::Settings& settings, std::wstring_view folderName,
                            std::wstring_view extension, const PageRange& range, std::int32_t k,
                            bool chapterPlan, int copy) {
  // With copy 2 the name becomes, for example, "[1]-[10] (2)" followed by the extension.
  std::wstring tail =
      (copy > 1 ? L" (" + std::to_wstring(copy) + L")" : L"") + std::wstring(extension);
  std::wstring piece;
  switch (settings.naming) {
    case settings::Naming::Range:
      piece = chapterPlan ? ChapterName(range, tail)
                          : L"[" + std::to_wstring(range.firstPage) + L"]-[" +
                                std::to_wstring(range.lastPage) + L"]" + tail;
      break;
    case settings::Naming::Number:
      piece = std::to_wstring(k) + tail;
      break;
    case settings::Naming::Unknown:
      return ExportFolder(settings);
  }
  std::wstring path = OutputFolder(settings, folderName) + platform::kPathSeparator + piece;
  // Line breaks in chapter titles are removed from the whole path, but only for chapter plans.
  if (chapterPlan)
    std::erase_if(path, [](wchar_t c) { return c == L'\r' || c == L'\n'; });
  return path;
}

std::optional<PrepareFailure> PrepareResultFile(std::wstring_view name, std::wstring_view path,
                                                bool chapterPlan) {
  // The whole path is checked in wide characters before any folder is created.
  if (path.size() > kMaxPathLength) {
    return PrepareFailure{PrepareFailure::Kind::TooLong, L"'" + std::wstring(name) + L"' " +
                                                             (chapterPlan ? L" " : L"") + kTooLong};
  }
  util::CreateDirectoryChain(path);
  if (path.empty())
    return std::nullopt;
  fs::path file = platform::ToPath(path);
  std::error_code error;
  auto status = fs::symlink_status(file, error);
  // When no entry stands under the name, or its status cannot be read, there is nothing to remove.
  if (error || !fs::exists(status))
    return std::nullopt;
  // Only a file is deleted; a folder standing under the name is never emptied.
  if (fs::is_directory(status) || !fs::remove(file, error) || error) {
    return PrepareFailure{PrepareFailure::Kind::InUse, std::wstring(name) + kInUse};
  }
  return std::nullopt;
}

}  // namespace planning
