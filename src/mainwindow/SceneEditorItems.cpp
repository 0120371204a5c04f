// Windows > Special Editors: the credits, Mode 7, demo, save station and message box editors.
#include <memory>

#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/registry_special_editor_host.h"
#include "special/CreditsEditor.h"
#include "special/DemoEditor.h"
#include "special/MessageEditor1.h"
#include "special/Mode7Form1.h"
#include "special/SaveEditor.h"

// Like the handlers below, passes the editor its own entry of the registry's special documents
// beside the shared state.
void Vorna::mnuCreditsEditor_Click() {
    ShowCreditsEditor(state_, windows_.Documents().Special.Credits, windows_);
}

void Vorna::mnuMode7Editor_Click() {
    ShowMode7Editor(state_, windows_.Documents().Special.Mode7, windows_);
}

void Vorna::mnuDemoEditor_Click() {
    ShowDemoEditor(state_, windows_.Documents().Special.Demo, windows_);
}

void Vorna::mnuSaveEditor_Click() {
    // Made on the first click and kept in the member, because an open editor still uses the host
    // after this handler returns.
    if (!specialEditorHost_) specialEditorHost_ = std::make_shared<RegistrySpecialEditorHost>(windows_);
    // The -1 stands where the PLM editor's route passes a station index; a menu click has none to
    // give.
    ShowSaveEditor(state_, windows_.Documents().Special.Station, windows_, *specialEditorHost_, -1);
}

void Vorna::mnuMessageEditor_Click() {
    ShowMessageEditor(state_, windows_.Documents().Special.Message, windows_);
}
