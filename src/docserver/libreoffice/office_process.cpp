#include "docserver/libreoffice/office_process.h"

#include <signal.h>
#include <unistd.h>
#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/awt/XToolkitExperimental.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/text.h"

#ifndef VARNIK_LIBREOFFICE_PROGRAM_DIR
#error "VARNIK_LIBREOFFICE_PROGRAM_DIR must name LibreOffice's program folder"
#endif

namespace libreoffice {

namespace fs = std::filesystem;
using namespace uno;

namespace {

constexpr const char* kProgramDir = VARNIK_LIBREOFFICE_PROGRAM_DIR;

// The local end of the bridge, made once per process and shared by every Office.
Reference<css::uno::XComponentContext> LocalContext() {
  // Never released: tearing UNO down while the program's statics are destroyed is not safe.
  static auto* context = new Reference<css::uno::XComponentContext>([] {
    // The bootstrap reads the office's own settings (type and service libraries) through this
    // variable; set once, before any other thread can use UNO.
    std::string rc = "vnd.sun.star.pathname:" + std::string(kProgramDir) + "/fundamentalrc";
    setenv("URE_BOOTSTRAP", rc.c_str(), 0);
    // The bridge writes to an office's pipe without sparing us SIGPIPE: a message on its way as
    // the office dies would end this program, not fail as the loss of that office.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
      signal(SIGPIPE, SIG_IGN);
    return cppu::defaultBootstrap_InitialComponentContext();
  }());
  return *context;
}

// Profiles and work folders left by programs that were killed, named with their process id.
void RemoveLeftovers() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
      std::string name = entry.path().filename().string();
      for (std::string prefix : {"varnik-lo-profile-", "varnik-lo-work-"}) {
        if (name.rfind(prefix, 0) != 0)
          continue;
        long owner = std::atol(name.c_str() + prefix.size());
        if (owner > 0 && owner != getpid() && kill(static_cast<pid_t>(owner), 0) != 0 &&
            errno == ESRCH) {
          std::error_code ignored;
          fs::remove_all(entry.path(), ignored);
        }
      }
    }
  });
}

// Work the office's main thread calls back, run on the bridge's thread that receives the call;
// what the work asks of the office meanwhile is done by that main thread.
class MainThreadCall : public cppu::WeakImplHelper1<css::awt::XCallback> {
 public:
  explicit MainThreadCall(const std::function<void()>& work) : work_(work) {}

  void SAL_CALL notify(const Any&) override {
    {
      std::lock_guard lock(mutex_);
      if (abandoned_)
        return;  // the work and what it refers to are gone
      started_ = true;
    }
    try {
      work_();
    } catch (...) {
      error_ = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    done_ = true;
    finished_.notify_all();
  }

  // Waits until the work has run; false when the office is gone before it called. Work that
  // has started is always waited for: it ends soon once its calls fail.
  bool Wait(const std::function<bool()>& gone) {
    std::unique_lock lock(mutex_);
    while (!finished_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; })) {
      if (!started_ && gone()) {
        abandoned_ = true;
        return false;
      }
    }
    if (error_)
      std::rethrow_exception(error_);
    return true;
  }

 private:
  const std::function<void()>& work_;
  std::exception_ptr error_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool started_ = false;
  bool done_ = false;
  bool abandoned_ = false;
};

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// UNO keeps its type descriptions for the life of the process by design; the leak checker at exit
// would report them in every program that used an office. Its headers also build a type's
// description before taking their lock, so two threads first asking for one at once each make
// one and one is dropped (cppu_detail_getUnoType, compiled into our own code).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libuno_cppu.so\nleak:libuno_sal.so\nleak:libuno_cppuhelpergcc3.so\n"
         "leak:cppu_detail_getUnoType\n";
}
#endif

#if defined(__SANITIZE_THREAD__)
// UNO's own libraries are not built for the race checker: it cannot see their atomic reference
// counts and their locks, so it takes the bridge's threads freeing what a call has let go of for
// races.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libuno_sal.so\nrace:libuno_cppu.so\nrace:libuno_cppuhelpergcc3.so\n"
         "race:libuno_salhelpergcc3.so\n";
}
#endif

