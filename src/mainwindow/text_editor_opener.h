#pragma once
#include <functional>
#include <string>

// Opening a data file (mdb.txt, level_entries.txt) in the user's text editor. Until the
// program's process launcher lands this hands the file to the desktop's handler.
using TextEditorOpener = std::function<void(const std::string& path)>;

void OpenInTextEditor(const std::string& path);
// Replaces the opener (tests record the request instead); an empty one restores the desktop's.
void SetTextEditorOpener(TextEditorOpener opener);
