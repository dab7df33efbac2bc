// The main window at work on the Chapter tab: reading the contents and cutting at chapters.
#include "window_at_work_fixture.h"

namespace ui::worktest {
namespace {

TEST_F(WindowAtWork, ChapterTabReadsTheContentsAndCutsAtTheCheckedChapters) {
  // Two documents: row 0 carries a contents table, row 1 has none.
  Drop({Doc(L"book.docx", Book()), Doc(L"plain.docx", Pages(2))});
  WaitIdle();
  PickExportFolder(out_.Path());
  Press(L"btnSet");
  Press(L"optExport");  // pieces named by their first and last chapter
  Press(L"btnSet");
  fileList()->SelectItem(0);
  Press(L"optChapter");
  // The Chapter tab is page 1 of the switch, and processing all documents is off while it shows.
  EXPECT_EQ(Find<framework::CTabLayoutUI>(L"switch")->GetCurSel(), 1);
  EXPECT_FALSE(Find(L"btnProcessAll")->IsEnabled());
  WaitIdle();
  auto* tree = Find<framework::CTreeViewUI>(L"TreeMenu");
  ASSERT_EQ(tree->GetCount(), 4);
  auto node = [&](int i) { return dynamic_cast<framework::CTreeNodeUI*>(tree->GetItemAt(i)); };
  EXPECT_EQ(node(0)->GetCheckBox()->GetText(), L"Chapter 1");
  // Each node shows its title, its page as P and a number, and is named by its bookmark key.
  EXPECT_EQ(node(0)->GetItemButton()->GetText(), L"P2");
  EXPECT_EQ(node(0)->GetName(), L"_Toc201");
  EXPECT_FALSE(Find(L"notitle")->IsVisible());

  // Checking chapters 2 and 3 cuts before each, giving three pieces: 1 to 1, 2 to 2 and 3 to 4.
  Press(pm(), node(1)->GetCheckBox());
  Press(pm(), node(2)->GetCheckBox());
  auto* plan = Find<framework::CListUI>(L"listPlanLeft");
  ASSERT_EQ(plan->GetCount(), 3);
  auto cell = [&](int row, const wchar_t* name) {
    return pm().FindSubControlByName(plan->GetItemAt(row), name)->GetText();
  };
  EXPECT_EQ(cell(0, L"LbBegin"), L"Chapter 1");
  EXPECT_EQ(cell(0, L"LBEnd"), L"Chapter 1");
  // The first piece begins and ends at chapter 1 on page 2, so it counts 2-2+1=1 page.
  EXPECT_EQ(cell(0, L"LBPages"), L"1");
  EXPECT_EQ(cell(2, L"LbBegin"), L"Chapter 3");
  EXPECT_EQ(cell(2, L"LBEnd"), L"Chapter 4");
  // The end cell also carries its title as a tooltip.
  EXPECT_EQ(pm().FindSubControlByName(plan->GetItemAt(2), L"LBEnd")->GetToolTip(), L"Chapter 4");
  Shot("06_chapters_checked");

  // A document without contents shows "Not found"; coming back shows the marks again.
  fileList()->SelectItem(1);
  WaitIdle();
  EXPECT_TRUE(Find(L"notitle")->IsVisible());
  EXPECT_FALSE(tree->IsVisible());
  EXPECT_EQ(plan->GetCount(), 0);
  Shot("07_chapters_not_found");
  Press(L"optBase");
  // Leaving the Chapter tab enables processing all documents again.
  EXPECT_TRUE(Find(L"btnProcessAll")->IsEnabled());
  fileList()->SelectItem(0);
  Press(L"optChapter");
  ASSERT_EQ(tree->GetCount(), 4);
  // The checks made earlier are kept with the document and shown again when it returns.
  EXPECT_FALSE(node(0)->GetCheckBox()->IsChecked());
  EXPECT_TRUE(node(1)->GetCheckBox()->IsChecked());
  EXPECT_TRUE(node(2)->GetCheckBox()->IsChecked());
  EXPECT_EQ(plan->GetCount(), 3);

  Press(L"btnProcess");
  WaitIdle();
  EXPECT_EQ(Messages(),
            (std::vector<std::wstring>{L"Finished. Double-Click a list item to view result. "}));
  // Pieces go into a folder named after the document, each file named by its first and last
  // chapter.
  EXPECT_EQ(Files(out_ / L"book"), (std::set<std::wstring>{L"[Chapter 1]-[Chapter 1].docx",
                                                           L"[Chapter 2]-[Chapter 2].docx",
                                                           L"[Chapter 3]-[Chapter 4].docx"}));
  EXPECT_EQ(StatusTag(0), static_cast<std::intptr_t>(DocumentStatus::Done));
  Shot("08_chapters_done");
}

TEST_F(WindowAtWork, AChapterReadRefusedDuringARunIsTriedAgainOnTheNextVisit) {
  Drop({Doc(L"book.docx", Book()), Doc(L"plain.docx", Pages(2))});
  WaitIdle();
  PickExportFolder(out_.Path());
  Find(L"edtEvery")->SetText(L"1");
  fileList()->SelectItem(1);
  // Closing the gate holds the worker at its engine start, so the run stays busy.
  gate_.Close();
  Press(L"btnProcess");
  ASSERT_EQ(bench().busyFlag, 1);
  fileList()->SelectItem(0);  // as the program would not allow: the list is disabled
  Press(L"optChapter");
  // The chapter read is refused while the worker is busy, so nothing is loaded and neither the
  // tree nor Not found shows.
  EXPECT_FALSE(bench().documents[0].chaptersLoaded);
  EXPECT_EQ(Find<framework::CTreeViewUI>(L"TreeMenu")->GetCount(), 0);
  EXPECT_FALSE(Find(L"notitle")->IsVisible()) << "nothing is known yet";
  EXPECT_FALSE(fileList()->IsEnabled());
  gate_.Open();
  WaitIdle();
  EXPECT_TRUE(fileList()->IsEnabled());

  // Leaving the tab and coming back asks for the chapters again, now that the run has ended.
  Press(L"optBase");
  Press(L"optChapter");
  WaitIdle();
  EXPECT_TRUE(bench().documents[0].chaptersLoaded);
  EXPECT_EQ(Find<framework::CTreeViewUI>(L"TreeMenu")->GetCount(), 4);
  EXPECT_TRUE(fileList()->IsEnabled());
}

TEST_F(WindowAtWork, AfterABaseRunTheDocumentIsStillShownOnTheChapterTab) {
  Drop({Doc(L"plain.docx", Pages(2)), Doc(L"book.docx", Book())});
  WaitIdle();
  PickExportFolder(out_.Path());
  // The chapter page shows the other document first ("Not found").
  fileList()->SelectItem(0);
  Press(L"optChapter");
  WaitIdle();
  EXPECT_TRUE(Find(L"notitle")->IsVisible());
  Press(L"optBase");
  // Cut every two pages, then process book, which is row 1 here.
  Find(L"edtEvery")->SetText(L"2");
  fileList()->SelectItem(1);
  Press(L"btnProcess");
  WaitIdle();
  ASSERT_EQ(StatusTag(1), static_cast<std::intptr_t>(DocumentStatus::Done));

  // The Chapter tab now shows the processed book's tree rather than the earlier Not found.
  Press(L"optChapter");
  WaitIdle();
  auto* tree = Find<framework::CTreeViewUI>(L"TreeMenu");
  ASSERT_EQ(tree->GetCount(), 4);
  EXPECT_TRUE(tree->IsVisible());
  EXPECT_FALSE(Find(L"notitle")->IsVisible());
  EXPECT_EQ(tree->GetItemAt(0)->GetName(), L"_Toc201");
  Press(pm(), dynamic_cast<framework::CTreeNodeUI*>(tree->GetItemAt(2))->GetCheckBox());
  // One check at chapter 3 splits the four chapters in two.
  EXPECT_EQ(Find<framework::CListUI>(L"listPlanLeft")->GetCount(), 2);
  Shot("12_chapters_after_a_base_run");
}

TEST_F(WindowAtWork, DuringARunTheChapterCheckBoxesWaitAndTheRunCutsByThePlanItTook) {
  Drop({Doc(L"book.docx", Book())});
  WaitIdle();
  PickExportFolder(out_.Path());
  fileList()->SelectItem(0);
  Press(L"optChapter");
  WaitIdle();
  auto* tree = Find<framework::CTreeViewUI>(L"TreeMenu");
  ASSERT_EQ(tree->GetCount(), 4);
  auto check = [&](int i) {
    return dynamic_cast<framework::CTreeNodeUI*>(tree->GetItemAt(i))->GetCheckBox();
  };
  auto* plan = Find<framework::CListUI>(L"listPlanLeft");
  // Before the run chapter 3 is checked, giving two pieces.
  Press(pm(), check(2));
  ASSERT_EQ(plan->GetCount(), 2);

  gate_.Close();
  Press(L"btnProcess");
  ASSERT_EQ(bench().busyFlag, 1);
  // While busy the boxes are disabled, so the presses below change neither the checks nor the
  // plan.
  EXPECT_FALSE(check(1)->IsEffectivelyEnabled());
  Press(pm(), check(1));
  Press(pm(), check(2));
  EXPECT_FALSE(check(1)->IsChecked());
  EXPECT_TRUE(check(2)->IsChecked());
  EXPECT_EQ(plan->GetCount(), 2);
  // The tabs still work; coming back shows the same plan, still waiting.
  Press(L"optBase");
  Press(L"optChapter");
  ASSERT_EQ(tree->GetCount(), 4);
  EXPECT_FALSE(check(0)->IsEffectivelyEnabled());
  // The tree's rows open no list menu while the run goes on.
  pm().HandleMouse({framework::UIEventType::RButtonDown, Middle(check(0))});
  EXPECT_EQ(OpenMenu(), nullptr);
  Shot("13_chapter_boxes_wait_during_a_run");

  gate_.Open();
  WaitIdle();
  EXPECT_TRUE(check(1)->IsEffectivelyEnabled());
  // Under the default numbered naming, the two pieces of the plan taken at the start are saved as
  // 1 and 2.
  EXPECT_EQ(Files(out_ / L"book"), (std::set<std::wstring>{L"1.docx", L"2.docx"}));
  EXPECT_EQ(StatusTag(0), static_cast<std::intptr_t>(DocumentStatus::Done));
}

TEST_F(WindowAtWork, ChapterTreePlacesHeadingsByLevel) {
  auto chapter = [](int level, std::wstring title) {
    engine::ChapterEntry entry;
    entry.level = level;
    entry.title = title;
    entry.key = L"_" + title;
    entry.pageText = L"3";
    return entry;
  };
  // Levels 2, 1, 3, 1, 4, 0, 2: a node's parent is the latest open node of a lower level, a
  // level-1 node goes to the top, and level 0 gets no node.
  std::vector<engine::ChapterEntry> chapters = {
      chapter(2, L"A"), chapter(1, L"B"), chapter(3, L"C"), chapter(1, L"D"),
      chapter(4, L"E"), chapter(0, L"F"), chapter(2, L"G")};
  // E is marked, so its box shows checked.
  chapters[4].marked = true;
  // Fills the tree straight from this list.
  window_->View().FillChapterView(nullptr, &chapters);
  auto* tree = Find<framework::CTreeViewUI>(L"TreeMenu");
  ASSERT_EQ(tree->GetCount(), 6) << "a heading below level 1 has no node";
  auto parent = [&](const wchar_t* key) {
    auto* node = dynamic_cast<framework::CTreeNodeUI*>(pm().FindControl(key));
    EXPECT_NE(node, nullptr) << platform::ToUtf8(key);
    auto* up = node != nullptr ? node->GetParentNode() : nullptr;
    return up != nullptr ? up->GetName() : std::wstring();
  };
  EXPECT_EQ(parent(L"_A"), L"") << "no open ancestor: top level";
  EXPECT_EQ(parent(L"_C"), L"_B");
  EXPECT_EQ(parent(L"_D"), L"");
  EXPECT_EQ(parent(L"_E"), L"_C") << "a level-1 node clears only slot 2";
  EXPECT_EQ(parent(L"_G"), L"_D");
  auto* e = dynamic_cast<framework::CTreeNodeUI*>(pm().FindControl(L"_E"));
  EXPECT_TRUE(e->GetCheckBox()->IsChecked());
  EXPECT_FALSE(e->GetFolderButton()->IsEnabled()) << "no children";
  // B has a child, C, and shows expanded.
  EXPECT_TRUE(dynamic_cast<framework::CTreeNodeUI*>(pm().FindControl(L"_B"))->IsExpanded());
}

}  // namespace
}  // namespace ui::worktest
