#pragma once
#include <string>

// The program's own version, as the build gives it (the project's version in CMake).
struct ProgramVersion {
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
};

ProgramVersion RunningVersion();

// "Version 1.0.07": the major and minor numbers, and the revision with at least two digits.
std::string VersionLabelText(const ProgramVersion& version);
