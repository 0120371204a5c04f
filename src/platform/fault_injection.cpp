/*
 * Holds one process-wide pointer, read and swapped atomically; the caller keeps ownership of the
 * object.
 */
#include "platform/fault_injection.h"

namespace {
std::atomic<FaultInjection*> g_installed{nullptr};
} // namespace

FaultInjection* InstalledFaultInjection() {
    return g_installed.load();
}

FaultInjection* InstallFaultInjection(FaultInjection* faults) {
    return g_installed.exchange(faults);
}
