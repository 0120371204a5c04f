#pragma once

class MainWindowLink;

// What the palette editor asks of the main window. Until the main window is made every answer
// is "nothing".
class PaletteEditorHost {
  public:
    virtual ~PaletteEditorHost() = default;

    // The main window as the file dialogs know it; nullptr while it is not made.
    virtual MainWindowLink* FileDialogLink() = 0;
    // The first checked item of the main window's palette format menu; -1 for none.
    virtual int PaletteTypeIndex() const = 0;
};
