/*
 * Tests how Settings::Load turns the stored texts of the SETTING and BASE sections into values,
 * how the Write functions store values back, and how the panel reads the naming differently from a
 * run. Each test stores a file in a temporary program folder before reading it.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/ini.h"
#include "support/temp_folder.h"

namespace {

using settings::Alignment;
using settings::CIni;
using settings::Compression;
using settings::Naming;
using settings::Settings;

class SettingsTest : public ::testing::Test {
 protected:
  testsupport::TempFolder temp;
  // Built after temp, which it takes, as members are built in declaration order.
  testsupport::ProgramFolderScope scope{temp};
  void Store(const std::string& content) {
    testsupport::WriteFile(settings::SettingsPath(), content);
  }
};

TEST_F(SettingsTest, AMissingFileGivesTheDefaults) {
  EXPECT_EQ(Settings::Load(), Settings{});
  // With no stored EM a run knows no naming, while the panel shows numbers.
  EXPECT_EQ(Settings{}.naming, Naming::Unknown);
  EXPECT_EQ(settings::ReadPanelNaming(), Naming::Number);
}

TEST_F(SettingsTest, StoredTextsBecomeValues) {
  struct Case {
    const char* line;
    Settings expected;
  };
  // Only exact values map: EM must be 1 or 2 and CM one of S, P or M, while ALIGN and AUTO also
  // accept the value with spaces around it; ALIGN is read only from BASE, and any other text
  // leaves the default.
  const Case cases[] = {
      {"[SETTING]\nEP=/out/\n", {.exportFolder = L"/out/"}},
      {"[SETTING]\nEM=1\n", {.naming = Naming::Range}},
      {"[SETTING]\nEM=2\n", {.naming = Naming::Number}},
      {"[SETTING]\nEM=01\n", {}},
      {"[SETTING]\nEM=x\n", {}},
      // A run compares EM exactly as stored.
      {"[SETTING]\nEM=\" 1\"\n", {}},
      {"[BASE]\nALIGN=0\n", {.alignment = Alignment::None}},
      {"[BASE]\nALIGN=1\n", {.alignment = Alignment::Sentence}},
      {"[BASE]\nALIGN=2\n", {.alignment = Alignment::Paragraph}},
      {"[BASE]\nALIGN=3\n", {.alignment = Alignment::Both}},
      {"[BASE]\nALIGN=\" 3 \"\n", {.alignment = Alignment::Both}},
      {"[BASE]\nALIGN=7\n", {}},
      {"[BASE]\nALIGN=12\n", {}},
      {"[BASE]\nALIGN=x\n", {}},
      {"[SETTING]\nALIGN=3\n", {}},
      {"[SETTING]\nAUTO=1\n", {.autoOpen = true}},
      {"[SETTING]\nAUTO=\" 1 \"\n", {.autoOpen = true}},
      {"[SETTING]\nAUTO=0\n", {}},
      {"[SETTING]\nAUTO=yes\n", {}},
      {"[SETTING]\nAUTO=11\n", {}},
      {"[SETTING]\nCM=S\n", {.compression = Compression::Screen}},
      {"[SETTING]\nCM=P\n", {.compression = Compression::Print}},
      {"[SETTING]\nCM=M\n", {.compression = Compression::Mobile}},
      {"[SETTING]\nCM=C\n", {}},
      {"[SETTING]\nCM=\n", {}},
  };
  for (const auto& [line, expected] : cases) {
    Store(line);
    EXPECT_EQ(Settings::Load(), expected) << line;
  }
}

TEST_F(SettingsTest, ThePanelShowsAnyNamingButOneAsNumbers) {
  // The panel takes 1, spaces allowed, as the range naming, and anything else, empty included, as
  // numbers.
  const std::pair<const char*, Naming> cases[] = {{"1", Naming::Range},
                                                  {"\" 1 \"", Naming::Range},
                                                  {"2", Naming::Number},
                                                  {"x", Naming::Number},
                                                  {"", Naming::Number}};
  for (const auto& [text, expected] : cases) {
    Store(std::string("[SETTING]\nEM=") + text + "\n");
    EXPECT_EQ(settings::ReadPanelNaming(), expected) << text;
  }
}

TEST_F(SettingsTest, ValuesAreWrittenAsTheTextsStoredFilesHoldAndReadBack) {
  struct Case {
    Settings written;
    std::vector<std::wstring> texts;  // EM, CM, AUTO, ALIGN
  };
  // Fields follow the order of Settings: export folder, naming, alignment, auto-open, compression;
  // compression off is stored as an empty CM.
  const std::vector<Case> cases = {
      {{L"/out dir/", Naming::Range, Alignment::None, true, Compression::Off},
       {L"1", L"", L"1", L"0"}},
      {{L"/", Naming::Number, Alignment::Sentence, false, Compression::Screen},
       {L"2", L"S", L"0", L"1"}},
      {{L"/out/", Naming::Range, Alignment::Paragraph, true, Compression::Print},
       {L"1", L"P", L"1", L"2"}},
      {{L"/out/", Naming::Number, Alignment::Both, false, Compression::Mobile},
       {L"2", L"M", L"0", L"3"}},
  };
  for (const auto& [written, texts] : cases) {
    settings::WriteExportFolder(written.exportFolder);
    settings::WriteNaming(written.naming);
    settings::WriteCompression(written.compression);
    settings::WriteAutoOpen(written.autoOpen);
    settings::WriteAlignment(written.alignment);
    EXPECT_EQ(CIni::ReadString(L"SETTING", L"EP"), written.exportFolder);
    EXPECT_EQ((std::vector<std::wstring>{
                  CIni::ReadString(L"SETTING", L"EM"), CIni::ReadString(L"SETTING", L"CM"),
                  CIni::ReadString(L"SETTING", L"AUTO"), CIni::ReadString(L"BASE", L"ALIGN")}),
              texts);
    // Every written state loads back equal, so writing and reading agree.
    EXPECT_EQ(Settings::Load(), written);
  }
  // The program writes only the namings it knows.
  settings::WriteNaming(Naming::Unknown);
  // EM still holds 2 from the last case, which writing the unknown naming leaves in place.
  EXPECT_EQ(CIni::ReadString(L"SETTING", L"EM"), L"2");
}

}  // namespace