bool IsAvailable() {
  std::error_code ignored;
  return fs::exists(fs::path(kProgramDir) / "soffice", ignored);
}

// The import filter for a file: the one of its format, except for .doc, whose older
// versions (Word 6 and 95) the Word 97 filter cannot read. There LibreOffice's own detection
// decides, and only a Word filter is taken: a guess of plain text never is.
OUString OfficeProcess::ImportFilter(const fs::path& path, Format format,
                                     const std::wstring& name) {
  OUString fixed = OUString::createFromAscii(FilterName(format));
  if (format != Format::Doc)
    return fixed;
  Reference<css::document::XTypeDetection> detection(
      context_->getServiceManager()->createInstanceWithContext(
          "com.sun.star.document.TypeDetection", context_),
      UNO_QUERY_THROW);
  Sequence<css::beans::PropertyValue> descriptor(1);
  descriptor.getArray()[0] = Property("URL", Any(FileUrl(path)));
  OUString type = detection->queryTypeByDescriptor(descriptor, true);
  OUString filter;
  Reference<css::container::XNameAccess> types(detection, UNO_QUERY);
  if (!type.isEmpty() && types.is() && types->hasByName(type)) {
    Sequence<css::beans::PropertyValue> props;
    types->getByName(type) >>= props;
    for (const auto& p : props)
      if (p.Name == "PreferredFilter")
        p.Value >>= filter;
  }
  if (filter.startsWith("MS Word") || filter.startsWith("MS WinWord"))
    return filter;
  throw OfficeError(
      L"LibreOffice does not read \"" + name + L"\" as a Word document" +
      (type.isEmpty() ? std::wstring(L".") : L" (it takes it for " + Wide(type) + L")."));
}

Reference<css::lang::XComponent> OfficeProcess::Load(const fs::path& path, Format format,
                                                     const std::wstring& name) {
  Sequence<css::beans::PropertyValue> properties(6);
  auto* values = properties.getArray();
  values[0] = Property("Hidden", Any(true));
  values[1] = Property("ReadOnly", Any(true));
  values[2] = Property("FilterName", Any(ImportFilter(path, format, name)));
  values[3] = Property("MacroExecutionMode", Any(sal_Int16(0)));  // never
  values[4] = Property("UpdateDocMode", Any(sal_Int16(0)));       // no link updates
  values[5] = Property("Silent", Any(true));
  Reference<css::frame::XComponentLoader> loader(desktop_, UNO_QUERY_THROW);
  Reference<css::lang::XComponent> document;
  try {
    document = loader->loadComponentFromURL(FileUrl(path), "_blank", 0, properties);
  } catch (const css::uno::RuntimeException&) {
    throw;  // the office itself failed: decided by the caller
  } catch (const css::uno::Exception& error) {
    throw OfficeError(L"LibreOffice cannot open \"" + name + L"\" as " + FormatDescription(format) +
                      L": " + Reason(error));
  }
  if (!document.is()) {
    throw OfficeError(L"LibreOffice cannot open \"" + name + L"\" as " + FormatDescription(format) +
                      L".");
  }
  return document;
}

void OfficeProcess::Store(const Reference<css::lang::XComponent>& document, const fs::path& target,
                          Format format) {
  Sequence<css::beans::PropertyValue> properties(2);
  auto* values = properties.getArray();
  values[0] = Property("FilterName", Any(OUString::createFromAscii(FilterName(format))));
  values[1] = Property("Overwrite", Any(true));
  Reference<css::frame::XStorable> storable(document, UNO_QUERY_THROW);
  storable->storeToURL(FileUrl(target), properties);
}

