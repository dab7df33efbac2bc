/*
 * Restores the panel's controls from the stored settings and writes changed values back, one key
 * per write. `restoring_` is set around each group of Show... calls, because a control may report
 * its change before the call returns. While it is set, alignment and open-folder changes are
 * dropped. Any other change only sets `changedWhileRestoring_`, and `LoadSettings` turns that into
 * one save at the end.
 */
#include "settings/settings_panel.h"

#include "platform/files.h"

namespace settings {

void SettingsPanel::LoadSettings() {
  const Settings stored = Settings::Load();
  const Naming naming = ReadPanelNaming();
  // Set before the first Show... call, so a change reported by any control from here on is held
  // back.
  restoring_ = true;
  changedWhileRestoring_ = false;
  controls_.ShowExportFolder(stored.exportFolder);
  controls_.ShowNaming(naming);
  controls_.ShowCompression(stored.compression);
  // Shown as stored, so the box tells what the end of a run will do.
  controls_.ShowAutoOpen(stored.autoOpen);
  restoring_ = false;
  // Saving only now means every control already shows its stored value, so `Values()` writes
  // nothing half-restored.
  if (changedWhileRestoring_)
    SaveSettings();
}

void SettingsPanel::LoadAlignment() {
  const Alignment alignment = Settings::Load().alignment;
  restoring_ = true;
  controls_.ShowAlignment(alignment);
  restoring_ = false;
}

void SettingsPanel::SaveSettings() {
  const PanelValues values = controls_.Values();
  WriteExportFolder(values.exportFolder);
  WriteNaming(values.naming);
  // A nullopt means compression is on with no target chosen; CM is then not written at all.
  if (values.compression)
    WriteCompression(*values.compression);
  WriteAutoOpen(values.autoOpen);
}

void SettingsPanel::SaveAlignment() {
  WriteAlignment(controls_.Values().alignment);
}

void SettingsPanel::AlignmentChanged() {
  if (!restoring_)
    SaveAlignment();
}

void SettingsPanel::AutoOpenChanged() {
  if (!restoring_)
    WriteAutoOpen(controls_.Values().autoOpen);
}

void SettingsPanel::OptionChanged() {
  if (restoring_) {
    changedWhileRestoring_ = true;
  } else {
    SaveSettings();
  }
}

void SettingsPanel::FolderPicked(std::wstring folder) {
  if (folder.empty())
    return;
  // Every trailing slash or backslash goes before one separator is added. For example, a folder
  // given with two trailing backslashes keeps exactly one, and a drive root loses its backslash
  // and gets the separator back. A string made only of slashes ends up as the separator alone.
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
    folder.pop_back();
  folder += platform::kPathSeparator;
  controls_.ShowExportFolder(folder);
  SaveSettings();
}

}  // namespace settings
