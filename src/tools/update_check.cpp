#include "tools/update_check.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QUrl>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string_view>
#include <system_error>

#include "core/app_paths.h"
#include "core/byte_order.h"
#include "core/message_presenter.h"
#include "core/task_log.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"
#include "platform/process_launcher.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kShortestVersionFile = 3;
constexpr size_t kLongestVersionFile = 10;
constexpr size_t kForceByte = 3;
constexpr uint16_t kTextTag = 8;
constexpr uint8_t kNoPromptAtStart = 0xFF;
constexpr size_t kShaDigits = 64;

const char* const kUpdatedText = "Vorna Ko was updated successfully";
const char* const kNotUpdatedText = "Vorna Ko did not update correctly\nTry updating again?";
const char* const kNoConnectionText = "Couldn't connect to server.";
const char* const kUpdateRefusedText = "Update failed.";
const char* const kHandOffNotWrittenText =
    "The updater's hand-off file could not be written (see the task log).";
const char* const kUpdateTitle = "Update Available";
const char* const kProgramTitle = "Vorna Ko";

// The values of an ini text by "Section/Key": a line "[Section]" starts a section, "Key = value"
// sets a key (a value in double quotes loses them), lines starting with ';' or '#' are notes.
std::map<std::string, std::string> ParseIniText(std::string_view text) {
    const auto trim = [](std::string_view part) {
        const size_t first = part.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos) return std::string_view();
        return part.substr(first, part.find_last_not_of(" \t\r\n") - first + 1);
    };
    std::map<std::string, std::string> values;
    std::string section;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = std::string(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view value = trim(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        const std::string key = std::string(trim(line.substr(0, equals)));
        values[section.empty() ? key : section + "/" + key] = std::string(value);
    }
    return values;
}

std::string Text(const std::map<std::string, std::string>& ini, const char* key) {
    const auto found = ini.find(key);
    return found == ini.end() ? std::string() : found->second;
}

// The bytes of one of the program's own files (through the door: never a link, a pipe or a
// folder); none when it cannot be read.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
    return ReadThroughDoor(file, FileOwner::Program).Bytes.value_or(std::vector<uint8_t>{});
}

// Removes one of the program's own files by its folder's descriptor (RemoveOwnFile): anything but
// a regular file of the program's there is left, and said in the task log.
void Remove(const UpdateHooks& hooks, const fs::path& file) {
    const WriteStatus removed = RemoveOwnFile(file);
    if (!removed.ok && hooks.Log) hooks.Log(removed.message);
}

// The longest hand-off file: the result and the two tagged texts HandOffFileBytes writes.
constexpr uint64_t kHandOffMaxBytes = 2 + 2 * (4 + 0xFFFF);

// A hand-off file as the check finds it: none, one the updater cannot have left (a link, a file
// that cannot be read, an empty or too large one: said in the task log and left as it is), or its
// result, the first 16-bit value (0 for success).
struct HandOff {
    enum class Found { None, NotTheUpdaters, Read } Is = Found::None;
    int16_t Result = -1;
};

HandOff ReadHandOff(const UpdateHooks& hooks, const fs::path& file) {
    const DoorRead read = ReadThroughDoor(file, FileOwner::Program, kHandOffMaxBytes);
    if (read.Missing) return {};
    std::string why = read.Message;
    if (read.Ok() && read.Bytes->size() < 2)
        why = file.string() + (read.Bytes->empty() ? " is empty" : " is too short to hold a result");
    if (!why.empty()) {
        if (hooks.Log) hooks.Log("Not an update result, left as it is: " + why);
        return {HandOff::Found::NotTheUpdaters};
    }
    return {HandOff::Found::Read, static_cast<int16_t>((*read.Bytes)[0] | ((*read.Bytes)[1] << 8))};
}

bool Say(UpdateHooks& hooks, const std::string& text, bool yesNo = false,
         const std::string& title = kProgramTitle) {
    if (!hooks.Messages) return false;
    MessageBoxRequest request;
    request.title = title;
    request.text = text;
    request.yesNo = yesNo;
    request.icon = yesNo ? MessageIcon::Question : MessageIcon::Information;
    return hooks.Messages->Show(request);
}

// Where a download came from (empty: from none of its addresses) and, when none, how the last
// attempt ended.
struct Fetched {
    std::string From;
    TransferResult Last;
};

