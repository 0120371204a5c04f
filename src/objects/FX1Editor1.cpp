#include "objects/FX1Editor1.h"

FX1Editor1::FX1Editor1(AppState& state, WindowRegistry& windows)
    : ManagedWindow(3, " FX Editor"), state_(state), windows_(windows) {
    setObjectName("FX1Editor1");
    resize(320, 240);
}
