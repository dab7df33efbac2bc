/*
 * Checks cli::ParseOptions on wide-string argument lists: the command and option fields it fills
 * in, the cli::UsageError it throws for wrong combinations, and the exact message for a --jobs
 * value that is not a count from 1.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/text.h"

namespace {

using cli::Command;
using cli::ParseOptions;

TEST(CliOptions, ReadsEachCommand) {
  auto info = ParseOptions({L"info", L"/a b/报告.docx", L"/folder"});
  EXPECT_EQ(info.command, Command::Info);
  EXPECT_EQ(info.paths, (std::vector<std::wstring>{L"/a b/报告.docx", L"/folder"}));

  auto split = ParseOptions({L"split", L"--pages", L"1,5,10", L"--align", L"both", L"--naming",
                             L"number", L"--export", L"/out", L"/doc.docx"});
  EXPECT_EQ(split.command, Command::Split);
  EXPECT_EQ(split.pages, L"1,5,10");
  EXPECT_EQ(split.align, settings::Alignment::Both);
  EXPECT_EQ(split.naming, settings::Naming::Number);
  EXPECT_EQ(split.exportFolder, L"/out");

  auto chapters = ParseOptions({L"split", L"--chapters", L"3,5", L"/doc.docx"});
  EXPECT_EQ(chapters.chapters, (std::vector<int>{3, 5}));
#ifdef _WIN32
  // Without --jobs, Windows defaults to one document at a time.
  EXPECT_EQ(chapters.jobs, 1);
#else
  // Elsewhere the default is the hardware thread count; the max guards against
  // hardware_concurrency returning 0.
  EXPECT_EQ(chapters.jobs, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
#endif
  EXPECT_EQ(ParseOptions({L"split", L"--every", L"2", L"--jobs", L"12", L"/d"}).jobs, 12);
  EXPECT_EQ(ParseOptions({L"--help"}).command, Command::Help);
  // --help after a command still selects Help.
  EXPECT_EQ(ParseOptions({L"split", L"--help"}).command, Command::Help);
  EXPECT_EQ(ParseOptions({L"--version"}).command, Command::Version);
}

TEST(CliOptions, RefusesWrongUsage) {
  // The cases are: no arguments, an unknown command, info without a path, chapters and pages with
  // two documents, pages with a cut option, split without a cut or with two cuts, --every without
  // a value, unknown align and naming values, chapter 0, and cut or jobs options given to info.
  const std::vector<std::vector<std::wstring>> wrong = {
      {},
      {L"cut", L"a.docx"},
      {L"info"},
      {L"chapters", L"a.docx", L"b.docx"},
      {L"pages", L"a.docx", L"b.docx"},
      {L"pages", L"--every", L"2", L"a.docx"},
      {L"split", L"a.docx"},
      {L"split", L"--every", L"2", L"--pages", L"1,2", L"a.docx"},
      {L"split", L"--every"},
      {L"split", L"--every", L"2", L"--align", L"words", L"a.docx"},
      {L"split", L"--every", L"2", L"--naming", L"title", L"a.docx"},
      {L"split", L"--chapters", L"0,2", L"a.docx"},
      {L"info", L"--every", L"2", L"a.docx"},
      {L"info", L"--jobs", L"2", L"a.docx"},
  };
  for (const auto& arguments : wrong) {
    // The argument count is only there to tell the failing case apart in the report.
    EXPECT_THROW(ParseOptions(arguments), cli::UsageError) << arguments.size();
  }
}

TEST(CliOptions, JobsAreACountFromOne) {
  // The rejected values are zero, a negative number, a word, trailing letters, a leading space, an
  // empty value and a fraction.
  for (const wchar_t* value : {L"0", L"-2", L"two", L"2x", L" 2", L"", L"1.5"}) {
    try {
      ParseOptions({L"split", L"--every", L"2", L"--jobs", value, L"a.docx"});
      // Reached only when no UsageError was thrown.
      ADD_FAILURE() << "accepted: " << platform::ToUtf8(value);
    } catch (const cli::UsageError& error) {
      // The message repeats the rejected value exactly, including the space and the empty case.
      EXPECT_EQ(error.message,
                L"--jobs takes a number of documents from 1: " + std::wstring(value));
    }
  }
}

}  // namespace
