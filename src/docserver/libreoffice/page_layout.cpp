// Reading LibreOffice's layout: where its pages start, mapped onto the .docx's paragraphs
// through markers put into a copy.
#include "docserver/libreoffice/office.h"

#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/view/XLineCursor.hpp>
#include <com/sun/star/view/XViewCursor.hpp>

#include <functional>
#include <optional>

#include "docserver/libreoffice/markers.h"
#include "docserver/libreoffice/office_process.h"
#include "platform/text.h"

namespace libreoffice {

namespace fs = std::filesystem;
using namespace uno;

namespace {

struct Marker {
  int paragraph = 0;
  int position = 0;  // characters of LibreOffice's paragraph before it
};

// The markers in LibreOffice's paragraph that starts at paragraphStart. Usually one at its start,
// but an anchored footnote or frame may come first, and the marker of an empty paragraph that
// LibreOffice dropped (one holding only a section break) moves into the next.
std::vector<Marker> MarkersIn(const Reference<css::text::XText>& text,
                              const Reference<css::text::XTextRange>& paragraphStart,
                              const OUString& prefix) {
  std::vector<Marker> markers;
  Reference<css::text::XTextCursor> cursor = text->createTextCursorByRange(paragraphStart);
  Reference<css::text::XParagraphCursor> paragraphCursor(cursor, UNO_QUERY_THROW);
  paragraphCursor->gotoEndOfParagraph(true);
  Reference<css::container::XEnumerationAccess> paragraphsAccess(cursor, UNO_QUERY_THROW);
  Reference<css::container::XEnumeration> paragraphs = paragraphsAccess->createEnumeration();
  if (!paragraphs->hasMoreElements())
    return markers;
  Reference<css::container::XEnumerationAccess> portionsAccess(paragraphs->nextElement(),
                                                               UNO_QUERY);
  if (!portionsAccess.is())
    return markers;  // a table, not a paragraph
  Reference<css::container::XEnumeration> portions = portionsAccess->createEnumeration();
  int position = 0;
  while (portions->hasMoreElements()) {
    Reference<css::beans::XPropertySet> portion(portions->nextElement(), UNO_QUERY_THROW);
    OUString type;
    portion->getPropertyValue("TextPortionType") >>= type;
    if (type != "Bookmark" && !markers.empty())
      break;  // markers come first: the rest is the paragraph's text
    if (type == "Bookmark") {
      Reference<css::container::XNamed> bookmark(portion->getPropertyValue("Bookmark"), UNO_QUERY);
      if (bookmark.is()) {
        OUString name = bookmark->getName();
        if (name.startsWith(prefix) && name.getLength() > prefix.getLength()) {
          markers.push_back({name.copy(prefix.getLength()).toInt32(), position});
        }
      }
    } else {
      Reference<css::text::XTextRange> range(portion, UNO_QUERY);
      if (range.is())
        position += range->getString().getLength();
    }
  }
  return markers;
}

// Maps one page start onto the marked paragraphs: the last marker before it in its paragraph,
// or in an earlier one when LibreOffice split a paragraph at its breaks, counting the text
// between. LibreOffice also adds paragraphs of its own (the anchor of a floating table): a page
// starting in one starts with the document's next paragraph.
std::optional<PageStart> MapPageStart(const Reference<css::text::XTextRange>& start,
                                      const Reference<css::text::XText>& body,
                                      const MarkedCopy& marked, const OUString& prefix) {
  Reference<css::text::XText> text = start->getText();
  Reference<css::text::XTextCursor> cursor = text->createTextCursorByRange(start);
  Reference<css::text::XParagraphCursor> paragraph(cursor, UNO_QUERY_THROW);
  paragraph->gotoStartOfParagraph(true);
  int offset = cursor->getString().getLength();
  cursor->collapseToStart();
  for (int step = 0; step < 64; ++step) {
    std::vector<Marker> markers = MarkersIn(text, cursor->getStart(), prefix);
    if (!markers.empty()) {
      const Marker* best = nullptr;
      for (const Marker& marker : markers) {
        if (marker.position <= offset &&
            (best == nullptr || marker.position > best->position ||
             (marker.position == best->position && marker.paragraph > best->paragraph))) {
          best = &marker;
        }
      }
      if (best == nullptr)
        return PageStart{0, markers.front().paragraph, 0};
      int breaks = best->paragraph < static_cast<int>(marked.breaks.size())
                       ? marked.breaks[static_cast<std::size_t>(best->paragraph)]
                       : 0;
      if (step > breaks) {
        if (best->paragraph + 1 >= marked.paragraphs)
          return std::nullopt;
        return PageStart{0, best->paragraph + 1, 0};
      }
      return PageStart{0, best->paragraph, offset - best->position};
    }
    if (!paragraph->gotoPreviousParagraph(false)) {
      // Nothing of the document comes before it.
      if (text == body)
        return PageStart{0, 0, 0};
      break;
    }
    Reference<css::text::XTextCursor> whole = text->createTextCursorByRange(cursor->getStart());
    Reference<css::text::XParagraphCursor>(whole, UNO_QUERY_THROW)->gotoEndOfParagraph(true);
    offset += whole->getString().getLength() + 1;  // the break that split the paragraph
  }
  return std::nullopt;
}

// Going down keeps the cursor's column: in a table row that starts a page, go back to the row's
// first cell, where the row starts. A row that began on an earlier page and goes on here starts
// nothing: the page starts where the cursor is.
void ToFirstCellOfRow(const Reference<css::text::XTextViewCursor>& view,
                      const Reference<css::text::XPageCursor>& pages) {
  Reference<css::beans::XPropertySet> properties(view, UNO_QUERY);
  if (!properties.is())
    return;
  Reference<css::table::XCell> cell;
  Reference<css::text::XTextTable> table;
  try {
    properties->getPropertyValue("Cell") >>= cell;
    properties->getPropertyValue("TextTable") >>= table;
  } catch (const css::beans::UnknownPropertyException&) {
    return;
  }
  if (!cell.is() || !table.is())
    return;
  OUString name;
  Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)->getPropertyValue("CellName") >>= name;
  // "C5", or "C5.1.2" in a split cell: column letters, then the row.
  sal_Int32 digits = 0;
  while (digits < name.getLength() && (name[digits] < '0' || name[digits] > '9'))
    ++digits;
  sal_Int32 dot = name.indexOf('.', digits);
  OUString row = dot < 0 ? name.copy(digits) : name.copy(digits, dot - digits);
  Reference<css::text::XText> first(table->getCellByName("A" + row), UNO_QUERY);
  if (!first.is())
    return;
  Reference<css::text::XTextRange> here = view->getStart();
  int page = pages->getPage();
  view->gotoRange(first->getStart(), false);
  if (pages->getPage() != page)
    view->gotoRange(here, false);
}

// The pages of a loaded document whose body paragraphs carry the markers. The office finishes a
// layout on its main thread after the load or edit has returned (it removes the pages it made up
// front, among others), beside our calls: a read before then, as on a busy machine, meets a
// layout in the making and moves it along its own way as the cursor goes. Forcing a layout does
// not help (XRefreshable::refresh() only marks everything for formatting again, XRenderable
// changes nothing); waiting until that thread has nothing left to do does.
PageLayout LayOutPages(OfficeProcess& process, const Reference<css::frame::XModel>& model,
                       const MarkedCopy& marked, const std::wstring& name) {
  process.WaitUntilIdle();
  OUString prefix = U(marked.prefix);
  Reference<css::text::XText> body =
      Reference<css::text::XTextDocument>(model, UNO_QUERY_THROW)->getText();
  Reference<css::text::XTextViewCursorSupplier> supplier(model->getCurrentController(),
                                                         UNO_QUERY_THROW);
  Reference<css::text::XTextViewCursor> view = supplier->getViewCursor();
  Reference<css::text::XPageCursor> pages(view, UNO_QUERY_THROW);
  Reference<css::view::XLineCursor> lines(view, UNO_QUERY_THROW);
  Reference<css::view::XViewCursor> moves(view, UNO_QUERY_THROW);
  PageLayout layout;
  pages->jumpToLastPage();
  layout.pageCount = pages->getPage();
  for (int page = 1; page <= layout.pageCount; ++page) {
    pages->jumpToPage(static_cast<sal_Int16>(page));
    int reached = pages->getPage();
    if (reached == page) {
      pages->jumpToStartOfPage();
    } else if (reached < page) {
      // The page begins with something the cursor cannot enter (a table's repeated heading
      // rows) and the jump fell back to an earlier page: go down to the page's first line.
      for (int line = 0; line < 2000 && reached < page; ++line) {
        if (!moves->goDown(1, false))
          break;
        reached = pages->getPage();
      }
      if (reached != page)
        continue;  // the next text is further on: a blank page
      lines->gotoStartOfLine(false);
      ToFirstCellOfRow(view, pages);
    } else {
      continue;  // a blank page the layout put in
    }
    std::optional<PageStart> start = MapPageStart(view->getStart(), body, marked, prefix);
    if (!start) {
      throw OfficeError(L"Cannot tell where page " + std::to_wstring(page) + L" of \"" + name +
                        L"\" starts in LibreOffice's layout.");
    }
    start->page = page;
    layout.starts.push_back(*start);
  }
  return layout;
}

// Puts the markers into a loaded document, at the start of every body paragraph in the order
// its .docx lists them (cells row by row, nested tables in their cells). Returns how many.
int InsertMarkers(const Reference<css::frame::XModel>& model, const OUString& prefix) {
  Reference<css::lang::XMultiServiceFactory> factory(model, UNO_QUERY_THROW);
  int count = 0;
  std::function<void(const Reference<css::text::XText>&)> walk =
      [&](const Reference<css::text::XText>& text) {
        Reference<css::container::XEnumeration> items =
            Reference<css::container::XEnumerationAccess>(text, UNO_QUERY_THROW)
                ->createEnumeration();
        while (items->hasMoreElements()) {
          Any item = items->nextElement();
          Reference<css::text::XTextTable> table(item, UNO_QUERY);
          if (table.is()) {
            Sequence<OUString> cells = table->getCellNames();
            for (const OUString& cellName : cells) {
              Reference<css::text::XText> cell(table->getCellByName(cellName), UNO_QUERY);
              if (cell.is())
                walk(cell);
            }
            continue;
          }
          Reference<css::text::XTextContent> paragraph(item, UNO_QUERY);
          Reference<css::lang::XServiceInfo> info(item, UNO_QUERY);
          if (!paragraph.is() || !info.is() ||
              !info->supportsService("com.sun.star.text.Paragraph"))
            continue;
          Reference<css::text::XTextContent> mark(
              factory->createInstance("com.sun.star.text.Bookmark"), UNO_QUERY_THROW);
          Reference<css::container::XNamed>(mark, UNO_QUERY_THROW)
              ->setName(prefix + OUString::number(count++));
          Reference<css::text::XTextRange> start = paragraph->getAnchor()->getStart();
          text->insertTextContent(start, mark, false);
        }
      };
  walk(Reference<css::text::XTextDocument>(model, UNO_QUERY_THROW)->getText());
  return count;
}

// Loads a copy of a .docx with a marker at the start of every body paragraph, and reads it.
template <typename Read>
auto ReadMarkedCopy(OfficeProcess& process, const std::wstring& docx, Read read) {
  CheckSource(docx, Format::Docx);
  std::wstring name = FileName(docx);
  ScratchFolder scratch;
  fs::path copy = scratch.path() / "marked.docx";
  MarkedCopy marked = WriteMarkedCopy(docx, platform::FromPath(copy));
  return process.Run(name, [&] {
    ScopedDocument document(process.Load(copy, Format::Docx, name));
    return read(process, Reference<css::frame::XModel>(document.get(), UNO_QUERY_THROW), marked,
                name);
  });
}

}  // namespace

