/*
 * Keeps the settings file path behind a mutex, reads and writes single keys through the platform
 * profile calls, and trims white space from texts.
 */
#include "settings/ini.h"

#include <cwctype>
#include <mutex>
#include <vector>

#include "platform/profile.h"

namespace settings {

namespace {

std::mutex pathLock;

// The path is a function-local static, so it exists before its first use whatever the order of
// static initialisation. pathLock guards every access to it.
std::wstring& StoredPath() {
  static std::wstring path;
  return path;
}

}  // namespace

std::wstring SettingsPath() {
  std::lock_guard guard(pathLock);
  // A copy is returned, so the caller keeps nothing that points into the guarded string once the
  // lock is released.
  return StoredPath();
}

void SetSettingsPath(std::wstring_view path) {
  std::lock_guard guard(pathLock);
  StoredPath() = std::wstring(path);
}

std::wstring Strip(std::wstring_view text) {
  while (!text.empty() && std::iswspace(static_cast<wint_t>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::iswspace(static_cast<wint_t>(text.back())))
    text.remove_suffix(1);
  return std::wstring(text);
}

std::wstring CIni::ReadString(std::wstring_view section, std::wstring_view key) {
  if (section.empty() || key.empty())
    return {};
  const std::wstring path = SettingsPath();
  std::vector<wchar_t> buffer(512);
  for (;;) {
    std::size_t length =
        platform::GetProfileString(path, section, key, L"", buffer.data(), buffer.size());
    // A value that filled the buffer may have been cut: read again with more room.
    if (length + 1 < buffer.size())
      return std::wstring(buffer.data(), length);
    // At a size of 512, any length of 511 or more fails the test above. The buffer then grows to
    // 1024, and a 700-character value is returned whole on the second read.
    buffer.resize(buffer.size() + 512);
  }
}

bool CIni::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  return platform::WriteProfileString(SettingsPath(), section, key, value);
}

}  // namespace settings
