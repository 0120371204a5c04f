#pragma once
#include "objects/object_documents.h"

// The documents of the editor windows: each structure an editor changes is a document of the
// model, owned here by the window registry for as long as the program runs (made before the
// windows, gone after them); the windows are views of them and hold no copy of what they read.
struct EditorDocuments {
    ObjectDocuments Objects;
};
