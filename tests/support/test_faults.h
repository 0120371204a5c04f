#pragma once
// The fault injection the tests of one binary share: installed at its first use and kept for
// the rest of the run. A test sets the fields it needs and clears them when it is done.
#include "platform/fault_injection.h"

inline FaultInjection& TestFaults() {
    static FaultInjection faults;
    [[maybe_unused]] static const bool installed = (InstallFaultInjection(&faults), true);
    return faults;
}
