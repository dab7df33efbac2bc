/*
 * Hands worker messages and work to the window's thread. `Send` and `Invoke` go through
 * `window_.Invoke`, and `Post` queues a copy of the message through `PostWork`.
 */
#include "ui/message_target.h"

#include "framework/window_impl_base.h"

namespace ui {

void WindowMessageTarget::Send(const util::WorkerMessage& message) {
  window_.Invoke([this, &message] { handler_(message); });
}

void WindowMessageTarget::Post(const util::WorkerMessage& message) {
  window_.PostWork([this, message] { handler_(message); });
}

void WindowMessageTarget::Invoke(std::function<void()> work) {
  window_.Invoke(work);
}

}  // namespace ui
