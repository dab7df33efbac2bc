/*
 * CopyIntoPlace copies to PartialName's path and passes it to MoveIntoPlace, whose one rename
 * replaces the target. Each failure path removes the partial file, then throws a ServerException
 * whose text comes from Unwritable.
 */
#include "docserver/file_output.h"

#include <system_error>

#include "automation/errors.h"
#include "platform/text.h"

namespace docserver {

std::filesystem::path PartialName(const std::filesystem::path& target) {
  std::filesystem::path temporary = target;
  // The suffix is appended, not swapped for the extension, so report.docx becomes
  // report.docx.part~ in the same folder.
  temporary += ".part~";
  return temporary;
}

std::wstring Unwritable(const std::filesystem::path& target, const std::wstring& reason) {
  return L"The file could not be written: " + platform::FromPath(target) + L" (" + reason + L")";
}

void MoveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (!ec)
    return;
  // The reason is read before the removal reuses ec and overwrites the rename's error.
  std::wstring reason = platform::FromUtf8(ec.message());
  std::filesystem::remove(temporary, ec);
  throw automation::ServerException(Unwritable(target, reason));
}

void CopyIntoPlace(const std::filesystem::path& from, const std::filesystem::path& target) {
  std::filesystem::path temporary = PartialName(target);
  std::error_code ec;
  // overwrite_existing lets a partial file left by an earlier failure be replaced.
  std::filesystem::copy_file(from, temporary, std::filesystem::copy_options::overwrite_existing,
                             ec);
  if (ec) {
    std::wstring reason = platform::FromUtf8(ec.message());
    std::filesystem::remove(temporary, ec);
    throw automation::ServerException(Unwritable(target, reason));
  }
  MoveIntoPlace(temporary, target);
}

}  // namespace docserver
