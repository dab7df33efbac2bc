#pragma once
// The main window's private messages. The menus post commands, which carry no data; workers
// tell the window's thread about their progress by typed messages, through a MessageTarget:
// Send waits until the window's thread has handled the message, Post does not.

#include <cstdint>
#include <variant>

namespace util {

inline constexpr std::uint32_t UM_ABOUT = 0x0941;
inline constexpr std::uint32_t UM_FEEDBACK = 0x0942;
inline constexpr std::uint32_t UM_VIEW_SOURCE = 0x0944;
inline constexpr std::uint32_t UM_VIEW_RESULT = 0x0945;
inline constexpr std::uint32_t UM_DELETE_SELECTED = 0x0947;

// UM_BUSY_ON: a worker starts; the window enters the busy state.
struct BusyOn {
  bool operator==(const BusyOn&) const = default;
};
// UM_BUSY_OFF: the worker is done with the window; it leaves the busy state.
struct BusyOff {
  bool operator==(const BusyOff&) const = default;
};
// UM_PROGRESS: the progress bar's value, 0 to 300.
struct Progress {
  int value = 0;
  bool operator==(const Progress&) const = default;
};
// The worker's thread has ended; wakes a window thread that waits for that.
struct WorkerEnded {
  bool operator==(const WorkerEnded&) const = default;
};

using WorkerMessage = std::variant<BusyOn, BusyOff, Progress, WorkerEnded>;

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual void Send(const WorkerMessage& message) = 0;
  virtual void Post(const WorkerMessage& message) = 0;
};

}  // namespace util
