#include "cli/runner.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "cli/pages.h"
#include "cli/session.h"
#include "cli/split.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "util/paths.h"

namespace cli {

namespace {

using documents::DocumentStatus;

std::string U8(std::wstring_view text) {
  return platform::ToUtf8(text);
}

int Info(const Options& options, std::ostream& out, Console& console, Session& session) {
  session.TakeIn(options.paths);
  console.EndProgress();
  int status = 0;
  for (const auto& e : session.bench.documents) {
    out << StatusName(e.status) << '\t' << U8(documents::PageCountText(e)) << '\t' << U8(e.timeText)
        << '\t' << U8(e.sizeText) << '\t' << U8(e.path) << '\n';
    if (std::wstring why = WhyNotDone(e, e.status); !why.empty())
      console.Message(why);
    if (e.status != DocumentStatus::Ready)
      status = 1;
  }
  return session.bench.documents.empty() ? 1 : status;
}

int Chapters(const Options& options, std::ostream& out, Console& console, Session& session) {
  session.TakeIn(options.paths);
  console.EndProgress();
  if (session.bench.documents.empty())
    return 1;
  session.ReadChapters(0);
  console.EndProgress();
  int number = 1;
  for (const auto& c : session.bench.documents[0].plan.chapters) {
    out << number++ << '\t' << c.level << '\t' << U8(c.pageText) << '\t' << U8(c.title) << '\n';
  }
  return number > 1 ? 0 : 1;
}

std::wstring Absolute(const std::wstring& path) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(platform::ToPath(path), error);
  return error ? path : platform::FromPath(absolute);
}

// The options given, and config.ini's values for those left out; the file is not written.
settings::Settings SplitSettings(const Options& options) {
  settings::Settings run = settings::Settings::Load();
  // A folder, as the window's folder chooser stores it: with one trailing separator.
  if (options.exportFolder)
    run.exportFolder = util::WithTrailingSeparator(*options.exportFolder);
  if (options.align)
    run.alignment = *options.align;
  // The window program turns any stored naming but "1" into "2" when it starts.
  run.naming = options.naming.value_or(
      run.naming == settings::Naming::Range ? settings::Naming::Range : settings::Naming::Number);
  // Results open in no window from here.
  run.autoOpen = false;
  if (run.exportFolder.empty()) {
    throw UsageError{L"no export folder: give --export DIR or choose one in the window program"};
  }
  return run;
}

}  // namespace

int Run(const Options& given, std::ostream& out, Console& console,
        batch::WordEngineFactory engines) {
  // Paths as the window would have them: absolute, so the lines printed name them whole.
  Options options = given;
  for (auto& path : options.paths)
    path = Absolute(path);
  if (options.exportFolder)
    options.exportFolder = Absolute(*options.exportFolder);

  settings::Settings split;
  if (options.command == Command::Split)
    split = SplitSettings(options);
  if (options.command == Command::Pages)
    return PrintPages(options, out, console);
  if (options.command == Command::Split)
    return Split(options, split, out, console, engines);
  Session session(std::move(engines), [&console](int value) { console.Progress(value); });
  switch (options.command) {
    case Command::Info:
      return Info(options, out, console, session);
    case Command::Chapters:
      return Chapters(options, out, console, session);
    case Command::Pages:
    case Command::Split:
      break;  // answered above
    case Command::Help:
    case Command::Version:
      break;
  }
  return 0;
}

}  // namespace cli
