#pragma once
#include <string>

// What a write of a file or of the ROM, or any step that may fail for a reason the user is told,
// came to.
struct WriteStatus {
    bool ok = true;
    std::string message; // why nothing was done, when !ok
};
