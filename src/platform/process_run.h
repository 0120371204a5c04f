#pragma once
#include <QObject>
#include <QProcess>
#include <functional>
#include <string>
#include <vector>

// A run of an outside program whose end matters: the caller hears the exit code and the last
// lines of its error output when it ends. Starting never blocks; a caller that must wait can.
struct ProcessOutcome {
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    std::string errorTail; // the last lines of the error output
    std::string failure;   // why the program did not start, or ended abnormally
    bool Succeeded() const { return started && !crashed && exitCode == 0; }
};

// A QObject only as the context of its connections to the process; it has no signals.
class ProcessRun : public QObject {
  public:
    static constexpr int kErrorTailLines = 8;

    explicit ProcessRun(QObject* parent = nullptr);
    ~ProcessRun() override;

    // Starts the program; `onEnd` runs on this thread once it has ended (or failed to start).
    void Start(const std::string& program, const std::vector<std::string>& arguments,
               std::function<void(const ProcessOutcome&)> onEnd);
    bool Running() const;
    // Waits up to `milliseconds` (-1: without limit); true when the program has ended. The end
    // callback has run when this returns true.
    bool Wait(int milliseconds = -1);
    const ProcessOutcome& Outcome() const { return outcome_; }
    // Ends the program now and waits for its end (the end callback runs).
    void Stop();

  private:
    void Finish();

    QProcess process_;
    QByteArray errors_;
    ProcessOutcome outcome_;
    std::function<void(const ProcessOutcome&)> onEnd_;
    bool ended_ = true;
};

// Splits a user's arguments text as a command line is split (quotes keep blanks inside one
// argument), then replaces each placeholder inside every part: {"%ROM%", path}, ...
std::vector<std::string>
ExpandArguments(const std::string& text,
                const std::vector<std::pair<std::string, std::string>>& placeholders);
