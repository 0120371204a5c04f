#pragma once
#include "special/special_editor_host.h"

class WindowRegistry;

// The special editors' host: answers from the room document and the area table of the
// registry's state.
class RegistrySpecialEditorHost : public SpecialEditorHost {
  public:
    explicit RegistrySpecialEditorHost(WindowRegistry& windows) : windows_(windows) {}

    QStringList AreaNames() override;
    int ShownArea() override;
    QString PickedRoomKey() override;

  private:
    WindowRegistry& windows_;
};
