#pragma once
// Every ROM write fails, as on a full disk, once it has written `bytes` of the new file, for as
// long as the guard lives.
#include <cstddef>
#include <optional>
#include <utility>

#include "support/test_faults.h"

class FailingRomWrites {
  public:
    explicit FailingRomWrites(size_t bytes)
        : before_(std::exchange(TestFaults().failRomWritesAfter, bytes)) {}
    ~FailingRomWrites() { TestFaults().failRomWritesAfter = before_; }
    FailingRomWrites(const FailingRomWrites&) = delete;
    FailingRomWrites& operator=(const FailingRomWrites&) = delete;

  private:
    std::optional<size_t> before_;
};
