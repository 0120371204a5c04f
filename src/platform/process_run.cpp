/*
 * Runs a program on a QProcess and gathers its error output until it ends. The finished signal, a
 * failed start and Stop all lead to Finish, which fills the outcome and calls the callback; ended_
 * lets only the first of them through for each Start. The signals come from the event loop, or
 * from inside the blocking calls of Wait and Stop.
 */
#include "platform/process_run.h"

#include <QStringList>

namespace {

constexpr int kStopWaitMs = 5000;

std::string LastLines(const QByteArray& bytes, int count) {
    QList<QByteArray> lines = bytes.trimmed().split('\n');
    while (lines.size() > count)
        lines.removeFirst();
    QByteArray tail;
    for (const QByteArray& line : lines) {
        if (!tail.isEmpty()) tail += '\n';
        tail += line.trimmed();
    }
    return tail.toStdString();
}

} // namespace

ProcessRun::ProcessRun(QObject* parent) : QObject(parent) {
    connect(&process_, &QProcess::readyReadStandardError, this,
            [this] { errors_ += process_.readAllStandardError(); });
    connect(&process_, &QProcess::finished, this, [this] { Finish(); });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A failed start emits no finished signal, so it ends the run here; a crash does emit one
        // and is left to that.
        if (error == QProcess::FailedToStart) Finish();
    });
}

ProcessRun::~ProcessRun() {
    // A program still running when its owner goes is left to end by itself.
    if (process_.state() != QProcess::NotRunning) {
        // Comes before the wait, during which finished could otherwise call Finish and the owner's
        // callback in the middle of destruction.
        process_.disconnect(this);
        process_.closeReadChannel(QProcess::StandardError);
        process_.waitForFinished(2000);
    }
}

void ProcessRun::Start(const std::string& program, const std::vector<std::string>& arguments,
                       std::function<void(const ProcessOutcome&)> onEnd) {
    outcome_ = {};
    errors_.clear();
    onEnd_ = std::move(onEnd);
    // Set before start(), which may report a failure at once: Finish would ignore it while ended_
    // is still true.
    ended_ = false;
    QStringList args;
    for (const std::string& argument : arguments)
        args << QString::fromStdString(argument);
    process_.setProgram(QString::fromStdString(program));
    process_.setArguments(args);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start();
}

bool ProcessRun::Running() const {
    return !ended_;
}

bool ProcessRun::Wait(int milliseconds) {
    if (ended_) return true;
    if (process_.state() == QProcess::Starting) process_.waitForStarted(milliseconds);
    if (!ended_ && process_.state() == QProcess::Running) process_.waitForFinished(milliseconds);
    return ended_;
}

void ProcessRun::Stop() {
    if (ended_) return;
    process_.kill();
    process_.waitForFinished(kStopWaitMs);
    Finish();
}

void ProcessRun::Finish() {
    if (ended_) return;
    ended_ = true;
    errors_ += process_.readAllStandardError();
    outcome_.errorTail = LastLines(errors_, kErrorTailLines);
    if (process_.error() == QProcess::FailedToStart) {
        outcome_.started = false;
        outcome_.failure = process_.errorString().toStdString();
    } else {
        outcome_.started = true;
        outcome_.crashed = process_.exitStatus() == QProcess::CrashExit;
        outcome_.exitCode = process_.exitCode();
        if (outcome_.crashed) outcome_.failure = "the program ended abnormally";
    }
    if (onEnd_) {
        // Moved out first so that the callback may call Start again, which assigns onEnd_. The
        // outcome it gets is the member itself, which that Start clears.
        auto onEnd = std::move(onEnd_);
        onEnd_ = nullptr;
        onEnd(outcome_);
    }
}

std::vector<std::string>
ExpandArguments(const std::string& text,
                const std::vector<std::pair<std::string, std::string>>& placeholders) {
    std::vector<std::string> arguments;
    // Splitting comes before replacing, so a value with blanks stays one argument: "-f %ROM%" with
    // the value "/a b" gives "-f" and "/a b".
    for (const QString& part : QProcess::splitCommand(QString::fromStdString(text))) {
        QString expanded = part;
        for (const auto& [name, value] : placeholders)
            expanded.replace(QString::fromStdString(name), QString::fromStdString(value));
        arguments.push_back(expanded.toStdString());
    }
    return arguments;
}
