#pragma once
// Cutting as the program cuts, for the server's tests: the engine's page export over the
// built-in server, so that what a test checks is what the program writes.

#include <cstdint>
#include <string>
#include <string_view>

#include "automation/create_object.h"
#include "docserver/server.h"
#include "engine/wordctrl.h"
#include "util/message_box.h"

namespace docserver::test {

// Cuts pages first..last of a document of `pages` pages into target, without alignment. Empty
// when the export succeeded, else what it showed.
inline std::wstring ExportPages(const std::wstring& source, const std::wstring& target, int first,
                                int last, int pages) {
  constexpr std::int32_t kNoAlignment = 0;
  automation::ScopedObjectFactory server(L"Word.Application",
                                         [](std::wstring_view) { return CreateApplication(); });
  struct ShownMessage {
    std::wstring text;
    util::MessagePresenter previous = util::SetMessagePresenter(
        [this](std::wstring_view shown, util::WindowHandle) { text = shown; });
    ~ShownMessage() { util::SetMessagePresenter(std::move(previous)); }
  } shown;
  engine::wordctrl ctrl;
  std::int32_t result =
      ctrl.StartWord() ? ctrl.ExportPageRange(source, target, first, last, pages, kNoAlignment) : 0;
  if (result == 1)
    return {};
  return shown.text.empty() ? L"the export gave " + std::to_wstring(result) : shown.text;
}

}  // namespace docserver::test
