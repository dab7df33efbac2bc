/*
 * Runs cli::Run over testsupport::FakeEngines fed by an EngineScript. Each test sets page counts,
 * saved times or chapters in the script, then reads the printed lines and the exports the fakes
 * recorded in script.exports. The fixture sends presented messages to the console and restores the
 * previous presenter when destroyed. Doc writes a small file whose contents are its own name. The
 * settings tests write configuration through settings::CIni and check settings::SettingsPath
 * before and after a run.
 */
#include "cli/runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "batch/fake_engine.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "settings/ini.h"
#include "support/temp_folder.h"
#include "util/message_box.h"

namespace {

using testsupport::TempFolder;

class CliRunner : public ::testing::Test {
 protected:
  CliRunner() {
    previous =
        util::SetMessagePresenter([this](std::wstring_view text, void*) { console.Message(text); });
  }
  ~CliRunner() override { util::SetMessagePresenter(previous); }

  std::wstring Doc(const std::wstring& name) {
    std::wstring path = docs / name;
    // The name is narrowed letter by letter, which keeps ASCII names like the ones used here
    // unchanged. "a.docx" becomes 6 bytes, shown as 0.01KB (6 / 1024 rounded), and "b.doc" becomes
    // 5 bytes, shown as 0.00KB.
    testsupport::WriteFile(path, std::string(name.begin(), name.end()));
    return path;
  }

  int Run(const std::vector<std::wstring>& arguments) {
    output.str("");
    return cli::Run(cli::ParseOptions(arguments), output, console,
                    testsupport::FakeEngines(script));
  }

  TempFolder program;
  testsupport::ProgramFolderScope scope{program};
  TempFolder docs;
  TempFolder out;
  testsupport::EngineScript script;
  cli::Console console;
  std::ostringstream output;
  util::MessagePresenter previous;
};

TEST_F(CliRunner, InfoPrintsOneLinePerDocument) {
  // A page count of -2 comes out as Protected, and that status alone makes the exit code 1.
  script.pageCounts = {{L"a.docx", 12}, {L"b.doc", -2}};
  script.times = {{L"a.docx", L"03/05/2014 14:07"}};
  std::wstring a = Doc(L"a.docx");
  std::wstring b = Doc(L"b.doc");
  EXPECT_EQ(Run({L"info", a, b}), 1);
  std::string pa = platform::ToUtf8(a), pb = platform::ToUtf8(b);
  // The columns are status, pages, saved time, size and path. b has no scripted time, so its time
  // field is empty.
  EXPECT_EQ(output.str(), "Ready\t12\t03/05/2014 14:07\t0.01KB\t" + pa +
                              "\nProtected\t-2\t\t0.00KB\t" + pb + "\n");
  EXPECT_EQ(Run({L"info", a}), 0);
}

TEST_F(CliRunner, SplitUsesTheGivenOptionsWithoutWritingConfig) {
  script.pageCounts = {{L"r.docx", 10}};
  std::wstring r = Doc(L"r.docx");
  // Ten pages cut every 4 give [1]-[4], [5]-[8] and [9]-[10], which is three exports; index 1 is
  // the middle one.
  EXPECT_EQ(Run({L"split", L"--every", L"4", L"--naming", L"range", L"--align", L"paragraph",
                 L"--export", out.Path(), r}),
            0);
  EXPECT_EQ(output.str(),
            "Done\t" + platform::ToUtf8(out / L"r") + "\t" + platform::ToUtf8(r) + "\n");
  ASSERT_EQ(script.exports.size(), 3u);
  EXPECT_EQ(script.exports[1].target, testsupport::Native(out / L"r/[5]-[8].docx"));
  EXPECT_EQ(script.exports[1].align, settings::Alignment::Paragraph);
  // The command line's options were used without creating a settings file.
  EXPECT_FALSE(testsupport::Exists(settings::SettingsPath()));
}

TEST_F(CliRunner, SplitTakesWhatItIsNotGivenFromConfigWithoutOpeningAFolder) {
  std::vector<std::wstring> opened;
  // The handler records the paths it would open, so the test can check that nothing was opened.
  auto previousShell = platform::SetShellHandler(
      [&opened](platform::ShellAction, std::wstring_view path) { opened.emplace_back(path); });
  script.pageCounts = {{L"r.docx", 4}};
  std::wstring r = Doc(L"r.docx");
  settings::CIni::WriteString(L"SETTING", L"EP", out.Path());
  settings::CIni::WriteString(L"SETTING", L"EM", L"1");
  settings::CIni::WriteString(L"SETTING", L"AUTO", L"1");
  settings::CIni::WriteString(L"BASE", L"ALIGN", L"1");
  // Snapshot of the stored settings, to show below that Run leaves the file byte for byte
  // unchanged.
  const std::string stored = testsupport::ReadFile(settings::SettingsPath());
  // Only the cut is given. The export folder, range naming and Sentence alignment all come from
  // the stored values.
  EXPECT_EQ(Run({L"split", L"--every", L"2", r}), 0);
  ASSERT_EQ(script.exports.size(), 2u);
  EXPECT_EQ(script.exports[1].target, testsupport::Native(out / L"r/[3]-[4].docx"));
  EXPECT_EQ(script.exports[1].align, settings::Alignment::Sentence);
  EXPECT_EQ(testsupport::ReadFile(settings::SettingsPath()), stored);
  // A naming the window program would not keep names by numbers, as it would after a start.
  settings::CIni::WriteString(L"SETTING", L"EM", L"x");
  // script.exports keeps growing across runs, so this run's second piece is at index 3.
  EXPECT_EQ(Run({L"split", L"--every", L"2", r}), 0);
  ASSERT_EQ(script.exports.size(), 4u);
  EXPECT_EQ(script.exports[3].target, testsupport::Native(out / L"r/2.docx"));
  EXPECT_TRUE(opened.empty());
  platform::SetShellHandler(previousShell);
}

TEST_F(CliRunner, SplitNeedsAnExportFolder) {
  // No --export is given and no folder is configured, so the split cannot choose where to write.
  EXPECT_THROW(Run({L"split", L"--every", L"4", Doc(L"r.docx")}), cli::UsageError);
}

TEST_F(CliRunner, ChaptersAreListedAndCut) {
  // `pageText` is what the chapters command prints in its page column.
  script.chapters = {{.level = 1, .title = L"One", .key = L"_Toc1", .pageText = L"1"},
                     {.level = 2, .title = L"Two", .key = L"_Toc2", .pageText = L"3"},
                     {.level = 1, .title = L"Three", .key = L"_Toc3", .pageText = L"5"}};
  std::wstring book = Doc(L"book.docx");
  EXPECT_EQ(Run({L"chapters", book}), 0);
  EXPECT_EQ(output.str(), "1\t1\t1\tOne\n2\t2\t3\tTwo\n3\t1\t5\tThree\n");
  // Marking chapter 2 cuts before it, giving two exports. Without --naming, the first one is named
  // by number.
  EXPECT_EQ(Run({L"split", L"--chapters", L"2", L"--export", out.Path(), book}), 0);
  ASSERT_EQ(script.exports.size(), 2u);
  EXPECT_EQ(script.exports[0].target, testsupport::Native(out / L"book/1.docx"));
  // The last piece ends at the key that stands for the end of the document, not at a chapter's
  // bookmark.
  EXPECT_EQ(script.exports[1].endKey, L"KESTO_[DOC_END]");
}

}  // namespace
