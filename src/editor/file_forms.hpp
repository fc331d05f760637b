#pragma once
// The forms of the mission file commands (TFOpenMission, TFSaveAs, TFEdAsk, TFNewMap, TFQuery and
// the wizard TFrmWizard): their factories in the editor's form registry, the file commands'
// dialogs (file_dialogs) and the wizard's entry over them, and the box that names a unit a mission
// file holds but the world state refuses (world_state_hooks.unit_refused), which does not wait.
// Main thread only.

namespace vnta::editor {

void install_file_forms();
void clear_file_forms();

}  // namespace vnta::editor
