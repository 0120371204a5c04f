#pragma once
// Every ROM write fails, as on a full disk, once it has written `bytes` of the new file, for as
// long as the guard lives.
#include <cstddef>
#include <optional>

#include "core/rom_access.h"

class FailingRomWrites {
  public:
    explicit FailingRomWrites(size_t bytes) { FailRomWritesAfter(bytes); }
    ~FailingRomWrites() { FailRomWritesAfter(std::nullopt); }
    FailingRomWrites(const FailingRomWrites&) = delete;
    FailingRomWrites& operator=(const FailingRomWrites&) = delete;
};
