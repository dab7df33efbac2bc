#pragma once
// The C library's time zone state, which local time and the archive library's entry times use,
// is not safe to touch from several threads at once: every user holds one lock.

#include <mutex>

namespace platform {

// Held while the C library's time zone state is used (archive times, local time).
std::mutex& TimeZoneLock();

}  // namespace platform
