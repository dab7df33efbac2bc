// The main window at work on the Base tab: runs, the list's menu, help, settings and the
// window commands.
#include "window_at_work_fixture.h"

namespace ui::worktest {
namespace {

TEST_F(WindowAtWork, DroppedDocumentsAreCutEveryThreePagesWhileCommandsWaitForTheRun) {
  std::wstring one = Doc(L"report one.docx", Pages(6));
  Doc(L"季度/二.docx", Pages(7));
  Drop({one, docs_ / L"季度"});
  WaitIdle();
  ASSERT_EQ(fileList()->GetCount(), 2);
  EXPECT_EQ(StatusTag(0), static_cast<std::intptr_t>(DocumentStatus::Ready));
  // The row shows the document's file name without its folder or extension, and its page count, so
  // the folder's seven-page document appears as "二" with "7".
  EXPECT_EQ(pm().FindSubControlByName(fileList()->GetItemAt(1), L"LBName")->GetText(), L"二");
  EXPECT_EQ(pm().FindSubControlByName(fileList()->GetItemAt(1), L"LBPage")->GetText(), L"7");
  EXPECT_TRUE(fileList()->IsEnabled());
  EXPECT_FALSE(Find(L"prgarea")->IsVisible());
  Shot("01_documents_added");

  // The export folder, picked with a separator too many.
  Press(L"btnSet");
  EXPECT_TRUE(Find(L"VLSETTING")->IsVisible());
  // The trailing separators must not survive: the edit box and the stored export folder both have
  // to read back exactly as out_.Path().
  pickedFolder_ = out_.Path() + L"//";
  Press(L"btnExport");
  EXPECT_EQ(Find(L"edtExport")->GetText(), out_.Path());
  EXPECT_EQ(settings::Settings::Load().exportFolder, out_.Path());
  Press(L"optExport");
  // With three pages per part, 6 pages split into [1]-[3] and [4]-[6], and 7 pages add a short
  // last part [7]-[7], as checked once the run ends.
  Find(L"edtEvery")->SetText(L"3");
  Shot("02_settings_and_every_three_pages");

  // A run held at its start: everything that would change the list or start work waits.
  gate_.Close();
  Press(L"btnProcessAll");
  ASSERT_EQ(bench().busyFlag, 1);
  EXPECT_FALSE(fileList()->IsEnabled());
  EXPECT_TRUE(Find(L"prgarea")->IsVisible());
  // None of these may act while busy. Afterwards no file dialog has opened, and the folder dialog
  // count is still the one from before the run. The list keeps its two documents and the window
  // stays open.
  Press(L"btnAdd");
  Press(L"btnExport");
  Press(L"btnProcess");
  Press(pm(), pm().FindSubControlByName(fileList()->GetItemAt(0), L"btnDel"));
  Drop({Doc(L"late.docx", Pages(1))});
  Press(L"closebtn");
  window_->SysCommand(framework::kScClose);
  // Pumping lets the posted close command and the late drop reach the window before the counts are
  // read.
  uitest::PumpFor(100);
  EXPECT_EQ(fileDialogs_, 0);
  EXPECT_EQ(folderDialogs_, 1);
  EXPECT_EQ(bench().documents.size(), 2u);
  EXPECT_TRUE(window_->IsWindow());
  EXPECT_TRUE(window_->GetHWND()->IsShown());
  // Still available: the settings panel, the tabs and F1.
  Press(L"btnSet");
  EXPECT_FALSE(Find(L"VLSETTING")->IsVisible());
  Press(L"btnSet");
  Shot("03_busy_refusing_commands");

  gate_.Open();
  WaitIdle();
  EXPECT_EQ(StatusTag(0), static_cast<std::intptr_t>(DocumentStatus::Done));
  EXPECT_EQ(StatusTag(1), static_cast<std::intptr_t>(DocumentStatus::Done));
  // Each document's parts go into a folder named after the document inside the export folder. Each
  // part is named by its first and last page.
  EXPECT_EQ(Files(out_ / L"report one"),
            (std::set<std::wstring>{L"[1]-[3].docx", L"[4]-[6].docx"}));
  EXPECT_EQ(Files(out_ / L"二"),
            (std::set<std::wstring>{L"[1]-[3].docx", L"[4]-[6].docx", L"[7]-[7].docx"}));
  EXPECT_TRUE(fileList()->IsEnabled());
  EXPECT_FALSE(Find(L"prgarea")->IsVisible());
  Shot("04_documents_done");

  // A double click shows the result folder of a finished document.
  fileList()->SelectItem(0);
  auto* row = fileList()->GetItemAt(0);
  pm().HandleMouse({framework::UIEventType::DblClick, Middle(row)});
  uitest::PumpFor(50);
  ASSERT_FALSE(shell_.empty());
  EXPECT_NE(shell_.back().find(L"report one"), std::wstring::npos);
}

TEST_F(WindowAtWork, AFailedRowTellsWhyInItsTooltip) {
  std::wstring damaged = docs_ / L"damaged.docx";
  // The file has the .docx name but content no Word reader accepts, so the run marks it Failed
  // rather than skipping it.
  testsupport::WriteFile(damaged, "PK\x03\x04 not really a document");
  Drop({damaged});
  WaitIdle();
  ASSERT_EQ(StatusTag(0), static_cast<std::intptr_t>(DocumentStatus::Failed));
  EXPECT_EQ(pm().FindSubControlByName(fileList()->GetItemAt(0), L"LbStatus")->GetToolTip(),
            L"The document could not be opened or read as a Word document.");
}

TEST_F(WindowAtWork, ListMenuOffersViewResultOnlyForAFinishedDocument) {
  CutTheFirstOfTwoDocuments();
  ASSERT_EQ(StatusTag(0), static_cast<std::intptr_t>(DocumentStatus::Done));

  // Each pair holds a row index and whether "View result" should be enabled for it. Row 1 was
  // never cut, so only row 0 qualifies.
  const std::pair<int, bool> cases[] = {{1, false}, {0, true}};
  for (const auto& [index, enabled] : cases) {
    fileList()->SelectItem(index);
    auto* row = fileList()->GetItemAt(index);
    pm().HandleMouse({framework::UIEventType::MouseMove, Middle(row)});
    pm().HandleMouse({framework::UIEventType::RButtonDown, Middle(row)});
    // The menu opens at once; pumping first could let a focus change close it.
    ASSERT_NE(OpenMenu(), nullptr);
    // The pointer is fetched again because OpenMenu() is queried afresh each time; the disabled
    // case below may replace the menu.
    framework::CMenuWnd* menu = OpenMenu();
    EXPECT_EQ(menu->GetPaintManager().FindControl(L"menutar")->IsEnabled(), enabled) << index;
    // Only the disabled case pauses for a screenshot. The pause can close the menu, so it is
    // reopened by the same right click and fetched again.
    if (!enabled) {
      uitest::PumpFor(200);
      uitest::Screenshot("window_05_list_menu_view_result_disabled");
      if (OpenMenu() == nullptr) {  // the virtual display moved the focus away
        pm().HandleMouse({framework::UIEventType::RButtonDown, Middle(row)});
        ASSERT_NE(OpenMenu(), nullptr);
      }
      menu = OpenMenu();
    }
    // "View result" of a finished document opens its result folder.
    auto& menuPm = menu->GetPaintManager();
    // On the finished row the chosen entry opens the result folder. On the unfinished row
    // "labelsrc" is chosen instead, and the shell is asked for the document's own path.
    Press(menuPm, menuPm.FindControl(enabled ? L"labeltar" : L"labelsrc"));
    // The menu must be gone before shell_ is read, since the entry's command runs as the menu
    // closes.
    ASSERT_TRUE(uitest::PumpUntil([] { return OpenMenu() == nullptr; }));
    uitest::PumpFor(50);
    ASSERT_FALSE(shell_.empty());
    EXPECT_EQ(shell_.back(),
              enabled ? bench().documents[0].resultFolder : bench().documents[1].path);
    uitest::PumpFor(300);
  }

  // "Delete selected" removes the selected document and its row.
  fileList()->SelectItem(1);
  // The message is posted straight to the window rather than chosen from the menu. The wait ends
  // once the bench holds a single document.
  window_->Post(util::UM_DELETE_SELECTED);
  uitest::PumpUntil([&] { return bench().documents.size() == 1; });
  EXPECT_EQ(fileList()->GetCount(), 1);
  // Only the unselected first document, named "a", remains.
  EXPECT_EQ(bench().documents[0].name, L"a");
}

// Selection and right-clicked row differ in each case. A command that followed the selection would
// therefore open the other document's target and fail the shell check.
TEST_F(WindowAtWork, ListMenuActsOnTheRowThatWasRightClicked) {
  CutTheFirstOfTwoDocuments();
  ASSERT_EQ(StatusTag(0), static_cast<std::intptr_t>(DocumentStatus::Done));

  // {selected row, right-clicked row, entry chosen, "View result" enabled, shell target}
  struct Case {
    int selected, clicked;
    const wchar_t* entry;
    bool resultEnabled;
    std::wstring expected;
  };
  // bench() is read here, after the cut, so the expected targets are the ones the finished and
  // unfinished documents hold.
  const Case cases[] = {
      {0, 1, L"labelsrc", false, bench().documents[1].path},
      {1, 0, L"labeltar", true, bench().documents[0].resultFolder},
  };
  for (const Case& c : cases) {
    fileList()->SelectItem(c.selected);
    auto* row = fileList()->GetItemAt(c.clicked);
    pm().HandleMouse({framework::UIEventType::MouseMove, Middle(row)});
    pm().HandleMouse({framework::UIEventType::RButtonDown, Middle(row)});
    framework::CMenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    auto& menuPm = menu->GetPaintManager();
    EXPECT_EQ(menuPm.FindControl(L"menutar")->IsEnabled(), c.resultEnabled) << c.clicked;
    // The command acts on the right-clicked row even where the selection moved meanwhile.
    fileList()->SelectItem(c.selected);
    // The selection was just set back to the other row, yet the entry must still act on the row
    // under the right click.
    Press(menuPm, menuPm.FindControl(c.entry));
    ASSERT_TRUE(uitest::PumpUntil([] { return OpenMenu() == nullptr; }));
    uitest::PumpFor(50);
    ASSERT_FALSE(shell_.empty());
    EXPECT_EQ(shell_.back(), c.expected) << c.clicked;
  }
}

// F1 must open help even when a native text box holds the keyboard rather than the window's own
// canvas.
TEST_F(WindowAtWork, F1OpensTheHelpPageWhileAnEditBoxHasTheFocus) {
  auto* edit = Find<framework::CEditUI>(L"edtEvery");
  wxTextCtrl* native = edit->GetNative();
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(native->IsShown());
  // Real keys through the display: the pointer over the box gives it the keyboard where no
  // window manager runs.
  wxUIActionSimulator keys;
  // The click lands 5 pixels inside the box's corner, so it hits the text control itself.
  keys.MouseMove(native->ClientToScreen(wxPoint(5, 5)));
  uitest::PumpFor(50);
  keys.MouseClick();
  native->SetFocus();
  uitest::PumpFor(100);
  // Typing a digit first proves the box really has the keyboard, so the F1 that follows is tested
  // from the edit box.
  keys.Char('9');
  ASSERT_TRUE(uitest::PumpUntil([&] { return native->GetValue().Contains("9"); }, 2000))
      << "the edit box has the keyboard";
  keys.Char(WXK_F1);
  ASSERT_TRUE(uitest::PumpUntil([&] { return !shell_.empty(); }, 2000));
  // Exactly one shell request is allowed, and it must be the help page.
  EXPECT_EQ(shell_, (std::vector<std::wstring>{kHelpPage}));
  uitest::Screenshot("window_14_help_from_an_edit_box");
}

TEST_F(WindowAtWork, SettingsSurviveARestartWithoutLosingAKeyNotYetRestored) {
  // First start: the defaults are written once.
  const std::wstring ini = folder_ / L"config.ini";
  // On first start the defaults are EM "2", AUTO "0" and an empty EP. No ALIGN key exists until an
  // alignment option is pressed.
  EXPECT_EQ(settings::CIni::ReadString(L"SETTING", L"EM"), L"2");
  EXPECT_EQ(settings::CIni::ReadString(L"SETTING", L"AUTO"), L"0");
  EXPECT_EQ(settings::CIni::ReadString(L"SETTING", L"EP"), L"");
  EXPECT_TRUE(testsupport::Exists(ini));
  EXPECT_EQ(settings::CIni::ReadString(L"BASE", L"ALIGN"), L"");
  EXPECT_TRUE(Find<framework::COptionUI>(L"optExport2")->IsSelected());

  Press(L"btnSet");
  Press(L"optAuto");
  EXPECT_EQ(settings::CIni::ReadString(L"SETTING", L"AUTO"), L"1");
  // ALIGN adds the chosen options. Sentence alone gives 1, and adding paragraph makes it 3.
  // Pressing paragraph again removes it and leaves 1.
  Press(L"optSen");
  Press(L"optParag");
  EXPECT_EQ(settings::CIni::ReadString(L"BASE", L"ALIGN"), L"3");
  Press(L"optParag");
  EXPECT_EQ(settings::CIni::ReadString(L"BASE", L"ALIGN"), L"1");
  pickedFolder_ = out_.Path();
  Press(L"btnExport");
  // Without a picked folder the dialog counts as cancelled, and the stored export folder must stay
  // as it was.
  pickedFolder_.reset();
  Press(L"btnExport");  // cancelled
  EXPECT_EQ(settings::Settings::Load().exportFolder, out_.Path());
  // The hidden export mode, as another copy of the program left it.
  settings::CIni::WriteString(L"SETTING", L"CM", L"P");

  // Destroying and reopening the window makes every control take its state from config.ini.
  window_.reset();
  OpenWindow();
  EXPECT_EQ(Find(L"edtExport")->GetText(), out_.Path());
  EXPECT_TRUE(Find<framework::COptionUI>(L"optExport2")->IsSelected());
  EXPECT_TRUE(Find<framework::COptionUI>(L"optAuto")->IsSelected());
  EXPECT_TRUE(Find<framework::COptionUI>(L"optSen")->IsSelected());
  EXPECT_FALSE(Find<framework::COptionUI>(L"optParag")->IsSelected());
  EXPECT_TRUE(Find<framework::COptionUI>(L"optComp")->IsSelected());
  EXPECT_TRUE(Find<framework::COptionUI>(L"optp")->IsSelected());
  EXPECT_TRUE(Find(L"optmd")->IsEnabled());
  // The restart neither rewrites nor drops the CM key the window has no control for.
  EXPECT_EQ(settings::CIni::ReadString(L"SETTING", L"CM"), L"P");
  EXPECT_EQ(settings::CIni::ReadString(L"SETTING", L"AUTO"), L"1");
  Press(L"btnSet");
  Shot("09_settings_after_restart");

  // The open-folder box writes its own key alone; a naming option writes every SETTING key
  // from the controls.
  settings::CIni::WriteString(L"SETTING", L"EM", L"kept");
  // EM holds a marker value, so the presses below show which one rewrites it. The open-folder box
  // leaves it alone, while the naming option writes "1" from the controls.
  Press(L"optAuto");
  EXPECT_EQ(settings::CIni::ReadString(L"SETTING", L"AUTO"), L"0");
  EXPECT_EQ(settings::CIni::ReadString(L"SETTING", L"EM"), L"kept");
  Press(L"optExport");
  EXPECT_EQ(settings::CIni::ReadString(L"SETTING", L"EM"), L"1");
  EXPECT_EQ(settings::CIni::ReadString(L"SETTING", L"CM"), L"P");
  EXPECT_EQ(settings::CIni::ReadString(L"SETTING", L"AUTO"), L"0");

  // Alignment as stored, spaces and all; anything else aligns nothing.
  const std::tuple<const wchar_t*, bool, bool> alignments[] = {
      {L" 3 ", true, true}, {L"2", false, true}, {L"7", false, false}, {L"x", false, false}};
  // Spaces around the stored value are ignored. 3 selects both options and 2 only paragraph; 7 and
  // x select neither. The read-back equals the stripped text, so loading wrote nothing back.
  for (const auto& [stored, sentence, paragraph] : alignments) {
    settings::CIni::WriteString(L"BASE", L"ALIGN", stored);
    window_->Panel().LoadAlignment();
    EXPECT_EQ(Find<framework::COptionUI>(L"optSen")->IsSelected(), sentence) << stored;
    EXPECT_EQ(Find<framework::COptionUI>(L"optParag")->IsSelected(), paragraph) << stored;
    EXPECT_EQ(settings::CIni::ReadString(L"BASE", L"ALIGN"), settings::Strip(stored))
        << "restoring writes nothing";
  }
}

TEST_F(WindowAtWork, WindowCommandsHelpZoomAndTheAboutAndFeedbackWindows) {
  // The key event goes straight to the canvas, the frame's first child, instead of through the
  // display as in the edit-box test.
  wxKeyEvent f1(wxEVT_KEY_DOWN);
  f1.m_keyCode = WXK_F1;
  wxWindow* canvas = window_->GetHWND()->GetChildren().front();
  f1.SetEventObject(canvas);
  canvas->ProcessWindowEvent(f1);
  ASSERT_EQ(shell_.size(), 1u);
  EXPECT_EQ(shell_[0], kHelpPage);

  // Maximising hides its own button and shows the restore button; restoring swaps them back.
  Press(L"maxbtn");
  EXPECT_TRUE(window_->IsZoomed());
  EXPECT_FALSE(Find(L"maxbtn")->IsVisible());
  EXPECT_TRUE(Find(L"restorebtn")->IsVisible());
  Press(L"restorebtn");
  EXPECT_FALSE(window_->IsZoomed());
  EXPECT_TRUE(Find(L"maxbtn")->IsVisible());
  EXPECT_FALSE(Find(L"restorebtn")->IsVisible());

  // The about menu hangs below its button, 5 pixels to the left.
  Press(L"btnAbout");
  framework::CMenuWnd* aboutMenu = OpenMenu();
  ASSERT_NE(aboutMenu, nullptr);
  EXPECT_NE(aboutMenu->GetPaintManager().FindControl(L"menuAbout"), nullptr);
  // The expected corner is the button's left edge minus 5 and its bottom plus 1. It is turned from
  // canvas client coordinates into screen coordinates to compare with the menu window's position.
  framework::CControlUI* button = Find(L"btnAbout");
  wxPoint corner = window_->GetHWND()->GetChildren().front()->ClientToScreen(
      wxPoint(button->GetPos().GetLeft() - 5, button->GetPos().GetBottom() + 1));
  EXPECT_EQ(aboutMenu->GetHWND()->GetPosition(), corner);
  aboutMenu->Close();
  uitest::PumpUntil([] { return OpenMenu() == nullptr; });

  std::wstring seenClass, versionShown;
  bool noContextMenu = false, noScrollBars = false;
  // The callback runs while the about box is open and closes it with OK. seenClass stays empty if
  // no auxiliary window was active when it ran.
  uitest::RunAfter(300, [&] {
    if (auto* about = ActiveAuxWindow()) {
      seenClass = about->GetHWND()->GetName().ToStdWstring();
      uitest::Screenshot("window_10_about_box");
      auto& aboutPm = about->GetPaintManager();
      if (auto* version = aboutPm.FindControl(L"lbVersion"))
        versionShown = version->GetText();
      Press(aboutPm, aboutPm.FindControl(L"btnOK"));
    }
  });
  window_->Post(util::UM_ABOUT);
  // The wait ends only once the box has been seen and closed again.
  uitest::PumpUntil([&] { return !seenClass.empty() && ActiveAuxWindow() == nullptr; });
  EXPECT_EQ(seenClass, L"CUIABOUT");
  // The project's version, as varnik-cli --version prints it.
  EXPECT_TRUE(versionShown.starts_with(L"Version " VARNIK_TEST_VERSION)) << versionShown;
  EXPECT_EQ(versionShown, UIABOUT::VersionLine());

  seenClass.clear();
  // The feedback window gets a longer delay before it is inspected. Its browser's context menu and
  // scroll bars are read, and the window is closed by its own close button.
  uitest::RunAfter(2000, [&] {
    if (auto* feedback = dynamic_cast<UIFB*>(ActiveAuxWindow())) {
      seenClass = feedback->GetHWND()->GetName().ToStdWstring();
      noContextMenu = !feedback->Browser()->HasContextMenu();
      noScrollBars = !feedback->Browser()->HasScrollBars();
      uitest::Screenshot("window_11_feedback");
      auto& fbPm = feedback->GetPaintManager();
      Press(fbPm, fbPm.FindControl(L"closebtn"));
    }
  });
  window_->Post(util::UM_FEEDBACK);
  uitest::PumpUntil([&] { return !seenClass.empty() && ActiveAuxWindow() == nullptr; });
  EXPECT_EQ(seenClass, L"UIFB");
  EXPECT_TRUE(noContextMenu);
  EXPECT_TRUE(noScrollBars);
}

}  // namespace
}  // namespace ui::worktest