// Downloads from the first address that answers. With a deadline every transfer gets only the
// time left, and none starts once it has passed. A cancel, or a file that cannot be written,
// ends the attempts.
Fetched DownloadFirst(const UpdateDownload& download, const fs::path& local,
                      const std::vector<std::string>& urls, uint64_t maxBytes, TransferLimits limits,
                      std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt) {
    Fetched fetched;
    fetched.Last = {TransferEnd::Unreachable, {}};
    for (const std::string& url : urls) {
        if (url.empty()) continue;
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            limits.Total = left;
        }
        fetched.Last = download(local.string(), url, maxBytes, limits);
        if (fetched.Last.Ok()) {
            fetched.From = url;
            break;
        }
        if (fetched.Last.End == TransferEnd::Cancelled || fetched.Last.End == TransferEnd::NotWritten) break;
    }
    return fetched;
}

// Says why a download of the update failed, in the transfer's own words whatever the end (a
// server that cannot be reached, an error or a redirect answered, a cancel, an address not
// allowed, a file that cannot be written), in the message and in the task log.
void SayDownloadFailed(UpdateHooks& hooks, const fs::path& local, const TransferResult& result) {
    const std::string why = result.Message.empty() ? std::string(kNoConnectionText) : result.Message;
    if (hooks.Log)
        hooks.Log(result.End == TransferEnd::NotWritten
                      ? NotWrittenLogLine(local.string(), why)
                      : "Not downloaded: " + local.string() + " (" + why + ")");
    Say(hooks, std::string(kUpdateRefusedText) + " " + why);
}

// A descriptor closed when it goes.
struct HeldFile {
    int fd;
    explicit HeldFile(int descriptor) : fd(descriptor) {}
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() {
        if (fd >= 0) ::close(fd);
    }
};

std::string DescriptorSha256(int fd) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char chunk[64 * 1024];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) break;
        hash.addData(QByteArrayView(chunk, n));
        at += n;
    }
    return hash.result().toHex().toStdString();
}

bool EmptyDescriptor(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) != 0 || info.st_size == 0;
}

// Why the downloaded updater may not run, in words for the user; empty when it may: it came
// over a trusted line, is not empty, and matches the sum published beside it (`sum`: the
// fetch of that sum into `sha`).
std::string UpdaterRefusal(const std::string& from, const HeldFile& updater, const std::string& unopened,
                           const fs::path& sha, const TransferResult& sum) {
    if (!UpdaterAddressTrusted(from))
        return "The updater came from " + from +
               ", which is not a trusted address (https, or http on this machine).";
    if (updater.fd < 0) return "The updater from " + from + " cannot be opened: " + unopened;
    if (EmptyDescriptor(updater.fd)) return "The updater from " + from + " is empty.";
    const std::string sumUrl = from + ".sha256";
    if (!sum.Ok())
        return "Its sum file " + sumUrl + " could not be fetched: " +
               (sum.Message.empty() ? std::string(kNoConnectionText) : sum.Message);
    const std::vector<uint8_t> text = ReadBytes(sha);
    const std::string wanted = Sha256FromText(std::string(text.begin(), text.end()));
    if (wanted.empty()) return "Its sum file " + sumUrl + " holds no SHA-256 sum.";
    if (wanted != DescriptorSha256(updater.fd))
        return "The updater from " + from + " does not match the SHA-256 sum published in " + sumUrl + ".";
    return {};
}

// A refused updater: the reason in the message and, with the file, in the task log.
void SayUpdateRefused(UpdateHooks& hooks, const fs::path& updater, const std::string& why) {
    if (hooks.Log) hooks.Log("Update refused: " + updater.string() + " (" + why + ")");
    Say(hooks, std::string(kUpdateRefusedText) + " " + why);
}

// Writes the whole file (ReplaceOrCreateFile); a failure is said in the task log.
bool WriteBytes(const UpdateHooks& hooks, const fs::path& file, const std::vector<uint8_t>& bytes,
                FileOwner owner = FileOwner::User) {
    const WriteStatus written = ReplaceOrCreateFile(file.string(), bytes, owner);
    if (!written.ok && hooks.Log) hooks.Log(NotWrittenLogLine(file.string(), written.message));
    return written.ok;
}

