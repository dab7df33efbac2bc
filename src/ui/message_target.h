#pragma once
// Lets logic below the window reach a framework window's thread: the workers' messages go to a
// handler there (Send waits, Post does not), and Invoke runs a piece of work there and waits
// for it.

#include <functional>

#include "batch/window_thread.h"

namespace framework {
class WindowImplBase;
}

namespace ui {

class WindowMessageTarget : public batch::WindowThread {
 public:
  using Handler = std::function<void(const util::WorkerMessage&)>;

  WindowMessageTarget(framework::WindowImplBase& window, Handler handler)
      : window_(window), handler_(std::move(handler)) {}
  void Send(const util::WorkerMessage& message) override;
  void Post(const util::WorkerMessage& message) override;
  // When the window is gone the work is dropped: nothing is left on screen to change.
  void Invoke(std::function<void()> work) override;

 private:
  framework::WindowImplBase& window_;
  Handler handler_;
};

}  // namespace ui
