// Opening and page counting a large generated document, and cutting a piece out of it.
#include <benchmark/benchmark.h>

#include "docserver/calls.h"
#include "docserver/server.h"
#include "support/docx_builder.h"
#include "support/temp_folder.h"

namespace {

using automation::Variant;
using automation::word::Member;
using docserver::test::Call;
using docserver::test::Int;
using docserver::test::Obj;
using docserver::test::Omitted;
using namespace testsupport::docx;
namespace word = automation::word;

// pages pages of 30 paragraphs each, Word's recorded break at each page start, a heading with a
// bookmark and a field per page, a table every tenth page.
std::wstring MakeDocument(const testsupport::TempFolder& folder, int pages) {
  // Named by page count, so each size gets its own file in the shared folder.
  std::wstring path = folder / (L"big " + std::to_wstring(pages) + L".docx");
  // Built only once per size: both benchmarks and repeated runs reuse the file.
  if (testsupport::Exists(path))
    return path;
  std::string body;
  for (int page = 1; page <= pages; ++page) {
    // The field in the next paragraph refers back to this bookmark.
    std::string mark = "_Toc" + std::to_string(page);
    // Page 1 gets no recorded break, so there are pages-1 breaks and the count matches pages.
    body += Para((page > 1 ? RenderedBreak() : "") +
                     Bookmark(mark, TextRun("Chapter " + std::to_string(page))),
                 "<w:pStyle w:val=\"Heading1\"/>");
    body += Para(TextRun("See page ") + ComplexField(" PAGEREF " + mark + " \\h ", TextRun("1")));
    // Tables fall on pages 10, 20, 30 and so on.
    if (page % 10 == 0)
      body += Table({{P("a"), P("b")}, {P("c"), P("d")}});
    // 28 filler paragraphs plus the heading and the field paragraph give 30 per page.
    for (int i = 0; i < 28; ++i)
      body +=
          P("Lorem ipsum dolor sit amet, consectetur adipiscing elit. Sed do eiusmod tempor "
            "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam.");
  }
  Builder().Body(body).Save(path);
  return path;
}

testsupport::TempFolder& Folder() {
  // Created at first use and kept for the whole run, shared by both benchmarks.
  static testsupport::TempFolder folder;
  return folder;
}

void OpenAndCount(benchmark::State& state) {
  // The document is generated outside the timed loop.
  std::wstring path = MakeDocument(Folder(), static_cast<int>(state.range(0)));
  auto app = docserver::CreateApplication();
  for (auto _ : state) {
    auto doc = docserver::test::Open(app, path, false);
    // For Arg(100), the document must open at exactly 100 pages.
    if (docserver::test::PageCount(doc) != state.range(0))
      state.SkipWithError("wrong page count");
    Call(doc, Member::DocumentClose, {Omitted(), Omitted(), Omitted()});
  }
}
BENCHMARK(OpenAndCount)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One piece of ten pages from the middle: open, two deletes, save.
void CutMiddlePiece(benchmark::State& state) {
  int pages = static_cast<int>(state.range(0));
  std::wstring path = MakeDocument(Folder(), pages);
  auto app = docserver::CreateApplication();
  for (auto _ : state) {
    auto doc = docserver::test::Open(app, path, false);
    auto sel = Obj(app, Member::ApplicationSelection);
    auto go = [&](int page) {
      Call(sel, Member::SelectionGoTo,
           {Variant::I4(word::kGoToPage).ByRef(), Variant::I4(word::kGoToAbsolute).ByRef(),
            Variant::I4(page).ByRef(), Variant::String(L"").ByRef()});
    };
    // With 100 pages, the selection goes to the start of page 60. Its end is stretched to 1<<30,
    // beyond the text of either size, and everything from there on is deleted.
    go(pages / 2 + 10);
    Call(sel, Member::SelectionSetEnd, {Variant::I4(1 << 30)});
    Call(sel, Member::SelectionDelete, {Variant::I4(1).ByRef(), Variant::I4(1).ByRef()});
    // Next the selection goes to the start of page 50. Deleting from 0 to that point removes pages
    // 1 to 49, which leaves pages 50 to 59.
    go(pages / 2);
    int end = Int(sel, Member::SelectionEnd);
    Call(sel, Member::SelectionSetRange, {Variant::I4(0), Variant::I4(end)});
    Call(sel, Member::SelectionDelete, {Variant::I4(1).ByRef(), Variant::I4(1).ByRef()});
    docserver::test::SaveAs(doc, Folder() / L"piece.docx", 12);
    Call(doc, Member::DocumentClose, {Omitted(), Omitted(), Omitted()});
  }
}
BENCHMARK(CutMiddlePiece)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