// Writes $FF into byte 0 of the settings file, keeping its length; nothing when it is missing.
void SwitchOffStartPrompt(const UpdateHooks& hooks, const fs::path& settings) {
    std::vector<uint8_t> bytes = ReadBytes(settings);
    if (bytes.empty()) return;
    bytes[0] = kNoPromptAtStart;
    WriteBytes(hooks, settings, bytes, FileOwner::Program);
}

bool StartupPromptSwitchedOff(const fs::path& settings) {
    const std::vector<uint8_t> bytes = ReadBytes(settings);
    return !bytes.empty() && bytes[0] != 0;
}

[[nodiscard]] UpdateOutcome FetchAndHandOver(const UpdateCheckContext& context, UpdateHooks& hooks,
                                             const fs::path& temp) {
    const NetworkAddresses& a = context.Addresses;
    const fs::path updater = temp / "UpdateKo";
    const fs::path sha = temp / "UpdateKo.sha256";
    const Fetched fetched = DownloadFirst(hooks.Download, updater, {a.UpdaterUrl, a.UpdaterFallbackUrl},
                                          kUpdaterMaxBytes, kUpdaterLimits);
    if (fetched.From.empty()) {
        SayDownloadFailed(hooks, updater, fetched.Last);
        return UpdateOutcome::Failed;
    }
    const std::string& from = fetched.From;
    // A program is only run when it came over a trusted line and matches its published sum.
    TransferResult sum{TransferEnd::Unreachable, {}};
    // The updater is summed and started as one file: the descriptor opened here is the one read
    // for the sum and the one started, whatever is put at its name meanwhile.
    std::string unopened;
    const HeldFile checked(OpenThroughDoor(updater, FileOwner::Program, &unopened));
    if (UpdaterAddressTrusted(from) && checked.fd >= 0 && !EmptyDescriptor(checked.fd)) {
        sum = hooks.Download(sha.string(), from + ".sha256", kUpdaterSumMaxBytes, kUpdaterLimits);
        if (sum.End == TransferEnd::Cancelled || sum.End == TransferEnd::NotWritten) {
            Remove(hooks, updater);
            SayDownloadFailed(hooks, sha, sum);
            return UpdateOutcome::Failed;
        }
    }
    const std::string refused = UpdaterRefusal(from, checked, unopened, sha, sum);
    Remove(hooks, sha);
    if (!refused.empty()) {
        Remove(hooks, updater);
        SayUpdateRefused(hooks, updater, refused);
        return UpdateOutcome::Failed;
    }
    struct stat info {};
    if (::fstat(checked.fd, &info) == 0) (void)::fchmod(checked.fd, (info.st_mode & 07777) | 0111);
    if (!WriteBytes(hooks, temp / "UpdateKo.bin",
                    HandOffFileBytes(context.ProcessId, context.ProgramName, context.ProgramFolder.string()),
                    FileOwner::Program)) {
        Remove(hooks, updater);
        // The task log has the file and the system's reason (WriteBytes).
        Say(hooks, std::string(kUpdateRefusedText) + " " + kHandOffNotWrittenText);
        return UpdateOutcome::Failed;
    }
    // The program closes as the user closes it, questions and settings save included; the
    // updater starts only after that.
    if (hooks.CloseProgram && !hooks.CloseProgram()) {
        Remove(hooks, temp / "UpdateKo.bin");
        return UpdateOutcome::Cancelled;
    }
    // The started program reaches itself through the descriptor, which it inherits.
    ::fcntl(checked.fd, F_SETFD, 0);
    if (!hooks.StartUpdater || !hooks.StartUpdater(DescriptorPath(checked.fd))) return UpdateOutcome::Failed;
    return UpdateOutcome::HandedOff;
}

} // namespace

