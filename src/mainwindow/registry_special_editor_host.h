#pragma once
#include "special/special_editor_host.h"

class WindowRegistry;

// The special editors' host: answers from the main window of the registry (made at its first
// use, as the editors' dialog owner is).
class RegistrySpecialEditorHost : public SpecialEditorHost {
  public:
    explicit RegistrySpecialEditorHost(WindowRegistry& windows) : windows_(windows) {}

    QStringList AreaNames() override;
    int ShownArea() override;
    QString PickedRoomKey() override;

  private:
    WindowRegistry& windows_;
};
