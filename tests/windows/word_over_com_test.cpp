// The engine over real COM: varnik-cli's commands with "Word.Application" made through
// CoCreateInstance from varnik-test-word.exe (the built-in document server in a process of its
// own, registered here under a test identifier), against the same commands over the built-in
// server in process. Also what only a server in another process can do: refuse calls while
// busy, and end in the middle of a run.

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>
#include <zip.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "automation/com/apartment.h"
#include "automation/com/create_com_object.h"
#include "automation/create_object.h"
#include "automation/word_members.h"
#include "batch/word_engine.h"
#include "cli/runner.h"
#include "docserver/server.h"
#include "engine/table_documents.h"
#include "engine/wordctrl.h"
#include "planning/output_folders.h"
#include "platform/text.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"
#include "util/message_box.h"

namespace {

namespace docx = testsupport::docx;
namespace fs = std::filesystem;
using testsupport::TempFolder;

fs::path ProgramFolder() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(std::wstring(path, length)).parent_path();
}

std::wstring GuidText(const GUID& guid) {
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

bool SetValue(HKEY root, const std::wstring& key, const std::wstring& value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS)
    return false;
  LSTATUS status =
      RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

// varnik-test-word.exe registered as a local server under a test identifier of its own (tests
// run in parallel, each with its own server options), for the lifetime of the object. Per
// user where the system's COM reads the user's classes; Wine's COM reads only the machine's.
class TestServer {
 public:
  explicit TestServer(const std::wstring& options) {
    automation::com::Apartment apartment;
    GUID guid{};
    EXPECT_TRUE(SUCCEEDED(CoCreateGuid(&guid)));
    classId_ = GuidText(guid);
    progId_ = L"Varnik.TestWord." + classId_.substr(1, 8);
    std::wstring command = L"\"" + (ProgramFolder() / L"varnik-test-word.exe").wstring() +
                           L"\" --clsid " + classId_ + L" " + options;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      const std::wstring classes = L"Software\\Classes\\";
      bool written = SetValue(root, classes + progId_ + L"\\CLSID", classId_) &&
                     SetValue(root, classes + L"CLSID\\" + classId_, L"Varnik test server") &&
                     SetValue(root, classes + L"CLSID\\" + classId_ + L"\\LocalServer32", command);
      if (written)
        roots_.push_back(root);
      if (written && Visible())
        break;
    }
  }
  ~TestServer() {
    for (HKEY root : roots_) {
      RegDeleteTreeW(root, (L"Software\\Classes\\" + progId_).c_str());
      RegDeleteTreeW(root, (L"Software\\Classes\\CLSID\\" + classId_).c_str());
    }
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  const std::wstring& ProgId() const { return progId_; }

 private:
  // Whether COM finds the identifier and the server through the classes it reads.
  bool Visible() const {
    CLSID found{};
    HKEY key = nullptr;
    if (FAILED(CLSIDFromProgID(progId_.c_str(), &found)) ||
        RegOpenKeyExW(HKEY_CLASSES_ROOT, (L"CLSID\\" + classId_ + L"\\LocalServer32").c_str(), 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    RegCloseKey(key);
    return true;
  }

  std::wstring classId_;
  std::wstring progId_;
  std::vector<HKEY> roots_;
};

// Every part of a .docx by name, uncompressed. The archives' own bytes differ between two
// saves (entry times), what they hold must not.
std::map<std::string, std::string> Parts(const fs::path& file) {
  std::map<std::string, std::string> parts;
  int error = 0;
  zip_t* archive = zip_open(platform::ToUtf8(file.wstring()).c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) {
    ADD_FAILURE() << "not an archive: " << platform::ToUtf8(file.wstring());
    return parts;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    std::string& bytes = parts[zip_get_name(archive, static_cast<zip_uint64_t>(i), 0)];
    if (zip_file_t* part = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
      char buffer[8192];
      for (zip_int64_t n; (n = zip_fread(part, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
      zip_fclose(part);
    }
  }
  zip_close(archive);
  return parts;
}

// Pieces by file name.
std::map<std::wstring, fs::path> Pieces(const fs::path& folder) {
  std::map<std::wstring, fs::path> pieces;
  std::error_code error;
  for (const auto& e : fs::directory_iterator(folder, error)) {
    if (e.path().filename() != planning::kOutputFolderMarker)
      pieces[e.path().filename().wstring()] = e.path();
  }
  return pieces;
}

// Four pages; a sentence crosses into page 2, a paragraph into page 3, so that each alignment
// moves its cut.
std::string AlignmentBody() {
  const std::string page = docx::RenderedBreak();
  return docx::Para(docx::TextRun("Page one opens the report. This sentence runs on ") + page +
                    docx::TextRun("into page two. Then page two has more to say.")) +
         docx::Para(docx::TextRun("A paragraph of page two. It ends here. Another begins ") + page +
                    docx::TextRun("on page two and ends on page three.")) +
         docx::P("Page three's own paragraph.") +
         docx::Para(page + docx::TextRun("Page four, the last."));
}

class WordOverCom : public ::testing::Test {
 protected:
  enum class Server { BuiltIn, Com };

  WordOverCom() {
    docserver::RegisterBuiltInServer();
    previous_ = util::SetMessagePresenter(
        [this](std::wstring_view text, void*) { messages.emplace_back(text); });
  }
  ~WordOverCom() override { util::SetMessagePresenter(previous_); }

  // pages: the page count Word recorded in the document (which a one-page document needs here,
  // with no layout engine beside the built-in server).
  std::wstring Doc(const std::wstring& name, const std::string& body, int pages = 0) {
    std::wstring path = docs / name;
    docx::Builder builder;
    builder.Body(body);
    if (pages > 0)
      builder.Pages(pages);
    builder.Save(path);
    return path;
  }

  // varnik-cli's command over one server; "OUT" in the arguments is that server's export folder.
  int Run(Server server, std::vector<std::wstring> arguments) {
    for (auto& a : arguments)
      if (a == L"OUT")
        a = (server == Server::Com ? outCom : outBuiltIn).Path();
    output.str("");
    if (server == Server::BuiltIn)
      return cli::Run(cli::ParseOptions(arguments), output, console, batch::MakeWordEngine);
    automation::ScopedObjectFactory word(L"Word.Application", [this](std::wstring_view) {
      return automation::CreateComObject(com->ProgId());
    });
    return cli::Run(cli::ParseOptions(arguments), output, console, batch::MakeWordEngine);
  }

  // Runs the command over both servers: the same exit, the same output, and the same pieces
  // (part by part) in each document folder named.
  void ExpectSameOverBoth(const std::vector<std::wstring>& arguments,
                          const std::vector<std::wstring>& folders) {
    std::string trace;
    for (const auto& a : arguments)
      trace += platform::ToUtf8(a) + " ";
    SCOPED_TRACE(trace);
    int builtIn = Run(Server::BuiltIn, arguments);
    std::string builtInOutput = output.str();
    EXPECT_EQ(Run(Server::Com, arguments), builtIn);
    std::string comOutput = output.str();
    EXPECT_EQ(Normalised(comOutput), Normalised(builtInOutput));
    for (const auto& folder : folders) {
      auto expected = Pieces(outBuiltIn.Native() / folder);
      auto got = Pieces(outCom.Native() / folder);
      ASSERT_FALSE(expected.empty()) << platform::ToUtf8(folder);
      ASSERT_EQ(Names(got), Names(expected));
      for (const auto& [name, path] : expected)
        EXPECT_TRUE(Parts(got[name]) == Parts(path)) << platform::ToUtf8(name) << " differs";
    }
  }

  std::string Normalised(std::string text) const {
    // The two runs write into export folders of their own.
    for (const auto& [from, to] : {std::pair{outCom.Path(), std::wstring(L"OUT")},
                                   std::pair{outBuiltIn.Path(), std::wstring(L"OUT")}}) {
      std::string f = platform::ToUtf8(from);
      for (auto at = text.find(f); at != std::string::npos; at = text.find(f))
        text.replace(at, f.size(), platform::ToUtf8(to));
    }
    return text;
  }

  static std::set<std::wstring> Names(const std::map<std::wstring, fs::path>& pieces) {
    std::set<std::wstring> names;
    for (const auto& [name, path] : pieces)
      names.insert(name);
    return names;
  }

  std::vector<std::string> LogLines(const std::string& kind) {
    std::vector<std::string> lines;
    std::istringstream in(testsupport::ReadFile(log));
    for (std::string line; std::getline(in, line);)
      if (line.starts_with(kind + " "))
        lines.push_back(line);
    return lines;
  }

  TempFolder program;
  testsupport::ProgramFolderScope scope{program};
  TempFolder docs;
  TempFolder outCom;
  TempFolder outBuiltIn;
  std::wstring log = docs / L"server.log";
  std::unique_ptr<TestServer> com = std::make_unique<TestServer>(L"--log \"" + log + L"\"");
  cli::Console console;
  std::ostringstream output;
  std::vector<std::wstring> messages;

 private:
  util::MessagePresenter previous_;
};

TEST_F(WordOverCom, IntakeAndEveryNPagesGiveWhatTheBuiltInServerGives) {
  std::wstring ten = Doc(L"报告 ten.docx", docx::PagedBody(10));
  std::wstring one = Doc(L"one.docx", docx::PagedBody(1), 1);
  ExpectSameOverBoth({L"info", ten, one}, {});
  EXPECT_TRUE(output.str().starts_with("Ready\t10\t")) << output.str();
  ExpectSameOverBoth(
      {L"split", L"--every", L"3", L"--naming", L"number", L"--export", L"OUT", ten, one},
      {L"报告 ten", L"one"});
  EXPECT_EQ(Pieces(outCom.Native() / L"报告 ten").size(), 4u);
  // Every server the runs made was let go of and quit.
  EXPECT_FALSE(LogLines("start").empty());
  EXPECT_EQ(LogLines("quit").size(), LogLines("start").size());
}

TEST_F(WordOverCom, ManualListsWithEveryAlignmentGiveWhatTheBuiltInServerGives) {
  std::wstring doc = Doc(L"aligned.docx", AlignmentBody());
  std::map<std::wstring, std::map<std::string, std::string>> firstPieces;
  for (const wchar_t* align : {L"none", L"sentence", L"paragraph", L"both"}) {
    ExpectSameOverBoth({L"split", L"--pages", L"2,3", L"--align", align, L"--naming", L"range",
                        L"--export", L"OUT", doc},
                       {L"aligned"});
    firstPieces[align] = Parts(outCom.Native() / L"aligned" / L"[0]-[1].docx");
  }
  // The document makes each alignment move the cut: otherwise this would prove little.
  EXPECT_NE(firstPieces[L"sentence"], firstPieces[L"none"]);
  EXPECT_NE(firstPieces[L"paragraph"], firstPieces[L"sentence"]);
}

TEST_F(WordOverCom, ChapterRunGivesWhatTheBuiltInServerGives) {
  std::wstring doc = Doc(L"book.docx", docx::ChapterBook(4, "_Toc10", "Title"));
  ExpectSameOverBoth({L"chapters", doc}, {});
  EXPECT_EQ(output.str(),
            "1\t1\t2\tChapter 1\n2\t1\t3\tChapter 2\n3\t1\t4\tChapter 3\n4\t1\t5\tChapter 4\n");
  ExpectSameOverBoth(
      {L"split", L"--chapters", L"2,4", L"--naming", L"range", L"--export", L"OUT", doc},
      {L"book"});
  EXPECT_EQ(Pieces(outCom.Native() / L"book").size(), 3u);
}

// Documents that take every path of the engine (pages starting at and inside tables and at
// fields, sentences and paragraphs across pages, chapters from linked and from plain tables of
// contents) over both servers; together they call every member of the table over COM.
TEST_F(WordOverCom, EveryPathGivesWhatTheBuiltInServerGivesAndEveryMemberCrossesCom) {
  namespace tables = enginetest::tabledocs;
  std::vector<std::wstring> pageDocs;
  std::vector<std::wstring> folders;
  int n = 0;
  for (const tables::Case& c : tables::Cases()) {
    folders.push_back(L"table " + std::to_wstring(++n));
    pageDocs.push_back(Doc(folders.back() + L".docx", c.body, c.pages));
  }
  folders.push_back(L"field in paragraph");
  pageDocs.push_back(Doc(folders.back() + L".docx",
                         docx::P("First paragraph.") +
                             docx::Para(docx::ComplexField(" PAGE ", docx::TextRun("1")) +
                                        docx::TextRun(" a tolerable ") + docx::RenderedBreak() +
                                        docx::TextRun("level of risk.")) +
                             docx::P("Last paragraph."),
                         2));
  folders.push_back(L"field at page start");
  pageDocs.push_back(
      Doc(folders.back() + L".docx",
          docx::P("First page.") +
              docx::Para(docx::RenderedBreak() + docx::ComplexField(" PAGE ", docx::TextRun("2")) +
                         docx::TextRun(" is this page's number.")) +
              docx::P("Last paragraph."),
          2));
  std::vector<std::wstring> every = {L"split",  L"--every",  L"1",  L"--naming",
                                     L"number", L"--export", L"OUT"};
  every.insert(every.end(), pageDocs.begin(), pageDocs.end());
  ExpectSameOverBoth(every, folders);

  std::wstring aligned = Doc(L"aligned.docx", AlignmentBody());
  for (const wchar_t* align : {L"sentence", L"paragraph"}) {
    ExpectSameOverBoth(
        {L"split", L"--pages", L"2,3", L"--align", align, L"--export", L"OUT", aligned},
        {L"aligned"});
  }

  std::wstring linked = Doc(L"linked.docx", docx::ChapterBook(3, "_Toc", "Title"));
  std::string plainBody;
  std::vector<docx::TocLine> lines;
  for (int c = 1; c <= 3; ++c) {
    std::string title = "Unit " + std::to_string(c);
    lines.push_back({title, "_Toc2" + std::to_string(c), std::to_string(c + 1)});
    plainBody += docx::Para(docx::RenderedBreak() +
                                docx::Bookmark(lines.back().bookmark, docx::TextRun(title)),
                            "<w:pStyle w:val=\"Heading1\"/>") +
                 docx::P("Text of unit " + std::to_string(c) + ".");
  }
  std::wstring plain =
      Doc(L"plain.docx", docx::P("Title") + docx::Toc(lines, false, false) + plainBody);
  ExpectSameOverBoth({L"chapters", linked}, {});
  EXPECT_EQ(output.str(), "1\t1\t2\tChapter 1\n2\t1\t3\tChapter 2\n3\t1\t4\tChapter 3\n");
  ExpectSameOverBoth({L"chapters", plain}, {});
  EXPECT_EQ(output.str(), "1\t1\t2\tUnit 1\n2\t1\t3\tUnit 2\n3\t1\t4\tUnit 3\n");
  ExpectSameOverBoth({L"split", L"--chapters", L"2", L"--export", L"OUT", linked, plain},
                     {L"linked", L"plain"});

  std::set<int> called;
  for (const std::string& line : LogLines("member"))
    called.insert(std::stoi(line.substr(7)));
  for (const automation::word::MemberRow& row : automation::word::MemberTable()) {
    if (!row.engineCalls)
      continue;
    EXPECT_TRUE(called.contains(static_cast<int>(row.id)))
        << "not called over COM: " << platform::ToUtf8(automation::word::ObjectKindName(row.object))
        << " member " << row.dispid << " (kind " << static_cast<int>(row.kind)
        << "): " << platform::ToUtf8(row.role);
  }
  EXPECT_TRUE(LogLines("unmatched").empty());
}

// A busy server's refusals, by the object (an HRESULT of Invoke) and by its apartment's message
// filter (COM's answer before the call reaches the object).
TEST_F(WordOverCom, CallsABusyServerRefusesAreMadeAgain) {
  std::wstring doc = Doc(L"busy.docx", docx::PagedBody(4));
  for (const char* how : {"refused", "rejected"}) {
    SCOPED_TRACE(how);
    std::wstring option = how == std::string("refused") ? L"--refuse" : L"--reject";
    testsupport::WriteFile(log, "");
    com = std::make_unique<TestServer>(option + L" 5 --log \"" + log + L"\"");
    ExpectSameOverBoth({L"split", L"--every", L"2", L"--export", L"OUT", doc}, {L"busy"});
    auto starts = LogLines("start");
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(LogLines(how).size(), 5 * starts.size());
  }
}

TEST_F(WordOverCom, AServerEndingMidRunFailsItsDocumentAndTheNextGetsANewOne) {
  std::wstring marker = docs / L"exit once";
  testsupport::WriteFile(marker, "");
  com = std::make_unique<TestServer>(L"--exit-at-save \"" + marker + L"\" --log \"" + log + L"\"");
  std::wstring first = Doc(L"first.docx", docx::PagedBody(4));
  std::wstring second = Doc(L"second.docx", docx::PagedBody(4));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(Server::Com, {L"split", L"--every", L"2", L"--naming", L"number", L"--export",
                              L"OUT", first, second}),
            1);
  std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(LogLines("exit").size(), 1u);
  std::istringstream lines(output.str());
  std::vector<std::string> statuses;
  for (std::string line; std::getline(lines, line);)
    statuses.push_back(line.substr(0, line.find('\t')));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Failed", "Done"})) << output.str();
  EXPECT_NE(errors.find(": 'first' pages [1]-[2] could not be written: Word was closed while it "
                        "worked on the document ("),
            std::string::npos)
      << errors;
  // The second document was cut by a new server, whole.
  EXPECT_EQ(Names(Pieces(outCom.Native() / L"second")),
            (std::set<std::wstring>{L"1.docx", L"2.docx"}));
  EXPECT_GE(LogLines("start").size(), 2u);
}

// A failed export does not leave its document open in Word: the engine can then quit Word,
// which it does only when no document is open. The server's exception reaches the message
// with its own text, as in process.
TEST_F(WordOverCom, AFailedExportClosesItsDocument) {
  std::wstring doc = Doc(L"book.docx", docx::ChapterBook(2, "_Toc", "Title"));
  auto failedExport = [&] {
    engine::wordctrl ctrl;
    EXPECT_TRUE(ctrl.StartWord());
    EXPECT_EQ(ctrl.ExportChapterRange(doc, outCom / L"piece.docx", L"_Toc1", L"no such mark"), -1);
    EXPECT_TRUE(ctrl.QuitWord());
  };
  failedExport();
  ASSERT_EQ(messages.size(), 1u);
  automation::ScopedObjectFactory word(L"Word.Application", [this](std::wstring_view) {
    return automation::CreateComObject(com->ProgId());
  });
  failedExport();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], messages[0]);
  EXPECT_EQ(LogLines("quit").size(), 1u);
}

}  // namespace
