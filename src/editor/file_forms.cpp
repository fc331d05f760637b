/*
 * Connects the editor's file commands, which run without knowing any window class, to the modal
 * forms that ask the user. Installing registers a creator for each form under its class name and
 * stores the functions here as callbacks. Each dialog callback fetches its form by that name, runs
 * it modally, then turns the form's result and fields into a plain value. Clearing withdraws the
 * registrations and hooks again.
 */
#include "editor/file_forms.hpp"

#include <QApplication>
#include <QMessageBox>

#include "editor/core/editor_entries.hpp"
#include "editor/core/file_commands.hpp"
#include "editor/ed_ask.hpp"
#include "editor/editor_main.hpp"
#include "editor/form_registry.hpp"
#include "editor/new_map.hpp"
#include "editor/open_mission.hpp"
#include "editor/qt_text.hpp"
#include "editor/save_as.hpp"
#include "editor/wizard.hpp"
#include "save/world_state_hooks.hpp"

namespace vnta::editor {

namespace {

template <typename Form>
Form* form_of(const char* class_name) {
    // The cast gives null when the created object is null or of another class, so callers test the
    // pointer before using it.
    return qobject_cast<Form*>(create_editor_form(class_name));
}

int32_t show_open_mission(std::string& mission) {
    auto* form = form_of<TFOpenMission>("TFOpenMission");
    if (!form) return 2;
    exec_modal(form);
    if (form->result() == 1) mission = form->Result;
    // Only 1 and 100 pass through; any other result becomes 2, so a dialog closed with 0 returns
    // 2. The mission text changes only on 1.
    return form->result() == 1 || form->result() == 100 ? form->result() : 2;
}

std::optional<std::string> show_save_as() {
    auto* form = form_of<TFSaveAs>("TFSaveAs");
    if (!form) return std::nullopt;
    exec_modal(form);
    if (form->result() != QDialog::Accepted) return std::nullopt;
    return form->Target;
}

std::optional<tnewmapchoice> show_new_map(const std::string& name, bool name_enabled) {
    auto* form = form_of<TFNewMap>("TFNewMap");
    if (!form) return std::nullopt;
    form->EdName->setText(qt_latin1(name));
    form->EdName->setEnabled(name_enabled);
    exec_modal(form);
    // Runs before the result test, so the name field is left disabled after a cancel as well.
    form->EdName->setEnabled(false);
    if (form->result() != QDialog::Accepted) return std::nullopt;
    return tnewmapchoice{form->SEdDX->value(), form->SEdDY->value(), engine_text(form->EdName->text())};
}

bool show_wizard() {
    auto* form = form_of<TFrmWizard>("TFrmWizard");
    if (!form) return false;
    exec_modal(form);
    // The dialog's result code is not consulted: the answer is true only if the form was confirmed
    // with RadioButton1 checked.
    return form->confirmed && form->RadioButton1->isChecked();
}

// A box that does not wait: the load goes on while it is shown.
void unit_refused_box(std::u16string_view text, std::u16string_view caption) {
    auto* box = new QMessageBox(QMessageBox::Warning, qt_text(caption), qt_text(text), QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setObjectName("UnitRefusedBox");
    // No pointer to the box is kept, so it has to free itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

}  // namespace

void install_file_forms() {
    register_editor_form("TFNewMap", [] { return new TFNewMap(); });
    register_editor_form("TFQuery", [] { return new TFQuery(); });
    register_editor_form("TFOpenMission", [] { return new TFOpenMission(); });
    register_editor_form("TFSaveAs", [] { return new TFSaveAs(); });
    register_editor_form("TFEdAsk", [] { return new TFEdAsk(); });
    register_editor_form("TFrmWizard", [] { return new TFrmWizard(); });
    install_file_commands();
    file_dialogs.open_mission = show_open_mission;
    file_dialogs.save_as = show_save_as;
    file_dialogs.new_map = show_new_map;
    editor_entries.run_wizard = show_wizard;
    world_state_hooks.unit_refused = unit_refused_box;
}

void clear_file_forms() {
    world_state_hooks.unit_refused = nullptr;
    editor_entries.run_wizard = nullptr;
    clear_file_commands();
    // A form added to the install list needs its name here too, or its creator stays registered.
    for (const char* name : {"TFNewMap", "TFQuery", "TFOpenMission", "TFSaveAs", "TFEdAsk", "TFrmWizard"})
        register_editor_form(name, nullptr);
}

}  // namespace vnta::editor
