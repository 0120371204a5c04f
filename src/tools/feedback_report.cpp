/*
 * Turns the fields of a feedback form into a plain-text report, a remote file name and a
 * percent-encoded address. The functions keep no state and read no clock: the caller passes the
 * time, so handing one QDateTime to both the text and the name gives them the same stamp.
 */
#include "tools/feedback_report.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace {
const char* const kCrLf = "\r\n";
}

std::string ReportUserName(const std::string& typed) {
    return typed == kReportUserPlaceholder ? std::string() : typed;
}

std::string ReportFileText(const ProgramVersion& version, const std::string& systemName,
                           const QDateTime& time, const std::string& name, const std::string& description) {
    std::string text = "Vorna Ko Version: " + std::to_string(version.Major) + "." +
                       std::to_string(version.Minor) + "." + std::to_string(version.Revision) + kCrLf;
    text += "OS Version: " + systemName + kCrLf;
    text += "Time Of Report: " + time.toString("MM-dd-yyyy HH:mm:ss").toStdString() + kCrLf + kCrLf;
    text += "Username: " + name + kCrLf;
    // The description's own line breaks, as CR LF like every other line.
    std::string body;
    // Dropping CR and writing CR LF for LF gives "a\nb" and "a\r\nb" the same result, with no
    // doubled CR.
    for (size_t i = 0; i < description.size(); ++i) {
        if (description[i] == '\r') continue;
        if (description[i] == '\n')
            body += kCrLf;
        else
            body += description[i];
    }
    text += body + kCrLf + kCrLf;
    return text;
}

std::string SanitisedReportUser(const std::string& name) {
    QString kept;
    // A "/" in the name becomes "_", so the name cannot add a folder: "a/b" gives "a_b".
    for (const QChar c : QString::fromStdString(name))
        kept += c.isLetterOrNumber() || c == ' ' || c == '-' || c == '_' || c == '.' ? c : QChar('_');
    return kept.toStdString();
}

std::string RemoteReportName(const std::string& name, const QDateTime& time) {
    return std::string(kReportFeedbackFolder) + SanitisedReportUser(name) + " " +
           time.toString("MM-dd-yyyy HH-mm-ss").toStdString() + ".txt";
}

std::string JoinEncoded(const std::string& base, const std::string& relative) {
    QStringList parts;
    // Splitting first keeps each "/" as a separator, since toPercentEncoding would turn it into
    // %2F; "a b/c" gives "a%20b/c".
    for (const QString& part : QString::fromStdString(relative).split('/'))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
    std::string joined = base;
    if (!joined.empty() && joined.back() != '/') joined += '/';
    return joined + parts.join('/').toStdString();
}
