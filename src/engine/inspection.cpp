// The two readers of wordctrl: page count with last-save time, and chapters.
#include "automation/variant_text.h"
#include "automation/word_constants.h"
#include "engine/chapter_reader.h"
#include "engine/word_documents.h"
#include "engine/word_members.h"
#include "engine/wordctrl.h"
#include "util/message_box.h"

namespace engine {

using automation::Variant;
using M = Member;

namespace {

// Opens a document for reading and sets the print layout view; an empty handle when either
// fails (nothing is shown: the readers report -1), and the document closed again.
WordObject TryOpen(const WordObject& application, std::wstring_view path,
                   const automation::Variant& readOnly) {
  // Declared outside the try so that if the open succeeds but setting the view throws, the handle
  // survives for the close below; if OpenDocument throws it stays empty.
  WordObject document;
  try {
    document = OpenDocument(application, path, ArgOmitted, readOnly);
    if (document)
      SetActiveViewType(application, word::kPrintLayoutView);
    return document;
  } catch (...) {
  }
  // Reached only after a throw: an opened document is closed without saving, a failing close is
  // ignored, and the caller gets an empty handle.
  if (document) {
    try {
      CloseWithoutSaving(document);
    } catch (...) {
    }
  }
  return {};
}

}  // namespace

std::int32_t wordctrl::ReadPageCount(std::wstring_view path, std::wstring& timeText,
                                     util::MessageTarget* window, std::int32_t progressBase,
                                     std::int32_t progressStep) {
  if (!EnsureServer())
    return -1;
  WordObject document = TryOpen(application_, path, ArgTrue);
  if (!document) {
    NoteServerGone();
    return -1;
  }

  std::int32_t result = -1;
  try {
    std::int32_t pages =
        CallI4(M::DocumentStatistics, document, {Variant::I4(word::kStatisticPages), ArgFalse});
    // Protection other than -1 reports -2 instead of the count: 12 pages with protection 2 give
    // -2, unless a later step fails and sets -1.
    result = CallI4(M::DocumentProtection, document) != -1 ? -2 : pages;
    WordObject properties = CallObject(M::DocumentProperties, document);
    WordObject documentWindow = CallObject(M::DocumentWindow, document);
    Call(M::ViewSetType, CallObject(M::WindowView, documentWindow),
         {Variant::I4(word::kCountingView)});
    Variant item =
        CallValue(M::PropertiesItem, properties, {Variant::I4(word::kPropertyLastSaveTime)});
    // An item holding no object gives an empty handle; the next call then throws an
    // invalid-pointer CallError, which the outer catch turns into -1.
    WordObject property = ObjectFromValue(item, ObjectKind::DocumentProperty);
    Variant value;
    try {
      value = CallValue(M::PropertyValue, property);
    } catch (const WordError&) {
      util::ShowMessageBox(std::wstring(path) + L"\r\n Property Invoke Exception.");
      throw;
    }
    timeText = automation::VariantToText(value);
  } catch (...) {
    result = -1;
  }
  // Posted whatever the outcome, before the close; the sum is formed in 64 bits so base plus step
  // cannot overflow.
  PostProgress(window, static_cast<std::int64_t>(progressBase) + progressStep);

  try {
    CloseWithoutSaving(document);
  } catch (...) {
    result = -1;
  }
  // Every -1, even one caused only by the close, goes through NoteServerGone; -2 and page counts
  // do not.
  if (result == -1)
    NoteServerGone();
  return result;
}

std::int32_t wordctrl::ReadChapters(std::wstring_view path, std::vector<ChapterEntry>& chapters,
                                    util::MessageTarget* window) {
  if (!EnsureServer())
    return -1;
  WordObject document = TryOpen(application_, path, ArgOmitted);
  if (!document) {
    NoteServerGone();
    return -1;
  }
  try {
    ReadChaptersFromLinks(document, chapters, window, 30, 150);
    if (chapters.empty())
      ReadChaptersFromFields(document, chapters, window, 180, 150);
    PostProgress(window, 300);
    Call(M::DocumentFinishReading, document);
  } catch (...) {
    // Not left open in Word.
    try {
      // The close is tried only when NoteServerGone returns false; anything either throws is
      // swallowed and -1 is returned.
      if (!NoteServerGone())
        CloseWithoutSaving(document);
    } catch (...) {
    }
    return -1;
  }
  try {
    CloseWithoutSaving(document);
  } catch (...) {
    NoteServerGone();
    return -1;
  }
  // A clean read that found no chapter still reports -1.
  return chapters.empty() ? -1 : 1;
}

}  // namespace engine
