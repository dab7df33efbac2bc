#pragma once
// The settings panel's load and save without its controls: the window shows what this decides
// and reports its options' changes here; what goes to config.ini, and when, is decided here.

#include <optional>
#include <string>

#include "settings/settings.h"

namespace settings {

// What the panel's controls hold.
struct PanelValues {
  std::wstring exportFolder;      // edtExport
  Naming naming = Naming::Range;  // optExport (Range) or optExport2 (Number)
  // optComp off, or on with optsd, optp or optmd chosen; nullopt while on with none chosen.
  std::optional<Compression> compression = Compression::Off;
  bool autoOpen = false;                  // optAuto
  Alignment alignment = Alignment::None;  // optSen and optParag
};

// The controls as the window wires them. Showing a value may raise the control's change
// notification at once, which comes back to the panel before Show... returns.
class PanelControls {
 public:
  virtual ~PanelControls() = default;
  virtual PanelValues Values() const = 0;
  virtual void ShowExportFolder(const std::wstring& folder) = 0;
  virtual void ShowNaming(Naming naming) = 0;
  virtual void ShowCompression(Compression compression) = 0;
  virtual void ShowAutoOpen(bool autoOpen) = 0;
  virtual void ShowAlignment(Alignment alignment) = 0;
};

class SettingsPanel {
 public:
  explicit SettingsPanel(PanelControls& controls) : controls_(controls) {}

  // Restores the export folder, the naming, the hidden export mode and the open-folder box.
  // Every key is read before anything is written, and a change raised while restoring saves
  // once everything is shown: a save must not overwrite a key that is still to be restored.
  void LoadSettings();
  // Restores the two alignment boxes; writes nothing.
  void LoadAlignment();
  // EP, EM, CM and AUTO from the controls, each key on its own, in this order. CM stays as it
  // is while the export mode is on with no target chosen.
  void SaveSettings();
  // ALIGN from the two alignment boxes.
  void SaveAlignment();

  // The options' change notifications. The alignment boxes write ALIGN and the open-folder box
  // AUTO alone; any other option of the panel (or the chapter tree's boxes) saves all settings.
  void AlignmentChanged();
  void AutoOpenChanged();
  void OptionChanged();

  // The folder picker's answer (empty when cancelled): shown with exactly one trailing
  // separator, a root too, and saved.
  void FolderPicked(std::wstring folder);

 private:
  PanelControls& controls_;
  bool restoring_ = false;
  bool changedWhileRestoring_ = false;
};

}  // namespace settings
