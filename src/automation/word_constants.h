#pragma once
// The values of Word's enumerations that pass through the members of the member table: the
// engine sends them, the built-in server reads them.

#include <cstdint>

namespace automation::word {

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
inline constexpr std::int32_t kUnitCharacter = 1;
inline constexpr std::int32_t kUnitSentence = 3;
inline constexpr std::int32_t kUnitParagraph = 4;
// Selection information.
inline constexpr std::int32_t kInformationInTable = 12;
// Go-to targets and how their number counts.
inline constexpr std::int32_t kGoToPage = 1;
inline constexpr std::int32_t kGoToAbsolute = 1;
// Collapse directions.
inline constexpr std::int32_t kCollapseEnd = 0;
inline constexpr std::int32_t kCollapseStart = 1;
// Break types.
inline constexpr std::int32_t kPageBreak = 7;
// A format flag over several paragraphs: set for all, for none, or mixed.
inline constexpr std::int32_t kFlagAll = -1;
inline constexpr std::int32_t kFlagNone = 0;
inline constexpr std::int32_t kFlagMixed = 9999999;

}  // namespace automation::word
