#include "mainwindow/text_editor_opener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace {

TextEditorOpener& Opener() {
    static TextEditorOpener opener;
    return opener;
}

} // namespace

void OpenInTextEditor(const std::string& path) {
    if (path.empty()) return;
    if (Opener()) {
        Opener()(path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void SetTextEditorOpener(TextEditorOpener opener) {
    Opener() = std::move(opener);
}
