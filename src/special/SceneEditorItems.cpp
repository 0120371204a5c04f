/*
 * Brings five menu items of the main window to life, each opening its special editor with the
 * shared state and window registry.
 */
#include "special/SceneEditorItems.h"

#include <QAction>

#include "mainwindow/Vorna.h"
#include "special/CreditsEditor.h"
#include "special/DemoEditor.h"
#include "special/MessageEditor1.h"
#include "special/Mode7Form1.h"
#include "special/SaveEditor.h"

namespace {

// The owner is the connection's context, so the connection ends when the owner is destroyed.
void Attach(QObject* owner, QAction* item, std::function<void()> onClick) {
    item->setProperty(kCommandPendingProperty, false);
    item->setEnabled(true);
    QObject::connect(item, &QAction::triggered, owner, [onClick] { onClick(); });
}

} // namespace

// The handlers hold references, so state and windows must outlive the menu items.
void ConnectSceneEditorItems(Vorna& main, AppState& state, WindowRegistry& windows) {
    Attach(&main, main.mnuCreditsEditor, [&state, &windows] { ShowCreditsEditor(state, windows); });
    Attach(&main, main.mnuDemoEditor, [&state, &windows] { ShowDemoEditor(state, windows); });
    Attach(&main, main.mnuMode7Editor, [&state, &windows] { ShowMode7Editor(state, windows); });
    Attach(&main, main.mnuSaveEditor, [&state, &windows] { ShowSaveEditor(state, windows, -1); });
    Attach(&main, main.mnuMessageEditor, [&state, &windows] { ShowMessageEditor(state, windows); });
}