PageLayout Office::PageStarts(const std::wstring& docx) {
  return ReadMarkedCopy(*process_, docx, LayOutPages);
}

std::optional<PageLayout> Office::ConvertToDocxAndLayOut(const std::wstring& source,
                                                         const std::wstring& target,
                                                         Format format) {
  fs::path input = CheckSource(source, format);
  fs::path output = platform::ToPath(target);
  std::wstring name = FileName(source);
  std::error_code error;
  if (fs::equivalent(input, output, error)) {
    throw OfficeError(L"\"" + name + L"\" cannot be converted onto itself.");
  }
  ScratchFolder scratch;
  try {
    return process_->Run(name, [&]() -> std::optional<PageLayout> {
      std::error_code ignored;
      fs::remove(output, ignored);  // a stale file must not pass for the result
      ScopedDocument document(process_->Load(input, format, name));
      process_->Store(document.get(), output, Format::Docx);
      CheckOutput(output, Format::Docx, name);
      // The markers' names and the paragraphs they count come from the .docx just written.
      MarkedCopy marked =
          WriteMarkedCopy(target, platform::FromPath(scratch.path() / "marked.docx"));
      Reference<css::frame::XModel> model(document.get(), UNO_QUERY_THROW);
      if (InsertMarkers(model, U(marked.prefix)) != marked.paragraphs)
        return std::nullopt;  // the loaded paragraphs do not match the written ones
      return LayOutPages(*process_, model, marked, name);
    });
  } catch (...) {
    std::error_code ignored;
    fs::remove(output, ignored);
    throw;
  }
}

