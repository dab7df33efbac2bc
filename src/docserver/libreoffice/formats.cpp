/*
 * Tells .doc, .rtf and .docx apart and names each for LibreOffice and for messages. Both detectors
 * classify up to eight leading bytes through FormatOfHead. SniffFormat trusts its .docx fallback,
 * while DetectFormat confirms it with a ZIP prefix and the two package parts.
 */
#include "docserver/libreoffice/formats.h"

#include <zip.h>

#include <array>
#include <fstream>

#include "docserver/libreoffice/errors.h"
#include "platform/text.h"
#include "platform/time_zone.h"

namespace libreoffice {

OfficeError::OfficeError(const std::wstring& description)
    : std::runtime_error(platform::ToUtf8(description)), description_(description) {}

const char* FilterName(Format format) {
  switch (format) {
    case Format::Doc:
      return "MS Word 97";
    case Format::Rtf:
      return "Rich Text Format";
    case Format::Docx:
      break;
  }
  // Format::Docx breaks out of the switch, so this return serves it.
  return "MS Word 2007 XML";
}

std::wstring FormatDescription(Format format) {
  switch (format) {
    case Format::Doc:
      return L"Word 97-2003 document (.doc)";
    case Format::Rtf:
      return L"Rich Text Format document (.rtf)";
    case Format::Docx:
      break;
  }
  return L"Word document (.docx)";
}

namespace {

// A ZIP package is a .docx when it has the parts every Word document has.
bool IsWordPackage(const std::wstring& path) {
  int error = 0;
  zip_t* archive = nullptr;
  {
    // Only the open runs under the time zone lock; the lookups and discard do not.
    std::lock_guard guard(platform::TimeZoneLock());
    archive = zip_open(platform::NarrowPath(platform::ToPath(path)).c_str(), ZIP_RDONLY, &error);
  }
  if (archive == nullptr)
    return false;
  bool found = zip_name_locate(archive, "[Content_Types].xml", 0) >= 0 &&
               zip_name_locate(archive, "_rels/.rels", 0) >= 0;
  zip_discard(archive);
  return found;
}

// The file's first bytes: as many as the signatures below need.
std::string Head(const std::wstring& path) {
  std::ifstream in(platform::ToPath(path), std::ios::binary);
  std::array<char, 8> head{};
  in.read(head.data(), head.size());
  // gcount counts the bytes actually read, so a short or unopenable file yields a short or empty
  // string, not zero padding.
  return std::string(head.data(), static_cast<std::size_t>(in.gcount()));
}

Format FormatOfHead(const std::string& head) {
  static const std::string kOle("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // A head shorter than eight bytes never equals this signature.
  if (head == kOle)
    return Format::Doc;
  // rfind at position 0 is a prefix test.
  if (head.rfind("{\\rtf", 0) == 0)
    return Format::Rtf;
  return Format::Docx;
}

}  // namespace

Format SniffFormat(const std::wstring& path) {
  return FormatOfHead(Head(path));
}

std::optional<Format> DetectFormat(const std::wstring& path) {
  std::string head = Head(path);
  Format format = FormatOfHead(head);
  if (format != Format::Docx)
    return format;
  // A head that passes neither check, empty included, ends as nullopt.
  if (head.rfind("PK\x03\x04", 0) == 0 && IsWordPackage(path))
    return Format::Docx;
  return std::nullopt;
}

}  // namespace libreoffice
