#pragma once
// config.ini as a file: single keys read and written through the profile calls. What the keys
// mean is settings.h's.

#include <string>
#include <string_view>

namespace settings {

// The path of config.ini, fixed once at start-up (SetSettingsPath) and read by everyone after.
std::wstring SettingsPath();
void SetSettingsPath(std::wstring_view path);

class CIni {
 public:
  // The stored text, or the empty text when the file, section or key is missing or when no
  // section or key is given. Long values are read whole.
  static std::wstring ReadString(std::wstring_view section, std::wstring_view key);
  static bool WriteString(std::wstring_view section, std::wstring_view key,
                          std::wstring_view value);
};

// Leading and trailing white space removed.
std::wstring Strip(std::wstring_view text);

}  // namespace settings
