#pragma once
// The program's options as one typed value. config.ini keeps them as texts, which become values
// and texts again here and nowhere else. A run reads them once, as it starts, so a change made
// in the settings panel applies from the next run; the panel writes them key by key.

#include <string>
#include <string_view>

namespace settings {

// Where each page cut moves to (ALIGN). The values are the stored flags: 1 sentence,
// 2 paragraph.
enum class Alignment { None = 0, Sentence = 1, Paragraph = 2, Both = 3 };

// The sentence and paragraph boxes as one value, and each box of a value.
constexpr Alignment AlignmentOf(bool sentence, bool paragraph) {
  return static_cast<Alignment>((sentence ? 1 : 0) | (paragraph ? 2 : 0));
}
constexpr bool AlignsToSentence(Alignment alignment) {
  return (static_cast<int>(alignment) & 1) != 0;
}
constexpr bool AlignsToParagraph(Alignment alignment) {
  return (static_cast<int>(alignment) & 2) != 0;
}

// How the pieces are named (EM).
enum class Naming {
  Range,    // "1": [first]-[last], chapter pieces by their titles
  Number,   // "2": the piece's number in its plan
  Unknown,  // any other text: the pieces get no names of their own
};

// The hidden export-mode options (CM): off, or on with one of three targets.
enum class Compression { Off, Screen, Print, Mobile };

struct Settings {
  // EP exactly as stored: a folder with one trailing separator, or empty.
  std::wstring exportFolder;
  Naming naming = Naming::Unknown;
  Alignment alignment = Alignment::None;
  bool autoOpen = false;  // AUTO: open the export folder when a run ends
  Compression compression = Compression::Off;

  bool operator==(const Settings&) const = default;

  // Every key of config.ini; what is missing or unreadable gives the values above.
  static Settings Load();
};

// EM as the settings panel shows it: "1" stripped of white space is Range, anything else
// Number. A run takes only an exact "1" or "2" (Settings::naming).
Naming ReadPanelNaming();

// Single keys, as the settings panel writes them.
void WriteExportFolder(std::wstring_view folder);
void WriteNaming(Naming naming);  // Unknown is never written
void WriteCompression(Compression compression);
void WriteAutoOpen(bool autoOpen);
void WriteAlignment(Alignment alignment);

}  // namespace settings
