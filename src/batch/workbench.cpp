/*
 * The window-thread side of Workbench: it turns worker messages into busy, idle and progress
 * changes on the View, starts at most one worker thread at a time, and gives workers their only
 * way to the window through WindowThread. OnWindowThread runs work directly on the window's thread
 * and otherwise blocks in Invoke, which lets SetStatus be called from any thread.
 */
#include "batch/workbench.h"

#include <string>

#include "platform/debug_output.h"

namespace batch {

Workbench::Workbench(View& view, WindowThread& window, WordEngineFactory engines)
    : view_(view),
      window_(window),
      engines_(std::move(engines)),
      windowThread_(std::this_thread::get_id()) {}

// A std::thread destroyed while still joinable calls std::terminate, so any last worker is joined
// first.
Workbench::~Workbench() {
  if (worker_.joinable())
    worker_.join();
}

void Workbench::HandleMessage(const util::WorkerMessage& message) {
  if (std::holds_alternative<util::BusyOn>(message)) {
    EnterBusy();
  } else if (std::holds_alternative<util::BusyOff>(message)) {
    LeaveBusy();
  } else if (const auto* progress = std::get_if<util::Progress>(&message)) {
    SetProgress(progress->value);
  }
}

void Workbench::EnterBusy() {
  busyFlag = 1;
  view_.EnableFileList(false);
  view_.ShowBusy(true);
}

void Workbench::LeaveBusy() {
  view_.ShowBusy(false);
  view_.Flash();
  busyFlag = 0;
  view_.EnableFileList(true);
}

void Workbench::SetProgress(int value) {
  platform::DebugOutput(std::to_wstring(value) + L"\r\n");
  view_.ShowProgress(value);
}

void Workbench::SetStatus(DocumentEntry& entry, DocumentStatus status, std::wstring reason) {
  entry.status = status;
  entry.reason = std::move(reason);
  if (entry.row != 0) {
    RowId row = entry.row;
    // Row and reason are captured by value, so the closure never reads entry on the window's
    // thread.
    OnWindowThread([this, row, status, reason = entry.reason] {
      view_.ShowStatus(row, status);
      view_.ShowReason(row, reason);
    });
  }
}

void Workbench::JoinWorker() {
  // Skipped on the worker's own thread, where joining itself would throw std::system_error.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
    worker_.join();
}

bool Workbench::StartWorker(std::function<void()> body) {
  if (busyFlag != 0)
    return false;
  // The last worker has left the busy state and is only quitting its engine.
  JoinWorker();
  // Busy before the worker runs, so no click slips in between.
  EnterBusy();
  workerActive_ = true;
  worker_ = std::thread([this, body = std::move(body)] {
    body();
    // Cleared before WorkerEnded is posted, so a handler of that message sees WorkerActive() as
    // false.
    workerActive_ = false;
    window_.Post(util::WorkerEnded{});
  });
  return true;
}

void Workbench::OnWindowThread(const std::function<void()>& work) {
  if (std::this_thread::get_id() == windowThread_) {
    work();
  } else {
    window_.Invoke(work);
  }
}

void Workbench::Send(const util::WorkerMessage& message) {
  window_.Send(message);
}

}  // namespace batch
