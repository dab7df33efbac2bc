/*
 * Decides whether a folder under the export folder is the program's own: it must be a real
 * directory holding the hidden marker file. InspectOutputFolder classifies a name, and
 * ClaimOutputFolder makes the folder and marks it. OutputFolderChooser combines that check with
 * the names already taken in the run and with the documents that must not lie inside a chosen
 * folder.
 */
#include "planning/output_folders.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <system_error>

#include "planning/output_naming.h"
#include "platform/files.h"
#include "platform/text.h"
#include "util/paths.h"

namespace planning {

namespace fs = std::filesystem;

namespace {

// Where weakly_canonical fails, this falls back to an absolute, lexically normalised path, so that
// Holds still compares paths of the same form.
fs::path Resolved(std::wstring_view path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(platform::ToPath(path), error);
  return error ? fs::absolute(platform::ToPath(path), error).lexically_normal() : resolved;
}

// The file is held when its path relative to the folder is non-empty and does not climb out. The
// folder itself gives ".", so it counts as held.
bool Holds(const fs::path& folder, const fs::path& file) {
  fs::path relative = file.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

bool IsOwnOutputFolder(std::wstring_view folder) {
  std::error_code error;
  fs::path path = platform::ToPath(folder);
  if (!fs::is_directory(fs::symlink_status(path, error)))
    return false;
  return fs::is_regular_file(
      fs::symlink_status(path / platform::ToPath(kOutputFolderMarker), error));
}

OutputFolderState InspectOutputFolder(const settings::Settings& settings,
                                      std::wstring_view folderName) {
  if (folderName.empty() || folderName == L"." || folderName == L".." ||
      std::any_of(folderName.begin(), folderName.end(), platform::IsSeparator)) {
    return OutputFolderState::Refused;
  }
  std::wstring folder = OutputFolder(settings, folderName);
  std::error_code error;
  // Only a missing entry is Absent. A file, a link or a folder standing under the name is judged
  // by the marker test.
  if (fs::symlink_status(platform::ToPath(folder), error).type() == fs::file_type::not_found)
    return OutputFolderState::Absent;
  return IsOwnOutputFolder(folder) ? OutputFolderState::Ours : OutputFolderState::NotOurs;
}

bool ClaimOutputFolder(const settings::Settings& settings, std::wstring_view folderName) {
  std::wstring folder = OutputFolder(settings, folderName);
  std::wstring marker = util::JoinPath(folder, kOutputFolderMarker);
  util::CreateDirectoryChain(marker);
  {
    // The file is opened for appending, so an existing marker is kept rather than truncated. It is
    // closed at the end of the block, before it is hidden.
    std::ofstream file(platform::ToPath(marker), std::ios::binary | std::ios::app);
    if (!file)
      return false;
  }
  platform::HideFile(marker);
  return IsOwnOutputFolder(folder);
}

// Characters are compared after towlower, so the chooser's used set takes "Book" and "book" as the
// same name.
bool CaseInsensitiveLess::operator()(const std::wstring& a, const std::wstring& b) const {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(static_cast<wint_t>(x)) < std::towlower(static_cast<wint_t>(y));
      });
}

OutputFolderChooser::OutputFolderChooser(settings::Settings settings,
                                         const std::vector<std::wstring>& keep)
    : settings_(std::move(settings)) {
  for (const auto& path : keep) {
    if (!path.empty())
      keep_.push_back(Resolved(path));
  }
}

std::wstring OutputFolderChooser::Choose(const std::wstring& name) {
  std::wstring folderName = name;
  // The suffix is always added to the original name. If "Book" and "Book (2)" are both taken or
  // unusable, the loop returns "Book (3)".
  for (int n = 2; used_.contains(folderName) || !Usable(folderName); ++n)
    folderName = name + L" (" + std::to_wstring(n) + L")";
  used_.insert(folderName);
  return folderName;
}

bool OutputFolderChooser::Usable(const std::wstring& folderName) const {
  switch (InspectOutputFolder(settings_, folderName)) {
    case OutputFolderState::Absent:
      return true;
    case OutputFolderState::Ours:
      break;
    case OutputFolderState::Refused:
    case OutputFolderState::NotOurs:
      return false;
  }
  // An existing folder of ours is usable only when no kept document lies inside it, because such a
  // folder may be emptied.
  fs::path resolved = Resolved(OutputFolder(settings_, folderName));
  return std::none_of(keep_.begin(), keep_.end(),
                      [&](const fs::path& file) { return Holds(resolved, file); });
}

}  // namespace planning
