/*
 * Supplies one process-wide mutex, created on first use, for time zone access.
 */
#include "platform/time_zone.h"

namespace platform {

std::mutex& TimeZoneLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace platform
