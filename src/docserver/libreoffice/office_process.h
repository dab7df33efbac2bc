#pragma once
// One headless LibreOffice process behind an Office: started on first need, watched while it
// works, and started again once when it is lost in the middle of a document.

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "docserver/libreoffice/office.h"
#include "docserver/libreoffice/office_support.h"
#include "docserver/libreoffice/process.h"
#include "docserver/libreoffice/watchdog.h"

namespace libreoffice {

// The office process went away or stopped answering: worth one new start.
struct OfficeLost {
  std::wstring reason;
};

class OfficeProcess {
 public:
  explicit OfficeProcess(OfficeOptions options) : options_(options) {}
  ~OfficeProcess() { Stop(); }
  OfficeProcess(const OfficeProcess&) = delete;
  OfficeProcess& operator=(const OfficeProcess&) = delete;

  // Runs work on a live office; starts it if needed, and once more if it is lost meanwhile.
  template <typename Work>
  auto Run(const std::wstring& document, Work work) {
    if (!IsAvailable()) {
      throw OfficeError(L"LibreOffice is not installed (needed for \"" + document + L"\").");
    }
    std::wstring lastReason;
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        // An office grows with every document it has loaded (some 70 KB each): a long run
        // starts it anew now and then, so that its memory stays flat.
        if (served_ >= options_.documentsPerStart)
          Stop();
        EnsureStarted();
        watchdog_.Arm(options_.callTimeout, process_.Id());
        struct Disarm {
          Watchdog& dog;
          ~Disarm() { dog.Disarm(); }
        } disarm{watchdog_};
        ++served_;
        try {
          return Perform(work);
        } catch (const OfficeError&) {
          if (OfficeGone())
            throw OfficeLost{LostReason()};
          throw;
        } catch (const css::lang::DisposedException&) {
          // The connection broke: the office died or is being killed.
          throw OfficeLost{LostReason()};
        } catch (const css::uno::Exception& error) {
          if (OfficeGone())
            throw OfficeLost{LostReason()};
          throw OfficeError(L"LibreOffice failed on \"" + document + L"\": " + uno::Reason(error));
        }
      } catch (const OfficeLost& lost) {
        lastReason = lost.reason;
        Stop();
      }
    }
    throw OfficeError(L"LibreOffice failed on \"" + document + L"\" twice: " + lastReason);
  }

  // The import filter for a file: the one of its format, except for .doc, whose older
  // versions (Word 6 and 95) the Word 97 filter cannot read. There LibreOffice's own detection
  // decides, and only a Word filter is taken: a guess of plain text never is.
  rtl::OUString ImportFilter(const std::filesystem::path& path, Format format,
                             const std::wstring& name);
  css::uno::Reference<css::lang::XComponent> Load(const std::filesystem::path& path, Format format,
                                                  const std::wstring& name);
  void Store(const css::uno::Reference<css::lang::XComponent>& document,
             const std::filesystem::path& target, Format format);
  void Stop();
  // Returns once the office's main thread has nothing left to do: what a load or an edit left
  // for it (the rest of the layout, among others) is done. A layout read before then
  // interleaves with that work and reads pages that are not there (see page_layout.cpp).
  void WaitUntilIdle();

  bool Running() { return desktop_.is() && process_.Running(); }
  int Starts() const { return starts_; }
  int ProcessId() { return process_.Running() ? process_.Id() : -1; }
  // The office died or was killed for overrunning its time.
  bool OfficeGone() { return watchdog_.Fired() || !process_.Running(); }

 private:
  template <typename Work>
  auto Perform(Work& work) {
    if (!options_.holdMainThread)
      return work();
    using Result = decltype(work());
    if constexpr (std::is_void_v<Result>) {
      FromMainThread([&] { work(); });
    } else {
      std::optional<Result> result;
      FromMainThread([&] { result.emplace(work()); });
      return std::move(*result);
    }
  }
  // Runs work inside a call from the office's main thread; throws what it threw.
  void FromMainThread(const std::function<void()>& work);
  std::wstring LostReason();
  void EnsureStarted();

  OfficeOptions options_;
  Watchdog watchdog_;
  ChildProcess process_;
  std::filesystem::path profile_;
  css::uno::Reference<css::uno::XComponentContext> context_;
  css::uno::Reference<css::frame::XDesktop2> desktop_;
  int starts_ = 0;
  int served_ = 0;  // pieces of work given to the running office
};

}  // namespace libreoffice
