#pragma once
// How the server's files reach their names: written whole under a temporary name beside the
// target, then renamed, so that a failure or a killed program never leaves half a file under
// the target's name.

#include <filesystem>
#include <string>

namespace docserver {

// "NAME.part~" beside the target.
std::filesystem::path PartialName(const std::filesystem::path& target);

// The message of a file that could not be written, with the system's reason.
std::wstring Unwritable(const std::filesystem::path& target, const std::wstring& reason);

// Renames a finished temporary file onto the target. On failure removes it and throws
// automation::ServerException.
void MoveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Copies a finished file onto the target through its partial name; throws as MoveIntoPlace.
void CopyIntoPlace(const std::filesystem::path& from, const std::filesystem::path& target);

}  // namespace docserver
