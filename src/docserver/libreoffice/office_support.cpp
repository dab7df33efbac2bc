/*
 * Helpers shared by the LibreOffice code: conversions between UTF-8, wide strings and UNO's
 * OUString, file URLs and property values, unique names, and checks on the files around an office
 * call. CheckSource runs before a load and confirms that the input is a regular file whose
 * detected content matches the expected Format. CheckOutput runs after a store and confirms that a
 * non-empty file of the requested Format was written. Both report failure by throwing OfficeError,
 * which names the file.
 */
#include "docserver/libreoffice/office_support.h"

#include <unistd.h>
#include <osl/file.hxx>

#include <atomic>
#include <optional>
#include <random>

#include "docserver/libreoffice/errors.h"
#include "platform/text.h"

namespace libreoffice::uno {

namespace fs = std::filesystem;
using rtl::OUStringToOString;

OUString U(const std::string& utf8) {
  return OUString(utf8.data(), static_cast<sal_Int32>(utf8.size()), RTL_TEXTENCODING_UTF8);
}

std::string Utf8(const OUString& text) {
  return OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

std::wstring Wide(const OUString& text) {
  return platform::FromUtf8(Utf8(text));
}

// An exception's message without the source location LibreOffice appends to it.
std::wstring Reason(const css::uno::Exception& error) {
  std::wstring text = Wide(error.Message);
  // " at ./" is tried before " at /", so a relative location is cut at its start. For example,
  // "Bad URL at ./sfx2/x.cxx:12" becomes "Bad URL".
  std::size_t at = text.find(L" at ./");
  if (at == std::wstring::npos)
    at = text.find(L" at /");
  if (at != std::wstring::npos)
    text.erase(at);
  if (text.empty())
    text = L"no reason given.";
  return text;
}

std::wstring FileName(const std::wstring& path) {
  return platform::FromPath(platform::ToPath(path).filename());
}

std::wstring Seconds(std::chrono::milliseconds time) {
  // Rounds up to whole seconds: 1 ms and 1000 ms both give "1", 1001 ms gives "2", and 0 gives
  // "0".
  return std::to_wstring((time.count() + 999) / 1000);
}

OUString FileUrl(const fs::path& path) {
  OUString url;
  // A relative path is made absolute against the current directory before it is converted.
  if (osl::FileBase::getFileURLFromSystemPath(U(fs::absolute(path).string()), url) !=
      osl::FileBase::E_None) {
    throw OfficeError(L"Cannot use the path \"" + platform::FromPath(path) + L"\".");
  }
  return url;
}

css::beans::PropertyValue Property(const char* name, const Any& value) {
  css::beans::PropertyValue property;
  property.Name = OUString::createFromAscii(name);
  property.Value = value;
  return property;
}

std::string UniqueName() {
  // The atomic counter keeps concurrent calls within one process from sharing a value.
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  return std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
         std::to_string(random());
}

fs::path CheckSource(const std::wstring& source, Format format) {
  fs::path path = platform::ToPath(source);
  std::wstring name = FileName(source);
  std::error_code error;
  if (!fs::is_regular_file(path, error)) {
    throw OfficeError(L"The document \"" + source + L"\" does not exist.");
  }
  std::optional<Format> actual = DetectFormat(source);
  // An undetected format is an empty optional, which never equals format, so unrecognised content
  // is rejected the same way as content of the wrong format.
  if (actual != format) {
    throw OfficeError(L"\"" + name + L"\" is not a " + FormatDescription(format) +
                      L" (its content is not of that format).");
  }
  return path;
}

// Never trust the office: the written file must be there and be of the format asked for.
void CheckOutput(const fs::path& target, Format format, const std::wstring& source) {
  std::error_code error;
  auto size = fs::file_size(target, error);
  std::wstring name = FileName(platform::FromPath(target));
  // A missing file sets error, and a zero-byte file is treated as not written as well.
  if (error || size == 0) {
    throw OfficeError(L"LibreOffice did not write \"" + name + L"\" from \"" + source + L"\".");
  }
  std::optional<Format> written = DetectFormat(platform::FromPath(target));
  if (written != format) {
    throw OfficeError(L"LibreOffice wrote \"" + name + L"\" from \"" + source +
                      L"\", but it is not a " + FormatDescription(format) + L".");
  }
}

}  // namespace libreoffice::uno
