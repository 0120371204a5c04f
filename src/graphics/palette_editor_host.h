#pragma once

// What the palette editor asks of the main window. Until the main window is made every answer
// is "nothing".
class PaletteEditorHost {
  public:
    virtual ~PaletteEditorHost() = default;

    // The first checked item of the main window's palette format menu; -1 for none.
    virtual int PaletteTypeIndex() const = 0;
};