NetworkAddresses ReadNetworkAddresses(const fs::path& iniFile) {
    NetworkAddresses a;
    // A file that cannot be read (a pipe, a folder, a link) sets no address.
    const std::optional<std::string> text = ReadTextThroughDoor(iniFile, FileOwner::Program, &a.Problem);
    if (!text) return a;
    const std::map<std::string, std::string> ini = ParseIniText(*text);
    a.VersionUrl = Text(ini, "Update/VersionUrl");
    a.VersionFallbackUrl = Text(ini, "Update/VersionFallbackUrl");
    a.UpdaterUrl = Text(ini, "Update/UpdaterUrl");
    a.UpdaterFallbackUrl = Text(ini, "Update/UpdaterFallbackUrl");
    a.UploadUrl = Text(ini, "Feedback/UploadUrl");
    a.Upload.User = Text(ini, "Feedback/User");
    a.Upload.Password = Text(ini, "Feedback/Password");
    a.FetchBackUrl = Text(ini, "Feedback/FetchBackUrl");
    a.HelpGuideUrl = Text(ini, kHelpGuideUrlKey);
    a.ManualUpdateUrl = Text(ini, kManualUpdateUrlKey);
    return a;
}

std::optional<OfferedVersion> ParseVersionFile(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kShortestVersionFile || bytes.size() > kLongestVersionFile) return std::nullopt;
    OfferedVersion offered;
    offered.Version = {bytes[0], bytes[1], bytes[2]};
    offered.Force = bytes.size() > kForceByte && bytes[kForceByte] != 0;
    return offered;
}

bool IsNewerVersion(const ProgramVersion& offered, const ProgramVersion& running) {
    if (offered.Major != running.Major) return offered.Major > running.Major;
    if (offered.Minor != running.Minor) return offered.Minor > running.Minor;
    return offered.Revision > running.Revision;
}

std::string UpdateVersionText(const ProgramVersion& version) {
    const std::string revision = "00" + std::to_string(version.Revision);
    return std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." +
           revision.substr(revision.size() - 2);
}

std::string UpdateMenuCaption(const ProgramVersion& offered) {
    return "Check Updates (Update " + UpdateVersionText(offered) + " Available)";
}

std::string UpdatePromptText(const ProgramVersion& offered) {
    return "There is a new update available for Vorna Ko\n\nUpdate to version " + UpdateVersionText(offered) +
           " now?";
}

UpdateDecision DecideOnVersionFile(const std::vector<uint8_t>& bytes, const ProgramVersion& running,
                                   bool interactive, bool startupNoPrompt) {
    UpdateDecision decision;
    const std::optional<OfferedVersion> offered = ParseVersionFile(bytes);
    if (!offered) return decision;
    const bool newer = IsNewerVersion(offered->Version, running);
    if (newer) decision.MenuCaption = UpdateMenuCaption(offered->Version);
    if (!interactive && startupNoPrompt) return decision;
    // A forced update still asks: nothing is installed without the user's consent.
    if (newer || offered->Force) {
        decision.Ask = true;
        decision.Update = true;
    }
    return decision;
}

std::vector<uint8_t> HandOffFileBytes(int64_t processId, const std::string& programName,
                                      const std::string& folder) {
    std::vector<uint8_t> bytes;
    AppendWord(bytes, static_cast<uint16_t>(processId & 0xFFFF));
    for (const std::string* text : {&programName, &folder}) {
        AppendWord(bytes, kTextTag);
        const size_t length = std::min<size_t>(text->size(), 0xFFFF);
        AppendWord(bytes, static_cast<uint16_t>(length));
        bytes.insert(bytes.end(), text->begin(), text->begin() + static_cast<std::ptrdiff_t>(length));
    }
    return bytes;
}

std::string Sha256FromText(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (digits.size() == kShaDigits) return digits;
        } else if (!digits.empty()) {
            break;
        }
    }
    return {};
}

bool UpdaterAddressTrusted(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url));
    if (parsed.scheme() == "https") return true;
    const QString host = parsed.host();
    return parsed.scheme() == "http" && (host == "127.0.0.1" || host == "localhost" || host == "::1");
}

