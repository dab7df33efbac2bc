#include "settings/settings_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "settings/ini.h"
#include "support/temp_folder.h"

namespace {

using settings::Alignment;
using settings::CIni;
using settings::Compression;
using settings::Naming;
using settings::PanelValues;

// The panel's controls as the layout starts them: "[begin]-[end]" naming, the export mode off.
// Like the window's options, a control that changes raises its notification at once; only the
// open-folder box is set without one.
class Controls : public settings::PanelControls {
 public:
  PanelValues values;
  settings::SettingsPanel panel{*this};

  PanelValues Values() const override { return values; }
  void ShowExportFolder(const std::wstring& folder) override { values.exportFolder = folder; }
  void ShowNaming(Naming naming) override {
    if (values.naming != naming) {
      values.naming = naming;
      panel.OptionChanged();
    }
  }
  void ShowCompression(Compression compression) override {
    if (values.compression != compression) {
      values.compression = compression;
      panel.OptionChanged();
    }
  }
  void ShowAutoOpen(bool autoOpen) override { values.autoOpen = autoOpen; }
  void ShowAlignment(Alignment alignment) override {
    if (values.alignment != alignment) {
      values.alignment = alignment;
      panel.AlignmentChanged();
    }
  }
};

class SettingsPanelTest : public ::testing::Test {
 protected:
  testsupport::TempFolder temp;
  testsupport::ProgramFolderScope scope{temp};
  Controls controls;
  settings::SettingsPanel& panel = controls.panel;

  void Store(const std::string& content) {
    testsupport::WriteFile(settings::SettingsPath(), content);
  }
  std::string File() const { return testsupport::ReadFile(settings::SettingsPath()); }
  static std::wstring Read(const wchar_t* key) { return CIni::ReadString(L"SETTING", key); }
  // EP, EM, CM, AUTO and ALIGN as stored.
  static std::vector<std::wstring> Stored() {
    return {Read(L"EP"), Read(L"EM"), Read(L"CM"), Read(L"AUTO"),
            CIni::ReadString(L"BASE", L"ALIGN")};
  }
  void Load() {
    panel.LoadSettings();
    panel.LoadAlignment();
  }
};

TEST_F(SettingsPanelTest, AFirstStartWritesTheDefaults) {
  Load();
  EXPECT_EQ(controls.values.naming, Naming::Number);
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{L"", L"2", L"", L"0", L""}));
}

TEST_F(SettingsPanelTest, AStoredStateRestoresToItselfWithoutAWrite) {
  // As the layout starts the controls, but for the folder and the boxes.
  Store("[SETTING]\nEP=/out dir/\nEM=1\nCM=\nAUTO=1\n[BASE]\nALIGN= 3 \n");
  const std::string before = File();
  Load();
  EXPECT_EQ(controls.values.exportFolder, L"/out dir/");
  EXPECT_EQ(controls.values.naming, Naming::Range);
  EXPECT_EQ(controls.values.compression, Compression::Off);
  EXPECT_TRUE(controls.values.autoOpen);
  EXPECT_EQ(controls.values.alignment, Alignment::Both);
  EXPECT_EQ(File(), before);
}

TEST_F(SettingsPanelTest, BadValuesRestoreAsTheDefaults) {
  Store("[SETTING]\nEP=/out/\nEM=01\nCM=Q\nAUTO=yes\n[BASE]\nALIGN=7\n");
  Load();
  EXPECT_EQ(controls.values.naming, Naming::Number);
  EXPECT_EQ(controls.values.compression, Compression::Off);
  EXPECT_FALSE(controls.values.autoOpen);
  EXPECT_EQ(controls.values.alignment, Alignment::None);
  // The naming changed while restoring: every SETTING key is saved from the controls, ALIGN is
  // left as it was.
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{L"/out/", L"2", L"", L"0", L"7"}));
}

TEST_F(SettingsPanelTest, ASaveRaisedWhileRestoringKeepsTheKeysStillToBeRestored) {
  // The naming is restored before the export mode and the open-folder box, and a stored export
  // mode turns its option on, which saves too.
  for (const char* naming : {"1", "x"}) {
    Store(std::string("[SETTING]\nEP=/out/\nEM=") + naming + "\nCM=M\nAUTO=1\n");
    panel.LoadSettings();
    EXPECT_EQ(Stored(), (std::vector<std::wstring>{L"/out/", naming[0] == '1' ? L"1" : L"2", L"M",
                                                   L"1", L""}));
    EXPECT_EQ(controls.values.compression, Compression::Mobile);
    controls.values = {};
  }
}

TEST_F(SettingsPanelTest, EachOptionWritesItsOwnKeys) {
  Store("[SETTING]\nEP=/out/\nEM=1\nCM=S\nAUTO=0\n");
  Load();
  CIni::WriteString(L"SETTING", L"EM", L"kept");
  controls.values.autoOpen = true;
  panel.AutoOpenChanged();
  EXPECT_EQ(Read(L"AUTO"), L"1");
  EXPECT_EQ(Read(L"EM"), L"kept");

  controls.values.alignment = Alignment::Sentence;
  panel.AlignmentChanged();
  EXPECT_EQ(CIni::ReadString(L"BASE", L"ALIGN"), L"1");
  EXPECT_EQ(Read(L"EM"), L"kept");

  controls.values.naming = Naming::Number;
  panel.OptionChanged();
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{L"/out/", L"2", L"S", L"1", L"1"}));

  // The export mode on with no target chosen leaves CM as it is; off writes it empty.
  controls.values.compression.reset();
  panel.OptionChanged();
  EXPECT_EQ(Read(L"CM"), L"S");
  controls.values.compression = Compression::Off;
  panel.OptionChanged();
  EXPECT_EQ(Read(L"CM"), L"");
}

TEST_F(SettingsPanelTest, APickedFolderIsStoredWithOneSeparator) {
  const std::wstring sep(1, platform::kPathSeparator);
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"/home/user/out", L"/home/user/out" + sep},
      {L"/home/user/out//", L"/home/user/out" + sep},
      {L"C:\\Out\\/", L"C:\\Out" + sep},
      {L"/", sep},
  };
  for (const auto& [picked, stored] : cases) {
    panel.FolderPicked(picked);
    EXPECT_EQ(controls.values.exportFolder, stored) << picked;
    EXPECT_EQ(Read(L"EP"), stored) << picked;
  }
  // Cancelled: nothing changes.
  panel.FolderPicked(L"");
  EXPECT_EQ(controls.values.exportFolder, sep);
  EXPECT_EQ(Read(L"EP"), sep);
}

}  // namespace
