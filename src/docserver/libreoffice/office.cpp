// Conversions between Word's formats, and the Office that does them through its process.
#include "docserver/libreoffice/office.h"

#include <filesystem>
#include <optional>

#include "docserver/libreoffice/office_process.h"
#include "platform/text.h"

namespace libreoffice {

namespace fs = std::filesystem;
using namespace uno;

Office::Office() : Office(OfficeOptions{}) {}
Office::Office(OfficeOptions options) : process_(std::make_unique<OfficeProcess>(options)) {}
Office::~Office() = default;

void Office::ConvertToDocx(const std::wstring& source, const std::wstring& target) {
  std::error_code error;
  // The error code is ignored: a missing path and an unreadable one both fail here as not a
  // regular file.
  if (!fs::is_regular_file(platform::ToPath(source), error)) {
    throw OfficeError(L"The document \"" + source + L"\" does not exist.");
  }
  std::optional<Format> format = DetectFormat(source);
  if (!format) {
    throw OfficeError(L"\"" + FileName(source) +
                      L"\" is not a Word document (.doc, .docx or .rtf) or is damaged.");
  }
  ConvertToDocx(source, target, *format);
}

void Office::ConvertToDocx(const std::wstring& source, const std::wstring& target, Format format) {
  Convert(source, format, target, Format::Docx);
}

void Office::ConvertFromDocx(const std::wstring& source, const std::wstring& target,
                             Format format) {
  Convert(source, Format::Docx, target, format);
}

void Office::Convert(const std::wstring& source, Format from, const std::wstring& target,
                     Format to) {
  fs::path input = CheckSource(source, from);
  fs::path output = platform::ToPath(target);
  std::error_code error;
  // When the target does not exist yet, equivalent reports an error and returns false, so only an
  // existing file that is the source itself is refused.
  if (fs::equivalent(input, output, error)) {
    throw OfficeError(L"\"" + FileName(source) + L"\" cannot be converted onto itself.");
  }
  try {
    // Run can call this work twice when the office is lost, so the old output is removed and the
    // document loaded again on each attempt.
    process_->Run(FileName(source), [&] {
      std::error_code ignored;
      fs::remove(output, ignored);  // a stale file must not pass for the result
      ScopedDocument document(process_->Load(input, from, FileName(source)));
      process_->Store(document.get(), output, to);
    });
    // Checked once, after Run returns, so a bad result is not retried and only throws.
    CheckOutput(output, to, FileName(source));
  } catch (...) {
    std::error_code ignored;
    fs::remove(output, ignored);  // nothing half written stays behind
    throw;
  }
}

void Office::Stop() {
  process_->Stop();
}
bool Office::Running() const {
  return process_->Running();
}
int Office::Starts() const {
  return process_->Starts();
}
int Office::ProcessId() const {
  return process_->ProcessId();
}

}  // namespace libreoffice
