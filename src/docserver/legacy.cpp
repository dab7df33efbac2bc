#include "docserver/legacy.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "automation/errors.h"
#include "docserver/file_output.h"
#include "docserver/server.h"
#include "platform/text.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace docserver {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> disabled{false};

// LibreOffice's failures reach the user as the server's own text.
template <typename Work>
auto Guard(Work work) {
  try {
    return work();
  } catch (const libreoffice::OfficeError& e) {
    throw automation::ServerException(e.Description());
  }
}

// How long LibreOffice may work on one document before it counts as hung: VARNIK_OFFICE_TIMEOUT
// seconds where set (a slow machine or very large documents need more, a server may want less).
libreoffice::OfficeOptions OfficeOptionsFromEnvironment() {
  libreoffice::OfficeOptions options;
  if (const char* value = std::getenv("VARNIK_OFFICE_TIMEOUT")) {
    char* end = nullptr;
    long seconds = std::strtol(value, &end, 10);
    if (end != value && *end == '\0' && seconds > 0 && seconds <= 24 * 3600)
      options.callTimeout = std::chrono::seconds(seconds);
  }
  return options;
}

// The LibreOffices servers left behind while KeptOffices live.
struct Kept {
  std::mutex lock;
  int keepers = 0;
  std::vector<std::unique_ptr<libreoffice::Office>> idle;
};

Kept& KeptState() {
  static Kept kept;
  return kept;
}

std::unique_ptr<libreoffice::Office> TakeKeptOffice() {
  Kept& kept = KeptState();
  std::lock_guard guard(kept.lock);
  if (kept.idle.empty())
    return nullptr;
  auto office = std::move(kept.idle.back());
  kept.idle.pop_back();
  return office;
}

// Ends the office unless it is kept for the next server.
void LeaveOffice(std::unique_ptr<libreoffice::Office> office) {
  Kept& kept = KeptState();
  {
    std::lock_guard guard(kept.lock);
    if (kept.keepers > 0) {
      kept.idle.push_back(std::move(office));
      return;
    }
  }
  office.reset();  // outside the lock: ending a process takes a while
}

}  // namespace

KeptOffices::KeptOffices() {
  Kept& kept = KeptState();
  std::lock_guard guard(kept.lock);
  ++kept.keepers;
}

KeptOffices::~KeptOffices() {
  Kept& kept = KeptState();
  std::vector<std::unique_ptr<libreoffice::Office>> ending;
  {
    std::lock_guard guard(kept.lock);
    if (--kept.keepers == 0)
      ending = std::move(kept.idle);
  }
}

std::wstring OfficeMissingText(const fs::path& document) {
  return L"LibreOffice is not installed (libreoffice-writer): it is needed to read .doc and .rtf "
         L"documents and to find the pages of documents Word did not lay out (" +
         platform::FromPath(document.filename()) + L").";
}

bool OfficeHost::Available() {
  return !disabled && libreoffice::IsAvailable();
}

void OfficeHost::SetDisabledForTesting(bool value) {
  disabled = value;
}

OfficeHost::OfficeHost() {
  static std::atomic<int> counter{0};
#ifndef _WIN32
  std::string name = "varnik-office-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
#else
  std::string name = "varnik-office-" + std::to_string(counter++);
#endif
  folder_ = fs::temp_directory_path() / name;
}

OfficeHost::~OfficeHost() {
  Release();
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

libreoffice::Office& OfficeHost::Office(const fs::path& forDocument) {
  if (!Available())
    throw automation::ServerException(OfficeMissingText(forDocument));
  if (!office_)
    office_ = TakeKeptOffice();
  if (!office_)
    office_ = std::make_unique<libreoffice::Office>(OfficeOptionsFromEnvironment());
  return *office_;
}

void OfficeHost::Release() {
  if (office_)
    LeaveOffice(std::move(office_));
}

int OfficeHost::Starts() const {
  return office_ ? office_->Starts() : 0;
}

int OfficeHost::ProcessId() const {
  return office_ ? office_->ProcessId() : -1;
}

OfficeHost::Key OfficeHost::KeyOf(const fs::path& path) {
  std::error_code ec;
  fs::path full = fs::weakly_canonical(path, ec);
  if (ec)
    full = path;
  auto size = fs::file_size(path, ec);
  auto time = fs::last_write_time(path, ec);
  return {platform::FromPath(full), ec ? 0 : size,
          static_cast<long long>(time.time_since_epoch().count())};
}

fs::path OfficeHost::ScratchPath(const char* extension) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  return folder_ / (std::to_string(count_++) + "." + extension);
}

fs::path OfficeHost::ToDocx(const fs::path& source, libreoffice::Format format) {
  auto& office = Office(source);
  Key key = KeyOf(source);
  if (auto it = converted_.find(key); it != converted_.end())
    return it->second;
  fs::path target = ScratchPath("docx");
  // Pages come from the document as LibreOffice loads it, laid out in the same load: a layout
  // of the converted .docx costs a second load and is not the same layout.
  auto layout = Guard([&] {
    return office.ConvertToDocxAndLayOut(platform::FromPath(source), platform::FromPath(target),
                                         format);
  });
  converted_[key] = target;
  if (layout)
    layouts_[KeyOf(target)] = *layout;
  return target;
}

void OfficeHost::FromDocx(const fs::path& docx, const fs::path& target,
                          libreoffice::Format format) {
  auto& office = Office(target);
  // Written in the private folder first, so a failure leaves no half file at the target.
  fs::path scratch = ScratchPath(format == libreoffice::Format::Doc ? "doc" : "rtf");
  Guard([&] {
    office.ConvertFromDocx(platform::FromPath(docx), platform::FromPath(scratch), format);
  });
  struct RemoveScratch {
    const fs::path& path;
    ~RemoveScratch() {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  } removeScratch{scratch};
  CopyIntoPlace(scratch, target);
}

libreoffice::PageLayout OfficeHost::Layout(const fs::path& docx, const fs::path& source) {
  auto& office = Office(source);
  Key key = KeyOf(docx);
  if (auto it = layouts_.find(key); it != layouts_.end())
    return it->second;
  auto layout = Guard([&] { return office.PageStarts(platform::FromPath(docx)); });
  layouts_[key] = layout;
  return layout;
}

}  // namespace docserver
