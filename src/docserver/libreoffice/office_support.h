#pragma once
// What the office's parts share: UNO's strings and properties, file URLs, the reasons its
// exceptions give, and documents and folders that go away at the end of a scope.

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/util/XCloseable.hpp>
#include <rtl/ustring.hxx>

#include <chrono>
#include <filesystem>
#include <string>

#include "docserver/libreoffice/formats.h"

namespace libreoffice::uno {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

rtl::OUString U(const std::string& utf8);
std::string Utf8(const rtl::OUString& text);
std::wstring Wide(const rtl::OUString& text);
// An exception's message without the source location LibreOffice appends to it.
std::wstring Reason(const css::uno::Exception& error);
std::wstring FileName(const std::wstring& path);
std::wstring Seconds(std::chrono::milliseconds time);
// Throws OfficeError for a path LibreOffice cannot take.
rtl::OUString FileUrl(const std::filesystem::path& path);
css::beans::PropertyValue Property(const char* name, const css::uno::Any& value);
// Unique within the machine: the process id, a counter and a random number.
std::string UniqueName();

// The source must be a file of the format given; throws OfficeError otherwise.
std::filesystem::path CheckSource(const std::wstring& source, Format format);
// Never trust the office: the written file must be there and be of the format asked for.
void CheckOutput(const std::filesystem::path& target, Format format, const std::wstring& source);

class ScopedDocument {
 public:
  explicit ScopedDocument(css::uno::Reference<css::lang::XComponent> document)
      : document_(std::move(document)) {}
  ~ScopedDocument() {
    if (!document_.is())
      return;
    try {
      css::uno::Reference<css::util::XCloseable> closeable(document_, css::uno::UNO_QUERY);
      if (closeable.is()) {
        closeable->close(true);
      } else {
        document_->dispose();
      }
    } catch (...) {
      // A document that cannot be closed goes away with its process.
    }
  }
  ScopedDocument(const ScopedDocument&) = delete;
  ScopedDocument& operator=(const ScopedDocument&) = delete;
  const css::uno::Reference<css::lang::XComponent>& get() const { return document_; }

 private:
  css::uno::Reference<css::lang::XComponent> document_;
};

// A private folder for one piece of work, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    path_ = std::filesystem::temp_directory_path() / ("varnik-lo-work-" + UniqueName());
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace libreoffice::uno
