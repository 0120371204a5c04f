#pragma once
#include <QDateTime>
#include <string>

#include "core/program_version.h"

// The feedback report: the text file it writes, the name it is uploaded under and the addresses
// it goes to and comes back from.

inline constexpr const char* kReportUserPlaceholder = "(Enter Username)";
inline constexpr const char* kReportFeedbackFolder = "Ko/Feedback/";

// The name box's text, or empty when it holds the placeholder's words.
std::string ReportUserName(const std::string& typed);

// Report.txt: version, system, time, an empty line, the name, the description, an empty line;
// every line ended by CR LF.
std::string ReportFileText(const ProgramVersion& version, const std::string& systemName,
                           const QDateTime& time, const std::string& name, const std::string& description);

// The user's name for a file name: letters, digits, blanks, "-", "_" and "." kept, every other
// character "_".
std::string SanitisedReportUser(const std::string& name);
// "Ko/Feedback/<name> mm-dd-yyyy hh-mm-ss.txt".
std::string RemoteReportName(const std::string& name, const QDateTime& time);
// A base address joined with a relative name whose every part is percent-encoded.
std::string JoinEncoded(const std::string& base, const std::string& relative);
