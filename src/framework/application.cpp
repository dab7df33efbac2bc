#include "framework/application.h"

#include <chrono>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

namespace framework {

namespace {

// No command line is read; the default initialisation would parse one.
class FrameworkApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

CApplication::CApplication(int& argc, char** argv) {
  wxApp::SetInstance(new FrameworkApp());
  // A failed start cleans up after itself; only a started toolkit is ended here.
  started_ = wxEntryStart(argc, argv);
  ready_ = started_ && wxTheApp != nullptr && wxTheApp->CallOnInit();
  if (ready_)
    wxInitAllImageHandlers();
}

CApplication::~CApplication() {
  if (!started_)
    return;
  if (ready_ && wxTheApp != nullptr)
    wxTheApp->OnExit();
  wxEntryCleanup();
}

void MessageLoop() {
  if (wxTheApp == nullptr)
    return;
  wxTheApp->OnRun();
  // What was queued before the quit still happens: a window that was asked to close is
  // destroyed (with its own destroy handling) before the caller releases it.
  wxTheApp->ProcessPendingEvents();
}

void PostQuitMessage(int code) {
  (void)code;
  if (wxTheApp != nullptr)
    wxTheApp->ExitMainLoop();
}

void PumpPendingEvents() {
  // "Until nothing waits" may never come: while something animates, each timer tick queues a
  // paint and the next tick is due before a slow display has drawn it (the busy picture under
  // Wine). The caller polls between calls, so a slice is handled and control goes back to it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  auto pump = [&](wxEventLoopBase& loop) {
    while (loop.Pending() && std::chrono::steady_clock::now() < until)
      loop.Dispatch();
    if (wxTheApp != nullptr)
      wxTheApp->ProcessPendingEvents();
  };
  if (wxEventLoopBase* active = wxEventLoopBase::GetActive()) {
    pump(*active);
    return;
  }
  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  pump(loop);
  // The idle time the main loop would have: windows closed meanwhile are deleted. (Yielding
  // would do it too, but it also drains the queue without an end.)
  loop.ProcessIdle();
}

}  // namespace framework
