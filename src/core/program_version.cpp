/*
 * Supplies the version numbers the build defines and formats them as a label; compilation stops
 * here when the major number is undefined.
 */
#include "core/program_version.h"

#include <cstdio>

#ifndef VORNA_VERSION_MAJOR
#error "the build passes the project's version"
#endif

ProgramVersion RunningVersion() {
    return {VORNA_VERSION_MAJOR, VORNA_VERSION_MINOR, VORNA_VERSION_PATCH};
}

std::string VersionLabelText(const ProgramVersion& version) {
    char text[64];
    std::snprintf(text, sizeof text, "Version %d.%d.%02d", version.Major, version.Minor, version.Revision);
    return text;
}
