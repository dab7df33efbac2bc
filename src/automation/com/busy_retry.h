#pragma once
// Word rejects calls while it is busy (a dialog open, a long command running):
// RPC_E_CALL_REJECTED or RPC_E_SERVERCALL_RETRYLATER. A rejected call was not carried out, so
// it is safe to make again. On Windows the message filter below has COM retry it; where COM
// leaves that to the caller (Wine), ComDispatch retries it itself. Both stop once the call has
// been refused for BusyWait().

#include <chrono>
#include <cstdint>

namespace automation::com {

// How long one call may go on being refused before it fails (30 s unless set).
std::chrono::milliseconds BusyWait();
void SetBusyWait(std::chrono::milliseconds wait);

// The pause between two tries of a refused call.
inline constexpr std::chrono::milliseconds kBusyRetryPause{100};

// Whether a call's result means the server refused it for now.
bool IsBusyRefusal(std::uint32_t code);

// Registers the retrying message filter for the calling thread's apartment (entered), and puts
// back the one it replaced. Nesting is allowed; each Register needs its Revoke.
void RegisterBusyRetry();
void RevokeBusyRetry();

}  // namespace automation::com