UpdateOutcome CheckForUpdates(bool interactive, const UpdateCheckContext& context, UpdateHooks& hooks) {
    if (!context.Addresses.Problem.empty() && hooks.Log) hooks.Log("Not read: " + context.Addresses.Problem);
    const fs::path temp = context.ProgramFolder / "Files" / "Temp";
    const fs::path settings = context.ProgramFolder / "Files" / "Ko_Settings.ini";

    // An older updater kept its pair in the program folder.
    const fs::path olderResult = context.ProgramFolder / "UpdateKo.bin";
    const HandOff older = ReadHandOff(hooks, olderResult);
    if (older.Is == HandOff::Found::Read) {
        if (older.Result == 0) Say(hooks, kUpdatedText);
        Remove(hooks, olderResult);
    }
    Remove(hooks, context.ProgramFolder / "UpdateKo");

    // Files/Temp is made where it is missing; a link or a file there is said and left alone, with
    // everything it holds or reaches, and nothing is fetched.
    if (const WriteStatus folder = CheckProgramFolders(temp / "UpdateKo"); !folder.ok) {
        if (hooks.Log) hooks.Log("Left alone: " + folder.message);
        if (interactive) Say(hooks, std::string(kUpdateRefusedText) + " " + folder.message);
        return UpdateOutcome::NothingToDo;
    }
    Remove(hooks, temp / "UpdateKo");

    const fs::path handOff = temp / "UpdateKo.bin";
    // One the updater cannot have left is said and passed over: the check goes on as without one.
    const HandOff last = ReadHandOff(hooks, handOff);
    if (last.Is == HandOff::Found::Read) {
        Remove(hooks, handOff);
        if (last.Result == 0) {
            Say(hooks, kUpdatedText);
            return UpdateOutcome::ResultReported;
        }
        if (!Say(hooks, kNotUpdatedText, true)) return UpdateOutcome::Declined;
        if (context.Addresses.UpdaterUrl.empty() && context.Addresses.UpdaterFallbackUrl.empty())
            return UpdateOutcome::NothingToDo;
        return FetchAndHandOver(context, hooks, temp);
    }

    // Nothing is contacted unless an address is set and the user keeps the check on.
    const NetworkAddresses& a = context.Addresses;
    if (!context.CheckUpdatesOn || (a.VersionUrl.empty() && a.VersionFallbackUrl.empty()))
        return UpdateOutcome::NothingToDo;
    const fs::path versionFile = temp / "UpdateKo.vko";
    const auto deadline = std::chrono::steady_clock::now() + kVersionCheckTime;
    const Fetched version =
        DownloadFirst(hooks.DownloadVersionFile ? hooks.DownloadVersionFile : hooks.Download, versionFile,
                      {a.VersionUrl, a.VersionFallbackUrl}, kVersionFileMaxBytes, {}, deadline);
    if (version.From.empty()) {
        // No version found is no news; only what the user did or must know is said.
        if (version.Last.End == TransferEnd::NotWritten && hooks.Log)
            hooks.Log(NotWrittenLogLine(versionFile.string(), version.Last.Message));
        if (version.Last.End != TransferEnd::Cancelled) return UpdateOutcome::NothingToDo;
        Say(hooks, kTransferCancelledText);
        return UpdateOutcome::Stopped;
    }
    const std::vector<uint8_t> bytes = ReadBytes(versionFile);
    Remove(hooks, versionFile);
    const bool noPrompt = !interactive && StartupPromptSwitchedOff(settings);
    const UpdateDecision decision = DecideOnVersionFile(bytes, context.Running, interactive, noPrompt);
    if (decision.MenuCaption && hooks.SetMenuCaption) hooks.SetMenuCaption(*decision.MenuCaption);
    if (!ParseVersionFile(bytes)) return UpdateOutcome::NothingToDo;
    if (!decision.Update) return UpdateOutcome::UpToDate;
    const std::optional<OfferedVersion> offered = ParseVersionFile(bytes);
    if (decision.Ask && !Say(hooks, UpdatePromptText(offered->Version), true, kUpdateTitle)) {
        if (!interactive) SwitchOffStartPrompt(hooks, settings);
        return UpdateOutcome::Declined;
    }
    return FetchAndHandOver(context, hooks, temp);
}

UpdateCheckContext ProgramUpdateContext(bool checkUpdatesOn) {
    UpdateCheckContext context;
    context.ProgramFolder = AppFolder();
    context.Running = RunningVersion();
    context.Addresses = ReadNetworkAddresses(FilesPath("network.ini"));
    context.ProcessId = QCoreApplication::applicationPid();
    context.CheckUpdatesOn = checkUpdatesOn;
    return context;
}

bool StartupCheckUpdatesOn() {
    return !StartupPromptSwitchedOff(FilesPath("Ko_Settings.ini"));
}

bool StartUpdaterProgram(const std::string& program) {
    return StartDetached(program, {});
}
