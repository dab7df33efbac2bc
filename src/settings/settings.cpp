/*
 * Turns config.ini's texts into the typed Settings and back again. Load reads each key through
 * CIni and maps it with a small parser that falls back to a default on any text it does not
 * recognise. Each Write function turns one value back into its stored text and writes that key
 * alone.
 */
#include "settings/settings.h"

#include "settings/ini.h"

namespace settings {

namespace {

constexpr wchar_t kSetting[] = L"SETTING";
constexpr wchar_t kBase[] = L"BASE";
constexpr wchar_t kExportFolder[] = L"EP";
constexpr wchar_t kNaming[] = L"EM";
constexpr wchar_t kCompression[] = L"CM";
constexpr wchar_t kAutoOpen[] = L"AUTO";
constexpr wchar_t kAlignment[] = L"ALIGN";

struct CompressionText {
  Compression mode;
  const wchar_t* text;
};
// One table serves both directions. Off stands for the empty text, so a missing CM key reads as
// Off.
constexpr CompressionText kCompressionTexts[] = {{Compression::Off, L""},
                                                 {Compression::Screen, L"S"},
                                                 {Compression::Print, L"P"},
                                                 {Compression::Mobile, L"M"}};

Naming NamingFromText(std::wstring_view text) {
  if (text == L"1")
    return Naming::Range;
  if (text == L"2")
    return Naming::Number;
  return Naming::Unknown;
}

Alignment AlignmentFromText(std::wstring_view text) {
  // Only a single digit from 0 to 3 is accepted; "4", "12" and the empty text all give None.
  if (text.size() == 1 && text[0] >= L'0' && text[0] <= L'3')
    return static_cast<Alignment>(text[0] - L'0');
  return Alignment::None;
}

Compression CompressionFromText(std::wstring_view text) {
  for (const CompressionText& known : kCompressionTexts) {
    if (text == known.text)
      return known.mode;
  }
  return Compression::Off;
}

}  // namespace

Settings Settings::Load() {
  Settings settings;
  settings.exportFolder = CIni::ReadString(kSetting, kExportFolder);
  // EM is not stripped here, so " 1" gives Unknown for a run, while ReadPanelNaming strips it and
  // shows Range.
  settings.naming = NamingFromText(CIni::ReadString(kSetting, kNaming));
  settings.alignment = AlignmentFromText(Strip(CIni::ReadString(kBase, kAlignment)));
  // After stripping, any text but "1" gives false, including "0" and a missing key.
  settings.autoOpen = Strip(CIni::ReadString(kSetting, kAutoOpen)) == L"1";
  settings.compression = CompressionFromText(Strip(CIni::ReadString(kSetting, kCompression)));
  return settings;
}

Naming ReadPanelNaming() {
  return NamingFromText(Strip(CIni::ReadString(kSetting, kNaming))) == Naming::Range
             ? Naming::Range
             : Naming::Number;
}

void WriteExportFolder(std::wstring_view folder) {
  CIni::WriteString(kSetting, kExportFolder, folder);
}

void WriteNaming(Naming naming) {
  if (naming != Naming::Unknown)
    CIni::WriteString(kSetting, kNaming, naming == Naming::Range ? L"1" : L"2");
}

void WriteCompression(Compression compression) {
  for (const CompressionText& known : kCompressionTexts) {
    if (known.mode == compression)
      CIni::WriteString(kSetting, kCompression, known.text);
  }
}

void WriteAutoOpen(bool autoOpen) {
  CIni::WriteString(kSetting, kAutoOpen, autoOpen ? L"1" : L"0");
}

void WriteAlignment(Alignment alignment) {
  // The value is stored as its flag number, 0 to 3, which is the form AlignmentFromText reads
  // back.
  CIni::WriteString(kBase, kAlignment, std::to_wstring(static_cast<int>(alignment)));
}

}  // namespace settings
