/*
 * Drives the real main window over a Word engine whose start can be held, so tests can act on the
 * window while a run is busy. Gate blocks each GatedEngine at StartWord until opened; WindowAtWork
 * builds the window with that engine, swaps in recording message and shell handlers and scripted
 * file and folder pickers, and restores them on tear-down. Tests drop generated documents, press
 * controls with simulated mouse clicks, wait for the workbench to go idle, and read results from
 * the controls, the export folder and the recorded messages.
 */
#pragma once
// The main window at work: the real program's window over the real engine and the built-in
// document server, driven through its controls on generated documents. Shared by the tests of
// the Base and Chapter tabs.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "batch/word_engine.h"
#include "docserver/server.h"
#include "framework/button.h"
#include "framework/container.h"
#include "framework/edit.h"
#include "framework/host_frame.h"
#include "framework/list.h"
#include "framework/menu_wnd.h"
#include "framework/tree.h"
#include "framework/web_browser.h"
#include "planning/output_folders.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "settings/ini.h"
#include "settings/settings.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"
#include "ui/aux_windows.h"
#include "ui/dialogs.h"
#include "ui/gui_support.h"
#include "ui/main_window.h"
#include "util/folder_picker.h"
#include "util/message_box.h"

namespace ui::worktest {

namespace docx = testsupport::docx;
namespace fs = std::filesystem;
using batch::DocumentStatus;

// Holds every worker at the start of its engine until opened, so a run can be caught midway.
class Gate {
 public:
  // Only later calls to Wait block; a worker already past the gate goes on.
  void Close() {
    std::lock_guard guard(lock_);
    open_ = false;
  }
  void Open() {
    {
      std::lock_guard guard(lock_);
      open_ = true;
    }
    // Notifying after the lock is released lets woken waiters take it at once.
    wake_.notify_all();
  }
  void Wait() {
    std::unique_lock guard(lock_);
    // The predicate holds against spurious wakeups and returns at once when already open.
    wake_.wait(guard, [this] { return open_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  // Open by default, so runs pass unless a test closes the gate.
  bool open_ = true;
};

class GatedEngine : public batch::WordEngine {
 public:
  explicit GatedEngine(Gate& gate) : gate_(gate), real_(batch::MakeWordEngine()) {}
  // Only the engine start waits; every other call goes straight to the real engine.
  bool StartWord() override {
    gate_.Wait();
    return real_->StartWord();
  }
  bool QuitWord() override { return real_->QuitWord(); }
  std::int32_t ReadPageCount(std::wstring_view path, std::wstring& timeText,
                             util::MessageTarget* window, std::int32_t base,
                             std::int32_t step) override {
    return real_->ReadPageCount(path, timeText, window, base, step);
  }
  std::int32_t ReadChapters(std::wstring_view path, std::vector<engine::ChapterEntry>& chapters,
                            util::MessageTarget* window) override {
    return real_->ReadChapters(path, chapters, window);
  }
  std::int32_t ExportPageRange(std::wstring_view source, std::wstring_view target,
                               std::int32_t first, std::int32_t last, std::int32_t pages,
                               settings::Alignment align) override {
    return real_->ExportPageRange(source, target, first, last, pages, align);
  }
  std::int32_t ExportChapterRange(std::wstring_view source, std::wstring_view target,
                                  std::wstring_view begin, std::wstring_view end) override {
    return real_->ExportChapterRange(source, target, begin, end);
  }
  batch::PieceCheck VerifyPiece(std::wstring_view piece, std::wstring& difference) override {
    return real_->VerifyPiece(piece, difference);
  }

 private:
  Gate& gate_;
  std::unique_ptr<batch::WordEngine> real_;
};

inline std::string Pages(int pages) {
  return docx::PagedBody(pages);
}

// A table of contents over four chapters, each on its own page (pages 2 to 5).
inline std::string Book() {
  return docx::ChapterBook(4, "_Toc20", "Contents");
}

// Lists the names in a folder, leaving out the output-folder marker; a missing folder gives an
// empty set, as the error is only recorded.
inline std::set<std::wstring> Files(const std::wstring& folder) {
  std::set<std::wstring> names;
  std::error_code error;
  for (const auto& item : fs::directory_iterator(platform::ToPath(folder), error)) {
    std::wstring name = platform::FromPath(item.path().filename());
    if (name != planning::kOutputFolderMarker)
      names.insert(name);
  }
  return names;
}

class WindowAtWork : public ::testing::Test {
 protected:
  void SetUp() override {
    docserver::RegisterBuiltInServer();
    // Messages are stored under lock_, since Messages() reads the same vector.
    previousPresenter_ = util::SetMessagePresenter([this](std::wstring_view text, void*) {
      std::lock_guard guard(lock_);
      messages_.emplace_back(text);
    });
    previousShell_ = platform::SetShellHandler([this](platform::ShellAction, std::wstring_view t) {
      std::lock_guard guard(lock_);
      shell_.emplace_back(t);
    });
    // The file picker is always cancelled and counted; the folder picker returns whatever
    // PickExportFolder set.
    SetFilePicker([this]() -> std::optional<std::vector<std::wstring>> {
      ++fileDialogs_;
      return std::nullopt;
    });
    util::SetFolderPicker([this](const std::wstring&) -> std::optional<std::wstring> {
      ++folderDialogs_;
      return pickedFolder_;
    });
    OpenWindow();
  }

  void TearDown() override {
    // Opening first releases any worker held at the gate, so the window is not destroyed while one
    // waits there.
    gate_.Open();
    window_.reset();
    util::SetMessagePresenter(previousPresenter_);
    platform::SetShellHandler(previousShell_);
    SetFilePicker(nullptr);
    util::SetFolderPicker(nullptr);
  }

  void OpenWindow() {
    // Each engine the window asks for is a GatedEngine on the shared gate.
    window_ = std::make_unique<ui>([this] { return std::make_unique<GatedEngine>(gate_); });
    window_->Create(nullptr, L"VARNIK", wxPoint(0, 0), wxSize(1277, 900));
    window_->AcceptFiles(true);
    window_->CenterWindow();
    window_->ShowWindow(true);
    // Waits until the frame is on screen, so the layout has real positions to click.
    uitest::PumpUntil([&] { return window_->GetHWND()->IsShownOnScreen(); });
    pm().UpdateLayout();
  }

  framework::CPaintManagerUI& pm() { return window_->GetPaintManager(); }
  batch::Workbench& bench() { return window_->Bench(); }
  framework::CListUI* fileList() { return pm().Find<framework::CListUI>(L"ListFile"); }
  template <typename T = framework::CControlUI>
  T* Find(std::wstring_view name) {
    auto* control = pm().Find<T>(name);
    EXPECT_NE(control, nullptr) << platform::ToUtf8(name);
    return control;
  }

  static wxPoint Middle(framework::CControlUI* control) {
    return control->GetPos().GetPosition() + control->GetPos().GetSize() / 2;
  }
  // Layout is updated first so the control's position is current; a move, press and release at its
  // middle make one click.
  void Press(framework::CPaintManagerUI& manager, framework::CControlUI* control) {
    ASSERT_NE(control, nullptr);
    manager.UpdateLayout();
    wxPoint middle = Middle(control);
    manager.HandleMouse({framework::UIEventType::MouseMove, middle});
    manager.HandleMouse({framework::UIEventType::ButtonDown, middle});
    manager.HandleMouse({framework::UIEventType::ButtonUp, middle});
  }
  void Press(std::wstring_view name) { Press(pm(), Find(name)); }

  void Drop(const std::vector<std::wstring>& paths) {
    // Files are dropped on the window's first child.
    wxWindow* canvas = window_->GetHWND()->GetChildren().front();
    ASSERT_TRUE(uitest::DropFiles(canvas, paths)) << "the window accepts file drops";
  }

  bool Idle() { return bench().busyFlag == 0 && !bench().WorkerActive(); }
  void WaitIdle() {
    // Waits up to 60000 ms, then pumps 50 ms more for posted updates and lays out the controls
    // again.
    ASSERT_TRUE(uitest::PumpUntil([&] { return Idle(); }, 60000)) << "the worker ended";
    uitest::PumpFor(50);
    pm().UpdateLayout();
  }
  void Shot(const std::string& name) {
    pm().UpdateLayout();
    uitest::PumpFor(150);
    uitest::Screenshot("window_" + name);
  }

  // Picks the export folder through the settings panel, as a user would.
  void PickExportFolder(const std::wstring& folder) {
    // The folder is set before btnExport so the folder picker returns it; the second btnSet closes
    // the panel.
    Press(L"btnSet");
    pickedFolder_ = folder;
    Press(L"btnExport");
    Press(L"btnSet");
  }

  // Two documents of two pages; the first is cut every page.
  void CutTheFirstOfTwoDocuments() {
    Drop({Doc(L"a.docx", Pages(2)), Doc(L"b.docx", Pages(2))});
    WaitIdle();
    PickExportFolder(out_.Path());
    Find(L"edtEvery")->SetText(L"1");
    fileList()->SelectItem(0);
    Press(L"btnProcess");
    WaitIdle();
  }

  // Writes a generated document under docs_ and returns its path.
  std::wstring Doc(const std::wstring& name, const std::string& body) {
    std::wstring path = docs_ / name;
    docx::Builder().Body(body).Save(path);
    return path;
  }

  std::intptr_t StatusTag(int row) {
    // A row's status is kept as the tag of its LbStatus label.
    return pm().FindSubControlByName(fileList()->GetItemAt(row), L"LbStatus")->GetTag();
  }
  std::vector<std::wstring> Messages() {
    std::lock_guard guard(lock_);
    return messages_;
  }

  // The list menu open now, if any.
  static framework::CMenuWnd* OpenMenu() {
    // The menu's host frame is a shown top-level window named MenuWnd, and its owner is the menu
    // window itself.
    for (wxWindow* window : wxTopLevelWindows) {
      auto* frame = dynamic_cast<framework::HostFrame*>(window);
      if (frame != nullptr && window->GetName() == "MenuWnd" && window->IsShown())
        return dynamic_cast<framework::CMenuWnd*>(frame->GetOwnerWindow());
    }
    return nullptr;
  }

  testsupport::TempFolder folder_;
  // Members are built in order: each scope after the folder it takes, and gate_ before window_, so
  // the gate outlives the engines that hold it.
  testsupport::ProgramFolderScope scope_{folder_};
  testsupport::TempFolder docs_;
  testsupport::TempFolder out_;
  Gate gate_;
  std::unique_ptr<ui> window_;
  std::mutex lock_;
  std::vector<std::wstring> messages_;
  std::vector<std::wstring> shell_;
  util::MessagePresenter previousPresenter_;
  platform::ShellHandler previousShell_;
  // Count the file and folder dialogs the window opened.
  int fileDialogs_ = 0;
  int folderDialogs_ = 0;
  std::optional<std::wstring> pickedFolder_;
};

}  // namespace ui::worktest
