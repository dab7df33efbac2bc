#pragma once
// The values of Word's enumerations that the engine passes to its members.

#include <cstdint>

namespace engine::word {

// Window view types.
inline constexpr std::int32_t kPrintLayoutView = 3;
inline constexpr std::int32_t kCountingView = 7;  // the view the page count is read in
// Statistics.
inline constexpr std::int32_t kStatisticPages = 2;
// Built-in document properties.
inline constexpr std::int32_t kPropertyLastSaveTime = 12;
// Outline levels: 1 to 9 for headings, this one for body text.
inline constexpr std::int32_t kBodyTextLevel = 10;
// Units of movement.
inline constexpr std::int32_t kUnitSentence = 3;
inline constexpr std::int32_t kUnitParagraph = 4;
// Selection information.
inline constexpr std::int32_t kInformationInTable = 12;

}  // namespace engine::word
