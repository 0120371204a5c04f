#pragma once
#include <functional>
#include <optional>
#include <string>

// What the FX editor asks of the main window and the level editor.
class FXEditorHost {
  public:
    virtual ~FXEditorHost() = default;

    // The level editor's liquid line: whether the state has an FX list, and what to tell when
    // its drag wrote a new surface.
    virtual void ConnectLiquidLine(bool hasFXData,
                                   std::function<void(const std::string&)> surfaceDragged) = 0;
    // Places the level editor's two liquid markers at canvas row `top`.
    virtual void PlaceLiquidMarkers(int top) = 0;
    // The text of the main window's FX pointer box; nullopt when it has none.
    virtual std::optional<std::string> FXPointerText() = 0;
    // The main window's region list's index; -1 when it has none.
    virtual int RegionIndex() = 0;
};
