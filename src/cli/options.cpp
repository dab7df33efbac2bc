/*
 * Turns the argument list into Options and holds the usage text printed for help and wrong usage.
 * ParseOptions reads the command first, then walks the rest: an argument not starting with "--" is
 * a path, each option takes the next argument as its value, and only split accepts options. Every
 * bad input throws UsageError with a message. The final checks set how many paths each command
 * takes and require exactly one plan for split, while ReadNumbers and ReadJobs check the chapter
 * list and the job count.
 */
#include "cli/options.h"

#include <algorithm>
#include <map>
#include <thread>

#include "util/number.h"

namespace cli {

// Written verbatim by main to standard output for help and to standard error after a UsageError.
const char kUsage[] =
    "usage:\n"
    "  varnik-cli info PATH...\n"
    "  varnik-cli chapters FILE\n"
    "  varnik-cli pages FILE\n"
    "  varnik-cli split (--every N | --pages LIST | --chapters NUMBERS)\n"
    "                   [--align none|sentence|paragraph|both] [--naming range|number]\n"
    "                   [--export DIR] [--jobs N] PATH...\n"
    "  varnik-cli --version\n"
    "\n"
    "Cuts Word documents (.doc, .docx, .rtf) into smaller documents.\n"
    "\n"
    "PATH may be a document or a folder; folders are searched with all their subfolders, and\n"
    "only .doc, .docx and .rtf files are taken (not Word's ~$ owner files, not hidden files).\n"
    "\n"
    "info      reads every document and prints one line per document:\n"
    "          STATUS<TAB>PAGES<TAB>TIME<TAB>SIZE<TAB>PATH\n"
    "chapters  prints the headings of FILE's tables of contents, one line per chapter:\n"
    "          NUMBER<TAB>LEVEL<TAB>PAGE<TAB>TITLE\n"
    "pages     prints where each page of FILE starts and what put the start there. The first\n"
    "          line gives the count against the one Word saved in the document (\"13 pages;\n"
    "          Word saved 12: differs\"), then one line per page:\n"
    "          PAGE<TAB>PARAGRAPH<TAB>SOURCE<TAB>FIRST WORDS\n"
    "          PARAGRAPH counts from 1, paragraphs in table cells included. SOURCE is one of\n"
    "          start (the first page), word-mark (where Word recorded a page start when it\n"
    "          last laid the document out), page-break, section-break, break-before (a\n"
    "          paragraph set to begin a page), layout (LibreOffice's layout of the document:\n"
    "          the pages Word left out where it recorded fewer than it saved, every page\n"
    "          where it recorded none or more than it saved).\n"
    "split     cuts every document and prints STATUS<TAB>RESULT_FOLDER<TAB>PATH per document.\n"
    "  --every N          a piece every N pages\n"
    "  --pages LIST       a piece starting at each listed page, e.g. 1,5,10,20 (pages before\n"
    "                     the first listed page form a piece of their own; a listed page past\n"
    "                     the last page makes no piece, and a message says so)\n"
    "  --chapters LIST    a piece starting at each listed chapter number (see 'chapters'); the\n"
    "                     first chapter always begins the first piece, and the last piece runs\n"
    "                     to the end of the document, also when it is the last chapter alone\n"
    "  --align MODE       move each page cut to the end of its sentence, paragraph, or both\n"
    "  --naming SCHEME    range: [first]-[last].ext (titles for chapters); number: 1.ext, 2.ext\n"
    "  --export DIR       where each document's output folder is made\n"
    "  --jobs N           documents cut at once (default: one per processor core, one on\n"
    "                     Windows), each with an engine of its own and, where it needs one, a\n"
    "                     LibreOffice of its own; the output keeps the order of the list\n"
    "\n"
    "Options left out are read from the window program's config.ini; options given do not\n"
    "change it. Without an export folder from either, nothing is written.\n"
    "Each document's pieces go to a folder of its name inside the export folder. Only a folder\n"
    "that varnik-cli or the window program made (it holds a hidden .varnik-output file) is\n"
    "emptied and filled again; when a folder of that name is not theirs, or holds a document\n"
    "being cut, the pieces go beside it to \"NAME (2)\", \"NAME (3)\", ... RESULT_FOLDER says\n"
    "where. The documents themselves are only read.\n"
    "\n"
    "Messages go to standard error, one per line; a progress bar too when it is a terminal.\n"
    "Every document that ends Failed or Protected gets one line there: PATH: REASON.\n"
    "split prints a document's messages, its line and its reason together, once it and every\n"
    "document before it are finished.\n"
    "Exit status: 0 when every document ended Done, 1 when any failed, was protected or was\n"
    "not processed, 2 for wrong usage.\n";

namespace {

// Each piece between commas must read as a number from 1, and the first that does not throws,
// naming that piece. "2,7" gives {2, 7}, and order and duplicates are kept as given.
std::vector<int> ReadNumbers(const std::wstring& text) {
  std::vector<int> numbers;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(L',', start);
    // With no comma left, npos as the count takes the rest of the text; otherwise the count is
    // comma - start. For "2,7": start 0, comma 1, count 1 gives "2"; then start 2 and no comma
    // give "7".
    std::wstring piece = text.substr(start, comma == std::wstring::npos ? comma : comma - start);
    int n = util::ReadNumber(piece);
    if (n < 1)
      throw UsageError{L"chapter numbers count from 1: " + piece};
    numbers.push_back(n);
    if (comma == std::wstring::npos)
      break;
    // A comma at the very end leaves start at size(), so the last piece is empty.
    start = comma + 1;
  }
  return numbers;
}

// A count of documents: decimal digits only, at least 1.
int ReadJobs(const std::wstring& text) {
  // Digits are checked first, so signs, spaces and letters are refused whatever ReadNumber would
  // make of them. Empty text gives 0, and "0" passes the digit test but fails n < 1.
  bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                             [](wchar_t c) { return c >= L'0' && c <= L'9'; });
  int n = digits ? util::ReadNumber(text) : 0;
  if (n < 1)
    throw UsageError{L"--jobs takes a number of documents from 1: " + text};
  return n;
}

}  // namespace