std::vector<int> Office::ParagraphPages(const std::wstring& docx) {
  auto read = [](OfficeProcess& process, const Reference<css::frame::XModel>& model,
                 const MarkedCopy& marked, const std::wstring&) {
    process.WaitUntilIdle();  // see LayOutPages
    Reference<css::text::XTextViewCursorSupplier> supplier(model->getCurrentController(),
                                                           UNO_QUERY_THROW);
    Reference<css::text::XTextViewCursor> view = supplier->getViewCursor();
    Reference<css::text::XPageCursor> pages(view, UNO_QUERY_THROW);
    Reference<css::container::XNameAccess> bookmarks =
        Reference<css::text::XBookmarksSupplier>(model, UNO_QUERY_THROW)->getBookmarks();
    std::vector<int> result(static_cast<std::size_t>(marked.paragraphs), 0);
    for (int paragraph = 0; paragraph < marked.paragraphs; ++paragraph) {
      OUString bookmark = U(marked.prefix + std::to_string(paragraph));
      if (!bookmarks->hasByName(bookmark))
        continue;
      Reference<css::text::XTextContent> content(bookmarks->getByName(bookmark), UNO_QUERY);
      if (!content.is())
        continue;
      try {
        view->gotoRange(content->getAnchor()->getStart(), false);
        result[static_cast<std::size_t>(paragraph)] = pages->getPage();
      } catch (const css::uno::RuntimeException&) {
        if (process.OfficeGone())
          throw;
        // A place the view cursor cannot go (hidden text): no page.
      }
    }
    return result;
  };
  return ReadMarkedCopy(*process_, docx, read);
}

}  // namespace libreoffice
