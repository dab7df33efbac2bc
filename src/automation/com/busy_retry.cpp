#include "automation/com/busy_retry.h"

#include <objbase.h>

#include <atomic>

#include "automation/com/com_object.h"

namespace automation::com {

namespace {

std::atomic<std::int64_t> busyWaitMs{30'000};

class BusyRetryFilter final : public ComObject<IMessageFilter, IID_IMessageFilter> {
 public:
  // The engine's thread serves no calls of its own: whatever arrives is taken.
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
    return SERVERCALL_ISHANDLED;
  }
  // elapsed: milliseconds since the call was first made. A value of 100 or more asks COM to
  // wait that long and try again; -1 gives the call up with the refusal.
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD elapsed, DWORD rejectType) override {
    if (rejectType != SERVERCALL_RETRYLATER && rejectType != SERVERCALL_REJECTED)
      return static_cast<DWORD>(-1);
    if (static_cast<std::int64_t>(elapsed) >= BusyWait().count())
      return static_cast<DWORD>(-1);
    return static_cast<DWORD>(kBusyRetryPause.count());
  }
  // Messages for the thread's windows go on being handled while a call waits.
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override {
    return PENDINGMSG_WAITDEFPROCESS;
  }
};

struct Registration {
  int depth = 0;
  IMessageFilter* previous = nullptr;
};
thread_local Registration registration;

}  // namespace

std::chrono::milliseconds BusyWait() {
  return std::chrono::milliseconds(busyWaitMs.load());
}

void SetBusyWait(std::chrono::milliseconds wait) {
  busyWaitMs = wait.count();
}

bool IsBusyRefusal(std::uint32_t code) {
  return code == static_cast<std::uint32_t>(RPC_E_CALL_REJECTED) ||
         code == static_cast<std::uint32_t>(RPC_E_SERVERCALL_RETRYLATER);
}

void RegisterBusyRetry() {
  if (registration.depth++ > 0)
    return;
  auto* filter = new BusyRetryFilter();
  IMessageFilter* previous = nullptr;
  // Fails outside a single-threaded apartment, where COM has no filters: nothing to undo then.
  if (SUCCEEDED(CoRegisterMessageFilter(filter, &previous)))
    registration.previous = previous;
  filter->Release();  // COM holds it while it is registered
}

void RevokeBusyRetry() {
  if (registration.depth == 0 || --registration.depth > 0)
    return;
  IMessageFilter* ours = nullptr;
  if (SUCCEEDED(CoRegisterMessageFilter(registration.previous, &ours)) && ours != nullptr)
    ours->Release();
  if (registration.previous != nullptr)
    registration.previous->Release();
  registration.previous = nullptr;
}

}  // namespace automation::com