Options ParseOptions(const std::vector<std::wstring>& arguments) {
  Options options;
  // No arguments at all is a usage error, not help.
  if (arguments.empty())
    throw UsageError{L"a command is needed"};
  const std::wstring& command = arguments[0];
  if (command == L"--help" || command == L"-h" || command == L"help")
    return options;
  if (command == L"--version") {
    options.command = Command::Version;
    return options;
  }
  if (command == L"info") {
    options.command = Command::Info;
  } else if (command == L"chapters") {
    options.command = Command::Chapters;
  } else if (command == L"pages") {
    options.command = Command::Pages;
  } else if (command == L"split") {
    options.command = Command::Split;
#ifdef _WIN32
    // Word over COM: several Word instances at once are not tried yet; one unless asked.
    options.jobs = 1;
#else
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1.
    options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
#endif
  } else {
    throw UsageError{L"unknown command: " + command};
  }

  // Options and paths may be mixed in any order. An option's value is consumed by ++i, so it is
  // never taken as a path.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::wstring& a = arguments[i];
    // --help anywhere after the command returns at once, before later arguments are checked.
    if (a == L"--help" || a == L"-h") {
      options.command = Command::Help;
      return options;
    }
    if (!a.starts_with(L"--")) {
      options.paths.push_back(a);
      continue;
    }
    // info, chapters and pages take no options, so any "--" argument there is unknown.
    if (options.command != Command::Split)
      throw UsageError{L"unknown option: " + a};
    // The value is the next argument whatever it looks like: "--every --pages" makes "--pages" the
    // value of --every.
    if (i + 1 >= arguments.size())
      throw UsageError{a + L" needs a value"};
    const std::wstring& value = arguments[++i];
    // A repeated option replaces its earlier value, so only the last one counts.
    if (a == L"--every") {
      options.every = value;
    } else if (a == L"--pages") {
      options.pages = value;
    } else if (a == L"--chapters") {
      options.chapters = ReadNumbers(value);
    } else if (a == L"--align") {
      using settings::Alignment;
      // Built once on first use. Lookup is exact and case-sensitive, so "Sentence" is refused.
      static const std::map<std::wstring, Alignment> modes = {{L"none", Alignment::None},
                                                              {L"sentence", Alignment::Sentence},
                                                              {L"paragraph", Alignment::Paragraph},
                                                              {L"both", Alignment::Both}};
      auto it = modes.find(value);
      if (it == modes.end())
        throw UsageError{L"--align takes none, sentence, paragraph or both"};
      options.align = it->second;
    } else if (a == L"--naming") {
      if (value != L"range" && value != L"number") {
        throw UsageError{L"--naming takes range or number"};
      }
      options.naming = value == L"range" ? settings::Naming::Range : settings::Naming::Number;
    } else if (a == L"--export") {
      if (value.empty())
        throw UsageError{L"--export needs a folder"};
      options.exportFolder = value;
    } else if (a == L"--jobs") {
      options.jobs = ReadJobs(value);
    } else {
      throw UsageError{L"unknown option: " + a};
    }
  }

  // Applies to info, chapters, pages and split alike; help and version have already returned.
  if (options.paths.empty())
    throw UsageError{L"no document given"};
  if (options.command == Command::Chapters && options.paths.size() != 1) {
    throw UsageError{L"chapters takes one file"};
  }
  if (options.command == Command::Pages && options.paths.size() != 1)
    throw UsageError{L"pages takes one file"};
  if (options.command == Command::Split) {
    // Each plan option counts 1 when given: --every 5 --pages 1,3 gives 2 and is refused, and
    // giving none gives 0 and is also refused.
    int plans = (options.every ? 1 : 0) + (options.pages ? 1 : 0) + (options.chapters ? 1 : 0);
    if (plans != 1)
      throw UsageError{L"split takes exactly one of --every, --pages, --chapters"};
  }
  return options;
}

}  // namespace cli
