#include "ui/main_window.h"

#include <chrono>
#include <thread>

#include <wx/utils.h>

#include "framework/application.h"
#include "framework/button.h"
#include "framework/container.h"
#include "framework/list.h"
#include "framework/menu_wnd.h"
#include "framework/tree.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "ui/aux_windows.h"
#include "ui/dialogs.h"
#include "ui/pages.h"
#include "util/folder_picker.h"
#include "util/work_folder.h"

namespace ui {

namespace {
constexpr int kClientWidth = 876;
constexpr int kClientHeight = 522;
// A row's delete button asks for its row to go once the click is over: the button is part of
// the row it removes.
constexpr std::uint32_t kUmRemoveRow = 0x0BE1;

// The hidden export-mode choices under "Export Compression processing" (optComp).
struct ModeChoice {
  const wchar_t* option;
  settings::Compression mode;
};
constexpr ModeChoice kModeChoices[] = {{L"optsd", settings::Compression::Screen},
                                       {L"optp", settings::Compression::Print},
                                       {L"optmd", settings::Compression::Mobile}};
}  // namespace

ui::ui(batch::WordEngineFactory engines)
    : messages_(*this, [this](const util::WorkerMessage& message) { OnWorkerMessage(message); }),
      view_(*this) {
  bench_ = std::make_unique<batch::Workbench>(view_, messages_, std::move(engines));
  view_.onChaptersRead = [this](int index) {
    if (index >= 0 && index < static_cast<int>(bench_->documents.size()))
      ShowChapters(index);
  };
  view_.onChapterChecked = [this](const std::wstring& key, bool marked) {
    bench_->MarkChapter(key, marked);
  };
}

ui::~ui() {
  // A worker still running may wait on this window's thread; it ends before its list goes.
  while (bench_->WorkerActive()) {
    framework::PumpPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  bench_.reset();
  // However the window went (close button, system close, the window manager), the working
  // copies go with it.
  util::ClearWorkFolder();
}

std::unique_ptr<framework::CControlUI> ui::CreateControl(std::wstring_view name) {
  if (name == L"BaseUI")
    return std::make_unique<CBaseUI>(m_pm.GetArchive());
  if (name == L"ChapterUI")
    return std::make_unique<CChapterUI>(m_pm);
  if (name == L"AnyWhereUI")
    return std::make_unique<CAnyWhereUI>(m_pm.GetArchive());
  return nullptr;
}

void ui::InitWindow() {
  btnAdd_ = m_pm.FindControl(L"btnAdd");
  closebtn_ = m_pm.FindControl(L"closebtn");
  if (auto* edit = m_pm.FindControl(L"edtBaseManu"))
    edit->SetEnabled(false);
  if (auto* plans = m_pm.Find<framework::CListUI>(L"listPlanLeft")) {
    plans->SetItemLineColor(framework::ColorFromArgb(0xFFE5DED4));
  }
  panel_.LoadSettings();
  if (auto* panel = m_pm.FindControl(L"VLSETTING"))
    panel->SetAttribute(L"visible", L"false");
  if (auto* progress = m_pm.FindControl(L"prgarea"))
    progress->SetAttribute(L"visible", L"false");
  bench_->planMode = planning::PlanKind::PagePlan;
  panel_.LoadAlignment();
  ResizeClient(kClientWidth, kClientHeight);
}

bool ui::IsBusy() const {
  // A worker that has left the busy state may still be handing its last work to this thread;
  // starting another one before it ended would wait for it forever.
  return bench_->busyFlag != 0 || bench_->WorkerActive();
}

bool ui::IsSelected(std::wstring_view option) const {
  auto* control = m_pm.Find<framework::COptionUI>(option);
  return control != nullptr && control->IsSelected();
}

void ui::SelectOption(std::wstring_view option, bool selected) {
  if (auto* control = m_pm.Find<framework::COptionUI>(option))
    control->Selected(selected);
}

// ---- settings panel -------------------------------------------------------------------------

settings::PanelValues ui::Values() const {
  settings::PanelValues values;
  if (auto* edit = m_pm.FindControl(L"edtExport"))
    values.exportFolder = edit->GetText();
  values.naming = IsSelected(L"optExport") ? settings::Naming::Range : settings::Naming::Number;
  if (!IsSelected(L"optComp")) {
    values.compression = settings::Compression::Off;
  } else {
    values.compression.reset();
    for (const ModeChoice& choice : kModeChoices) {
      if (IsSelected(choice.option)) {
        values.compression = choice.mode;
        break;
      }
    }
  }
  values.autoOpen = IsSelected(L"optAuto");
  values.alignment = settings::AlignmentOf(IsSelected(L"optSen"), IsSelected(L"optParag"));
  return values;
}

void ui::ShowExportFolder(const std::wstring& folder) {
  if (auto* edit = m_pm.FindControl(L"edtExport"))
    edit->SetText(folder);
}

void ui::ShowNaming(settings::Naming naming) {
  SelectOption(naming == settings::Naming::Range ? L"optExport" : L"optExport2", true);
}

void ui::ShowCompression(settings::Compression compression) {
  const bool on = compression != settings::Compression::Off;
  for (const ModeChoice& choice : kModeChoices) {
    if (choice.mode == compression)
      SelectOption(choice.option, true);
  }
  // optComp's change notification enables or disables the choices; set them anyway for the
  // case where it does not change.
  SelectOption(L"optComp", on);
  EnableCompressionChoices(on);
}

void ui::ShowAutoOpen(bool autoOpen) {
  if (auto* option = m_pm.Find<framework::COptionUI>(L"optAuto"))
    option->Selected(autoOpen, false);
}

void ui::ShowAlignment(settings::Alignment alignment) {
  SelectOption(L"optParag", false);
  SelectOption(L"optSen", false);
  if (settings::AlignsToSentence(alignment))
    SelectOption(L"optSen", true);
  if (settings::AlignsToParagraph(alignment))
    SelectOption(L"optParag", true);
}

void ui::EnableCompressionChoices(bool enabled) {
  for (const ModeChoice& choice : kModeChoices) {
    if (auto* option = m_pm.FindControl(choice.option))
      option->SetEnabled(enabled);
  }
}

void ui::ChooseExportFolder() {
  if (IsBusy())
    return;
  std::wstring folder;
  util::ChooseFolder(folder);
  panel_.FolderPicked(std::move(folder));
}

// ---- chapter page ---------------------------------------------------------------------------

void ui::ShowSelectedChapters() {
  if (int index = bench_->SelectedIndex(); index >= 0)
    ShowChapters(index);
}

void ui::ShowChapters(int index) {
  batch::Workbench& bench = *bench_;
  // While a worker runs the list is disabled by the busy state and stays so.
  const bool busy = IsBusy();
  if (!busy)
    view_.EnableFileList(false);
  bench.chapterDocIndex = index;
  if (index < 0 || index >= static_cast<int>(bench.documents.size())) {
    view_.FillChapterView(nullptr, nullptr);
  } else {
    batch::DocumentEntry& entry = bench.documents[static_cast<std::size_t>(index)];
    if (!entry.chaptersLoaded) {
      // One worker at a time: the read is left for the next visit while another one runs.
      if (!busy && bench.StartChapterReading(index))
        return;
      view_.ClearChapterView();
    } else {
      // Also after a run on the Base tab: the tree must show this document, or its check
      // boxes would mark chapters of another one.
      view_.FillChapterView(&entry.plan.chapterPlan, &entry.plan.chapters);
    }
  }
  if (!busy)
    view_.EnableFileList(true);
}

// ---- events ---------------------------------------------------------------------------------

void ui::Notify(framework::TNotifyUI& msg) {
  framework::CControlUI* sender = msg.pSender;
  if (sender != nullptr) {
    if (msg.sType == framework::kNotifyItemRClick) {
      OpenListMenu(view_.RowOf(sender));
    } else if (msg.sType == framework::kNotifyItemDbClick) {
      if (batch::RowId row = view_.RowOf(sender); row != 0)
        bench_->RevealInExplorer(row);
    } else if (msg.sType == framework::kNotifyItemSelect) {
      auto* tabs = m_pm.Find<framework::CTabLayoutUI>(L"switch");
      if (sender->GetName() == L"ListFile" && tabs != nullptr && tabs->GetCurSel() == 1)
        ShowSelectedChapters();
    } else if (msg.sType == framework::kNotifySelectChanged) {
      if (auto* option = dynamic_cast<framework::COptionUI*>(sender))
        OnOptionChanged(option);
    }
  }
  WindowImplBase::Notify(msg);
}

void ui::OnOptionChanged(framework::COptionUI* option) {
  const std::wstring& name = option->GetName();
  const bool selected = option->IsSelected();
  // A group raises the change for the option that lost the selection too; the tab and page
  // options act on the one that gained it.
  if (name == L"optBase") {
    if (selected) {
      if (auto* tabs = m_pm.Find<framework::CTabLayoutUI>(L"switch"))
        tabs->SelectItem(0);
      if (auto* all = m_pm.FindControl(L"btnProcessAll"))
        all->SetEnabled(true);
      bench_->planMode = planning::PlanKind::PagePlan;
    }
  } else if (name == L"optChapter") {
    if (selected) {
      if (auto* tabs = m_pm.Find<framework::CTabLayoutUI>(L"switch"))
        tabs->SelectItem(1);
      ShowSelectedChapters();
      if (auto* all = m_pm.FindControl(L"btnProcessAll"))
        all->SetEnabled(false);
      bench_->planMode = planning::PlanKind::ChapterPlan;
    }
  } else if (name == L"optAnyWhere") {
  } else if (name == L"optEvery" || name == L"optManu") {
    if (selected) {
      const bool every = name == L"optEvery";
      if (auto* edit = m_pm.FindControl(L"edtEvery"))
        edit->SetEnabled(every);
      if (auto* edit = m_pm.FindControl(L"edtBaseManu"))
        edit->SetEnabled(!every);
    }
  } else if (name == L"optSen" || name == L"optParag") {
    panel_.AlignmentChanged();
  } else if (name == L"optAuto") {
    panel_.AutoOpenChanged();
  } else {
    // A chapter node's folder button only opens and closes the node.
    if (auto* node = dynamic_cast<framework::CTreeNodeUI*>(option->GetParent());
        node != nullptr && node->GetFolderButton() == option) {
      return;
    }
    panel_.OptionChanged();
    if (name == L"optComp")
      EnableCompressionChoices(selected);
  }
}

void ui::OpenListMenu(batch::RowId row) {
  // The document rows are disabled while a worker runs; the tree and the plan list are not,
  // and the menu's commands read what the worker writes.
  if (IsBusy())
    return;
  if (row == 0)
    row = view_.SelectedRow().value_or(0);
  auto* menu = framework::CMenuWnd::Open(this, L"listmenu.xml", wxGetMousePosition());
  if (menu == nullptr)
    return;
  menuRow_ = row;
  const int index = bench_->IndexOfRow(row);
  if (index >= 0 &&
      bench_->documents[static_cast<std::size_t>(index)].status != batch::DocumentStatus::Done) {
    if (auto* entry = menu->GetPaintManager().FindControl(L"menutar"))
      entry->SetEnabled(false);
  }
}

void ui::AddFilesFromDialog() {
  if (auto paths = ChooseFiles())
    bench_->AddFiles(*paths);
  if (auto* list = m_pm.FindControl(L"ListFile"))
    list->Invalidate();
}

void ui::OnClick(framework::TNotifyUI& msg) {
  framework::CControlUI* sender = msg.pSender;
  if (sender == nullptr) {
    WindowImplBase::OnClick(msg);
    return;
  }
  const std::wstring& name = sender->GetName();
  // Refused clicks do nothing at all, not even the default handling.
  const bool busy = IsBusy();
  if (sender == closebtn_) {
    if (busy)
      return;
    framework::PostQuitMessage(0);
  } else if (sender == btnAdd_) {
    if (busy)
      return;
    AddFilesFromDialog();
  } else if (name == L"btnDel") {
    if (busy)
      return;
    framework::CControlUI* cell = sender->GetParent();
    framework::CControlUI* row = cell != nullptr ? cell->GetParent() : nullptr;
    if (batch::RowId id = view_.RowOf(row); id != 0)
      Post(kUmRemoveRow, static_cast<std::intptr_t>(id));
  } else if (name == L"btnSet") {
    if (auto* panel = m_pm.FindControl(L"VLSETTING"))
      panel->SetAttribute(L"visible", panel->IsVisible() ? L"false" : L"true");
  } else if (name == L"btnProcess" || name == L"btnProcessAll") {
    if (busy)
      return;
    bench_->processAllFlag = name == L"btnProcessAll" ? 1 : 0;
    // The run keeps the settings as they are now; a change in the panel applies to the next.
    bench_->StartProcessing(settings::Settings::Load());
  } else if (name == L"btnExport") {
    if (busy)
      return;
    ChooseExportFolder();
  } else if (name == L"btnAbout") {
    wxWindow* canvas = m_pm.GetPaintWindow();
    const wxRect& pos = sender->GetPos();
    wxPoint corner(pos.GetLeft() - 5, pos.GetBottom() + 1);
    if (canvas != nullptr)
      corner = canvas->ClientToScreen(corner);
    framework::CMenuWnd::Open(this, L"menu.xml", corner);
  }
  WindowImplBase::OnClick(msg);
}

std::intptr_t ui::HandleMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam,
                                bool& handled) {
  switch (message) {
    case framework::kWmCreate:
      // What an earlier run left behind goes before this run makes working copies.
      util::ClearWorkFolder();
      break;
    case framework::kWmDestroy:
      // While a worker runs it still reads its working copies; they go once it has ended
      // (the destructor).
      if (!IsBusy())
        util::ClearWorkFolder();
      framework::PostQuitMessage(0);
      break;
    case framework::kWmHelp:
      platform::ShowThroughShell(platform::ShellAction::Open, kHelpPage);
      handled = true;
      return 0;
    case util::UM_ABOUT:
      UIABOUT::Show(this);
      handled = true;
      return 0;
    case util::UM_FEEDBACK:
      UIFB::Show(this);
      handled = true;
      return 0;
    case util::UM_VIEW_SOURCE:
      bench_->ViewSource(menuRow_);
      handled = true;
      return 0;
    case util::UM_VIEW_RESULT:
      bench_->ViewResult(menuRow_);
      handled = true;
      return 0;
    case util::UM_DELETE_SELECTED:
      if (!IsBusy())
        bench_->RemoveSelected();
      handled = true;
      return 0;
    case kUmRemoveRow:
      if (!IsBusy())
        bench_->RemoveEntry(static_cast<batch::RowId>(wParam));
      handled = true;
      return 0;
    default:
      break;
  }
  return WindowImplBase::HandleMessage(message, wParam, lParam, handled);
}

void ui::OnDropFiles(const std::vector<std::wstring>& paths) {
  // Swallowed while a worker runs.
  if (!IsBusy())
    bench_->AcceptDrop(paths);
}

void ui::OnWorkerMessage(const util::WorkerMessage& message) {
  bench_->HandleMessage(message);
}

void ui::OnSysCommand(std::uint32_t command, bool& handled) {
  if (command == framework::kScClose) {
    // Refused while a worker runs; otherwise the loop ends and the shutdown follows, the
    // window is not closed first.
    if (!IsBusy())
      framework::PostQuitMessage(0);
    handled = true;
    return;
  }
  bool wasZoomed = IsZoomed();
  WindowImplBase::OnSysCommand(command, handled);
  if (IsZoomed() != wasZoomed)
    SwapZoomButtons();
}

void ui::SwapZoomButtons() {
  bool zoomed = IsZoomed();
  if (auto* max = m_pm.FindControl(L"maxbtn"))
    max->SetVisible(!zoomed);
  if (auto* restore = m_pm.FindControl(L"restorebtn"))
    restore->SetVisible(zoomed);
}

}  // namespace ui
