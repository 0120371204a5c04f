#include "mainwindow/SceneEditorItems.h"

#include <QAction>
#include <memory>

#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/registry_special_editor_host.h"
#include "special/CreditsEditor.h"
#include "special/DemoEditor.h"
#include "special/MessageEditor1.h"
#include "special/Mode7Form1.h"
#include "special/SaveEditor.h"

namespace {

void Attach(QObject* owner, QAction* item, std::function<void()> onClick) {
    item->setProperty(kCommandPendingProperty, false);
    item->setEnabled(true);
    QObject::connect(item, &QAction::triggered, owner, [onClick] { onClick(); });
}

} // namespace

void ConnectSceneEditorItems(Vorna& main, AppState& state, WindowRegistry& windows) {
    // The save station editor's command keeps its host as long as the command is.
    auto host = std::make_shared<RegistrySpecialEditorHost>(windows);
    Attach(&main, main.mnuCreditsEditor, [&state, &windows] { ShowCreditsEditor(state, windows); });
    Attach(&main, main.mnuDemoEditor, [&state, &windows] { ShowDemoEditor(state, windows); });
    Attach(&main, main.mnuMode7Editor, [&state, &windows] { ShowMode7Editor(state, windows); });
    Attach(&main, main.mnuSaveEditor,
           [&state, &windows, host] { ShowSaveEditor(state, windows, *host, -1); });
    Attach(&main, main.mnuMessageEditor, [&state, &windows] { ShowMessageEditor(state, windows); });
}