void OfficeProcess::Stop() {
  bool asked = false;
  if (desktop_.is() && process_.Running()) {
    watchdog_.Arm(std::chrono::seconds(10), process_.Id());
    try {
      asked = desktop_->terminate();
    } catch (...) {
      // Ending the process can break the call that ended it.
      asked = true;
    }
    watchdog_.Disarm();
  }
  desktop_.clear();
  context_.clear();
  if (asked)
    process_.WaitForExit(std::chrono::seconds(10));
  process_.Kill();
  if (!profile_.empty()) {
    std::error_code ignored;
    fs::remove_all(profile_, ignored);
    profile_.clear();
  }
}

void OfficeProcess::WaitUntilIdle() {
  Reference<css::awt::XToolkitExperimental> toolkit(
      context_->getServiceManager()->createInstanceWithContext("com.sun.star.awt.Toolkit",
                                                               context_),
      UNO_QUERY_THROW);
  toolkit->processEventsToIdle();
}

void OfficeProcess::FromMainThread(const std::function<void()>& work) {
  auto* call = new MainThreadCall(work);
  Reference<css::awt::XCallback> callback(call);
  css::awt::AsyncCallback::create(context_)->addCallback(callback, Any());
  if (!call->Wait([this] { return OfficeGone(); }))
    throw OfficeLost{LostReason()};
}

std::wstring OfficeProcess::LostReason() {
  if (watchdog_.Fired()) {
    return L"it did not answer within " + Seconds(options_.callTimeout) + L" seconds.";
  }
  return L"it stopped unexpectedly.";
}

void OfficeProcess::EnsureStarted() {
  if (Running())
    return;
  Stop();
  RemoveLeftovers();
  profile_ = fs::temp_directory_path() / ("varnik-lo-profile-" + UniqueName());
  fs::create_directories(profile_);
  std::string pipe = "varnik_lo_" + UniqueName();
  // The office runs in a process group of its own with a small watcher that kills the group
  // once this program is gone, so that a crash of ours never leaves an office behind.
  std::vector<std::string> arguments = {
      "/bin/sh",
      "-c",
      "parent=$1; shift; "
      "( while kill -0 \"$parent\" 2>/dev/null; do sleep 1; done; kill -KILL 0 ) & "
      "exec \"$@\"",
      "sh",
      std::to_string(getpid()),
      std::string(kProgramDir) + "/soffice",
      "--headless",
      "--invisible",
      "--nologo",
      "--nodefault",
      "--norestore",
      "--nolockcheck",
      "--nofirststartwizard",
      "-env:UserInstallation=" + Utf8(FileUrl(profile_ / "user-installation")),
      "--accept=pipe,name=" + pipe + ";urp;StarOffice.ComponentContext"};
  ++starts_;
  served_ = 0;
  if (!process_.Start(arguments, (profile_ / "soffice.log").string())) {
    throw OfficeLost{L"LibreOffice could not be started."};
  }

  Reference<css::bridge::XUnoUrlResolver> resolver;
  try {
    resolver = css::bridge::UnoUrlResolver::create(LocalContext());
  } catch (const cppu::BootstrapException& error) {
    Stop();
    throw OfficeError(L"LibreOffice's libraries cannot be used: " + Wide(error.getMessage()));
  } catch (const css::uno::Exception& error) {
    Stop();
    throw OfficeError(L"LibreOffice's libraries cannot be used: " + Reason(error));
  }
  OUString url = U("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext");
  watchdog_.Arm(options_.startTimeout, process_.Id());
  struct Disarm {
    Watchdog& dog;
    ~Disarm() { dog.Disarm(); }
  } disarm{watchdog_};
  for (;;) {
    try {
      context_.set(resolver->resolve(url), UNO_QUERY_THROW);
      desktop_ = css::frame::Desktop::create(context_);
      return;
    } catch (const css::connection::NoConnectException&) {
      // Not listening yet.
    } catch (const css::uno::Exception& error) {
      throw OfficeLost{L"LibreOffice did not start properly: " + Reason(error)};
    }
    if (watchdog_.Fired()) {
      throw OfficeLost{L"LibreOffice did not start within " + Seconds(options_.startTimeout) +
                       L" seconds."};
    }
    if (!process_.Running())
      throw OfficeLost{L"LibreOffice ended while starting."};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace libreoffice
