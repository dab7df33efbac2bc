// Word's older formats go through the office program: opened as .docx, saved back as they were.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>

#include "docserver/calls.h"
#include "docserver/engine_export.h"
#include "docserver/legacy.h"
#include "docserver/server.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace docserver::test {
namespace {

TEST(DocserverOffice, RtfOpensAndSavesInItsOwnFormat) {
  if (std::system("command -v soffice > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "the office program is not installed";
  testsupport::TempFolder folder;
  // A working copy has no extension: the kind comes from the content.
  testsupport::WriteFile(folder / L"0", "{\\rtf1\\ansi First page.\\par\\page Second page.\\par}");
  auto app = CreateApplication();
  auto doc = Open(app, folder / L"0");
  EXPECT_EQ(Int(doc, Member::DocumentFileFormat), 6);
  EXPECT_EQ(PageCount(doc), 2);
  // The page export saves a piece in its source's format.
  ASSERT_EQ(ExportPages(folder / L"0", folder / L"piece.rtf", 2, 2, 2), L"");
  EXPECT_EQ(testsupport::ReadFile(folder / L"piece.rtf").substr(0, 5), "{\\rtf");
  // Unchanged, in its own format: the source's bytes, not another round through the converter.
  auto again = Open(app, folder / L"0");
  SaveAs(again, folder / L"same.rtf", 6);
  EXPECT_EQ(testsupport::ReadFile(folder / L"same.rtf"), testsupport::ReadFile(folder / L"0"));
  auto piece = Open(app, folder / L"piece.rtf");
  EXPECT_EQ(PageCount(piece), 1);
  auto story = Obj(piece, Member::DocumentContent);
  Call(story, Member::RangeWholeStory);
  EXPECT_EQ(Text(story).find(L"First"), std::wstring::npos);
  EXPECT_NE(Text(story).find(L"Second page."), std::wstring::npos);
}

// While kept, a server's LibreOffice goes on to the next server; servers alive at once each have
// their own, and the kept ones end with the keeper. Without a keeper it ends with its server.
TEST(DocserverOffice, KeptOfficesPassFromServerToServer) {
  if (std::system("command -v soffice > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "the office program is not installed";
  testsupport::TempFolder folder;
  testsupport::WriteFile(folder / L"a.rtf", "{\\rtf1\\ansi One.\\par}");
  const auto rtf = platform::ToPath(folder / L"a.rtf");
  auto ended = [](int process) { return process > 0 && kill(process, 0) != 0; };
  int alone = -1;
  {
    OfficeHost host;
    host.ToDocx(rtf, libreoffice::Format::Rtf);
    alone = host.ProcessId();
  }
  EXPECT_TRUE(ended(alone));
  int first = -1, second = -1;
  {
    KeptOffices kept;
    {
      OfficeHost host;
      host.ToDocx(rtf, libreoffice::Format::Rtf);
      first = host.ProcessId();
    }
    OfficeHost next, beside;
    next.ToDocx(rtf, libreoffice::Format::Rtf);
    EXPECT_EQ(next.ProcessId(), first);
    EXPECT_EQ(next.Starts(), 1);
    beside.ToDocx(rtf, libreoffice::Format::Rtf);
    second = beside.ProcessId();
    EXPECT_NE(second, first);
    EXPECT_FALSE(ended(first));
  }
  EXPECT_TRUE(ended(first));
  EXPECT_TRUE(ended(second));
}

}  // namespace
}  // namespace docserver::test
