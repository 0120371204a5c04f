#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/program_version.h"
#include "platform/net_transfer.h"

class MessagePresenter;

// The addresses of the update check, the feedback report and the "?" menu's help items, from
// Files/network.ini. None is built in: an empty address turns its feature off.
inline constexpr const char* kHelpGuideUrlKey = "Help/GuideUrl";
inline constexpr const char* kManualUpdateUrlKey = "Help/ManualUpdateUrl";
struct NetworkAddresses {
    std::string VersionUrl;
    std::string VersionFallbackUrl;
    std::string UpdaterUrl;
    std::string UpdaterFallbackUrl;
    std::string UploadUrl; // FTP folder the reports go to
    FtpAccount Upload;
    std::string FetchBackUrl;    // web folder that serves the uploaded reports
    std::string HelpGuideUrl;    // the help guide the "?" menu opens
    std::string ManualUpdateUrl; // the download page of the program's newest version
    std::string Problem;         // why a network.ini that is there was not read (names the file)
};
NetworkAddresses ReadNetworkAddresses(const std::filesystem::path& iniFile);

// The version file: major, minor, revision and, from 4 bytes on, the force flag. 3 to 10 bytes;
// any other length is no version.
struct OfferedVersion {
    ProgramVersion Version;
    bool Force = false;
};
std::optional<OfferedVersion> ParseVersionFile(const std::vector<uint8_t>& bytes);
bool IsNewerVersion(const ProgramVersion& offered, const ProgramVersion& running);
// "1.2.05": the revision as exactly two digits.
std::string UpdateVersionText(const ProgramVersion& version);
std::string UpdateMenuCaption(const ProgramVersion& offered);
std::string UpdatePromptText(const ProgramVersion& offered);

// What the check does with a version file: the menu caption to show (if any), whether to ask,
// and whether to go on to the updater.
struct UpdateDecision {
    std::optional<std::string> MenuCaption;
    bool Ask = false;
    bool Update = false;
};
// `startupNoPrompt`: byte 0 of Ko_Settings.ini is non-zero (read at start-up only).
UpdateDecision DecideOnVersionFile(const std::vector<uint8_t>& bytes, const ProgramVersion& running,
                                   bool interactive, bool startupNoPrompt);

// The hand-off file: the process id's low 16 bits, then the program's name and folder, each as
// the text tag 8, a 16-bit length and the UTF-8 bytes.
std::vector<uint8_t> HandOffFileBytes(int64_t processId, const std::string& programName,
                                      const std::string& folder);

// The first 64 hex digits of a ".sha256" file, lower case; empty when there are none.
std::string Sha256FromText(const std::string& text);
// An updater is only taken over https, or from this machine.
bool UpdaterAddressTrusted(const std::string& url);

// The most each download of the check may bring: the version file and the updater's sum are a
// few bytes of text, the updater a small program.
inline constexpr uint64_t kVersionFileMaxBytes = 1024;
inline constexpr uint64_t kUpdaterSumMaxBytes = 1024;
inline constexpr uint64_t kUpdaterMaxBytes = 64ull << 20;
// The version check runs before the first window at start-up: all its transfers together end
// within this time.
inline constexpr std::chrono::seconds kVersionCheckTime{10};
// The updater and its sum come after the user's Yes: a download at any usable speed completes,
// one slower than 1 KiB/s over 10 s is given up on.
inline constexpr TransferLimits kUpdaterLimits{1024, 10, std::chrono::milliseconds{0}};

// Fetches a URL into a file, at most maxBytes of it, within the limits.
using UpdateDownload = std::function<TransferResult(const std::string& localPath, const std::string& url,
                                                    uint64_t maxBytes, const TransferLimits& limits)>;

struct UpdateHooks {
    MessagePresenter* Messages = nullptr;
    std::function<void(const std::string&)> SetMenuCaption;
    // The downloads of the check (a window gives the transfer its progress dialog here).
    UpdateDownload Download = [](const std::string& localPath, const std::string& url, uint64_t maxBytes,
                                 const TransferLimits& limits) {
        return DownloadUrlToFile(localPath, url, maxBytes, limits);
    };
    // The version file's download, when it is to go otherwise than the rest (quietly, at
    // start-up); missing: Download.
    UpdateDownload DownloadVersionFile;
    // The program's ordinary close (its questions, then the settings save): false when the user
    // cancelled it. Missing: nothing to close yet (the start-up, before the main window).
    std::function<bool()> CloseProgram;
    // Starts the updater, detached. `program` reaches the checked file through its open descriptor
    // (DescriptorPath), held open until this returns: a file put at the updater's name is never run.
    std::function<bool(const std::string& program)> StartUpdater;
    // Adds a line to the task log (a file that could not be written, a download among them).
    std::function<void(const std::string&)> Log;
};

struct UpdateCheckContext {
    std::filesystem::path ProgramFolder;
    ProgramVersion Running;
    NetworkAddresses Addresses;
    int64_t ProcessId = 0;
    std::string ProgramName = "vorna-ko";
    // "Check Updates" is checked (at start-up: byte 0 of Ko_Settings.ini is 0).
    bool CheckUpdatesOn = false;
};

enum class UpdateOutcome {
    NothingToDo,    // not configured, switched off, or no version found
    ResultReported, // the last update's result was shown
    UpToDate,
    Declined,
    Failed,    // "Update failed." was shown
    Cancelled, // the close was cancelled: no update
    Stopped,   // the user cancelled the version file's download
    HandedOff, // the updater runs; the program has closed
};

// Looks for a newer version and hands over to the updater when the user takes it. At start-up
// (`interactive` false) it runs before the settings are loaded and reads byte 0 of
// Files/Ko_Settings.ini itself.
[[nodiscard]] UpdateOutcome CheckForUpdates(bool interactive, const UpdateCheckContext& context,
                                            UpdateHooks& hooks);

// The running program's context: its folder, version, process and Files/network.ini.
UpdateCheckContext ProgramUpdateContext(bool checkUpdatesOn);
// At start-up, before the settings are loaded: "Check Updates" is on unless byte 0 of
// Files/Ko_Settings.ini says otherwise.
bool StartupCheckUpdatesOn();

// Starts the downloaded updater, detached.
bool StartUpdaterProgram(const std::string& program);
