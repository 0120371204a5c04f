#include "platform/net_transfer.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/file_door.h"
#include "platform/file_replace.h"
#include "platform/replacement_file.h"

namespace {

constexpr long kConnectTimeoutSeconds = 5;
// How often the waiting thread calls its watch, and how long the transfer's thread sleeps at most
// between looks at a cancel.
constexpr std::chrono::milliseconds kWatchInterval{20};
constexpr int kPollMilliseconds = 100;

// The schemes each transfer may use, for its address and any redirect (which is refused
// anyway): never file, or any other that reaches past the checked writer.
constexpr const char* kDownloadSchemes = "http,https";
constexpr const char* kDownloadSchemesText = "http and https";
constexpr const char* kUploadSchemes = "ftp,http,https";
constexpr const char* kUploadSchemesText = "ftp, http and https";

// The network library's functions that the transfers call. The library is opened at the first
// transfer, not linked: the program starts without loading it and the many libraries it brings.
struct CurlFunctions {
    decltype(&curl_global_init) GlobalInit = nullptr;
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_setopt) EasySetopt = nullptr;
    decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&curl_easy_strerror) EasyStrerror = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_slist_append) SlistAppend = nullptr;
    decltype(&curl_slist_free_all) SlistFreeAll = nullptr;
    decltype(&curl_multi_init) MultiInit = nullptr;
    decltype(&curl_multi_add_handle) MultiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) MultiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) MultiPerform = nullptr;
    decltype(&curl_multi_poll) MultiPoll = nullptr;
    decltype(&curl_multi_wakeup) MultiWakeup = nullptr;
    decltype(&curl_multi_info_read) MultiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) MultiCleanup = nullptr;
};

// Finds `name` in `library` into `function`; names the first function missing in `missing`.
template <typename Function>
void Find(void* library, const char* name, Function& function, std::string& missing) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function && missing.empty()) missing = name;
}

// The name of the first of the library's functions that `library` lacks; empty when it has all.
std::string FindAll(void* library, CurlFunctions& f) {
    std::string missing;
    Find(library, "curl_global_init", f.GlobalInit, missing);
    Find(library, "curl_easy_init", f.EasyInit, missing);
    Find(library, "curl_easy_setopt", f.EasySetopt, missing);
    Find(library, "curl_easy_getinfo", f.EasyGetinfo, missing);
    Find(library, "curl_easy_strerror", f.EasyStrerror, missing);
    Find(library, "curl_easy_cleanup", f.EasyCleanup, missing);
    Find(library, "curl_slist_append", f.SlistAppend, missing);
    Find(library, "curl_slist_free_all", f.SlistFreeAll, missing);
    Find(library, "curl_multi_init", f.MultiInit, missing);
    Find(library, "curl_multi_add_handle", f.MultiAddHandle, missing);
    Find(library, "curl_multi_remove_handle", f.MultiRemoveHandle, missing);
    Find(library, "curl_multi_perform", f.MultiPerform, missing);
    Find(library, "curl_multi_poll", f.MultiPoll, missing);
    Find(library, "curl_multi_wakeup", f.MultiWakeup, missing);
    Find(library, "curl_multi_info_read", f.MultiInfoRead, missing);
    Find(library, "curl_multi_cleanup", f.MultiCleanup, missing);
    return missing;
}

// Opens the first of `sonames` that loads and has every function the transfers call, its handle
// in `library` (nullptr when none does). On failure, what every transfer then comes to, with the
// reason the first name failed.
TransferResult OpenCurl(std::span<const char* const> sonames, CurlFunctions& functions, void*& library) {
    library = nullptr;
    std::string reason;
    for (const char* soname : sonames) {
        std::string failure;
        if (void* opened = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
            CurlFunctions found;
            const std::string missing = FindAll(opened, found);
            if (missing.empty()) {
                functions = found;
                library = opened;
                return {};
            }
            ::dlclose(opened);
            failure = std::string(soname) + " lacks " + missing + ".";
        } else {
            const char* error = ::dlerror();
            failure = error ? std::string(error) : std::string(soname) + " was not found.";
        }
        if (reason.empty()) reason = failure;
    }
    if (reason.empty()) reason = "no library was named.";
    return {TransferEnd::Unreachable, "The network library could not be loaded: " + reason};
}

struct LoadedCurl {
    CurlFunctions Functions;
    TransferResult Failure; // Ok when the functions are there
};

// The library, opened and started (curl_global_init) once, at the first transfer of the process.
const LoadedCurl& Loaded() {
    static LoadedCurl loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        // The library stays loaded for the rest of the process.
        void* library = nullptr;
        loaded.Failure = OpenCurl(kTransferLibraryNames, loaded.Functions, library);
        if (loaded.Failure.Ok()) loaded.Functions.GlobalInit(CURL_GLOBAL_DEFAULT);
    });
    return loaded;
}

// The library's functions; only after Loaded() has found them.
const CurlFunctions& Curl() {
    return Loaded().Functions;
}

// Where a download goes, and how much it may bring.
struct DownloadSink {
    ReplacementFile* File = nullptr;
    uint64_t Written = 0;
    uint64_t Limit = 0;
    bool TooLarge = false;
    std::string Failure; // why the file could not be written
};

size_t WriteToFile(char* data, size_t size, size_t count, void* sink) {
    auto& to = *static_cast<DownloadSink*>(sink);
    const uint64_t bytes = uint64_t{size} * count;
    if (to.Written + bytes > to.Limit) {
        to.TooLarge = true;
        return 0; // ends the transfer
    }
    if (const WriteStatus written = to.File->Write(data, bytes); !written.ok) {
        to.Failure = written.message;
        return 0;
    }
    to.Written += bytes;
    return bytes;
}

size_t ReadFromFile(char* data, size_t size, size_t count, void* file) {
    return std::fread(data, size, count, static_cast<std::FILE*>(file));
}

// What the two threads of a transfer share.
struct Run {
    std::atomic<bool> Cancel{false};
    std::atomic<uint64_t> Done{0};
    std::atomic<uint64_t> Total{0};
    bool Upload = false;
    // The transfer's multi handle while it runs, for a cancel to wake it.
    std::mutex Guard;
    CURLM* Multi = nullptr;
    // The sockets the library has open for the transfer, so that they can be shut down: a
    // connection ended that way takes no leave of the server, and nothing waits on its answer.
    std::vector<curl_socket_t> Sockets;
};

curl_socket_t OpenSocket(void* data, curlsocktype, curl_sockaddr* address) {
    auto& run = *static_cast<Run*>(data);
    const std::lock_guard lock(run.Guard);
    const curl_socket_t socket =
        ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD) run.Sockets.push_back(socket);
    return socket;
}

// Closed under the guard, so that a shut-down never reaches a number the system has given again.
int CloseSocket(void* data, curl_socket_t socket) {
    auto& run = *static_cast<Run*>(data);
    const std::lock_guard lock(run.Guard);
    std::erase(run.Sockets, socket);
    return ::close(socket);
}

// Ends every connection of the transfer at once: whatever waits on the server (an answer, the
// farewell of the clean-up) sees the connection closed. The library still closes the sockets.
void ShutDownSockets(Run& run) {
    const std::lock_guard lock(run.Guard);
    for (const curl_socket_t socket : run.Sockets)
        ::shutdown(socket, SHUT_RDWR);
}

int OnProgress(void* data, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
    auto& run = *static_cast<Run*>(data);
    const curl_off_t total = run.Upload ? upTotal : downTotal;
    const curl_off_t now = run.Upload ? upNow : downNow;
    run.Done = static_cast<uint64_t>(std::max<curl_off_t>(now, 0));
    if (total > 0) run.Total = static_cast<uint64_t>(total);
    return run.Cancel ? 1 : 0;
}

// Drives the transfer until it ends, looking at a cancel at least every kPollMilliseconds (and
// at once when woken).
CURLcode Drive(CURLM* multi, Run& run) {
    int running = 1;
    while (true) {
        if (Curl().MultiPerform(multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
        if (running == 0) break;
        if (run.Cancel) return CURLE_ABORTED_BY_CALLBACK;
        if (Curl().MultiPoll(multi, nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK)
            return CURLE_FAILED_INIT;
    }
    int left = 0;
    while (CURLMsg* message = Curl().MultiInfoRead(multi, &left))
        if (message->msg == CURLMSG_DONE) return message->data.result;
    return CURLE_FAILED_INIT;
}

// Performs the transfer of `handle` (on the transfer's thread).
CURLcode Perform(CURL* handle, Run& run) {
    Curl().EasySetopt(handle, CURLOPT_NOPROGRESS, 0L);
    Curl().EasySetopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl().EasySetopt(handle, CURLOPT_XFERINFODATA, &run);
    Curl().EasySetopt(handle, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
    Curl().EasySetopt(handle, CURLOPT_OPENSOCKETDATA, &run);
    Curl().EasySetopt(handle, CURLOPT_CLOSESOCKETFUNCTION, CloseSocket);
    Curl().EasySetopt(handle, CURLOPT_CLOSESOCKETDATA, &run);
    CURLM* multi = Curl().MultiInit();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    if (Curl().MultiAddHandle(multi, handle) != CURLM_OK) {
        Curl().MultiCleanup(multi);
        return CURLE_FAILED_INIT;
    }
    {
        const std::lock_guard lock(run.Guard);
        run.Multi = multi;
    }
    const CURLcode code = Drive(multi, run);
    {
        const std::lock_guard lock(run.Guard);
        run.Multi = nullptr;
    }
    // The transfer is over whichever way it ended: its connections are not kept, and a server that
    // no longer answers (an FTP server's reply to QUIT) holds nothing up.
    ShutDownSockets(run);
    Curl().MultiRemoveHandle(multi, handle);
    Curl().MultiCleanup(multi);
    return code;
}

// Runs `transfer` (all of it: its file, its connection, the file's flush and rename) on a thread
// of its own while this thread calls `watch` every kWatchInterval until it has ended. A watch
// that returns false cancels it.
void RunWatched(const std::function<void()>& transfer, Run& run, const TransferWatch& watch) {
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;
    std::thread worker([&] {
        transfer();
        const std::lock_guard lock(mutex);
        over = true;
        ended.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        while (!ended.wait_for(lock, kWatchInterval, [&] { return over; })) {
            if (!watch) continue;
            lock.unlock();
            const bool goOn = watch({run.Done, run.Total, run.Upload});
            if (!goOn && !run.Cancel.exchange(true)) {
                // A wait inside the library (for an FTP server's reply) ends with its connection.
                ShutDownSockets(run);
                const std::lock_guard running(run.Guard);
                if (run.Multi) Curl().MultiWakeup(run.Multi);
            }
            lock.lock();
        }
    }
    worker.join();
}

struct Easy {
    CURL* Handle = Curl().EasyInit();
    curl_slist* Headers = nullptr;
    char Error[CURL_ERROR_SIZE] = {};
    Easy() {
        if (Handle) Curl().EasySetopt(Handle, CURLOPT_ERRORBUFFER, Error);
    }
    ~Easy() {
        if (Headers) Curl().SlistFreeAll(Headers);
        if (Handle) Curl().EasyCleanup(Handle);
    }
    std::string Message(CURLcode code) const {
        return Error[0] ? std::string(Error) : std::string(Curl().EasyStrerror(code));
    }
    // The timeouts of every transfer: connecting, a slow server, the whole transfer.
    void SetTimeouts(const TransferLimits& limits) {
        Curl().EasySetopt(Handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        Curl().EasySetopt(Handle, CURLOPT_LOW_SPEED_LIMIT, limits.SlowBytesPerSecond);
        Curl().EasySetopt(Handle, CURLOPT_LOW_SPEED_TIME, limits.SlowSeconds);
        Curl().EasySetopt(Handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.Total.count()));
        Curl().EasySetopt(Handle, CURLOPT_NOSIGNAL, 1L);
    }
    // Only `schemes` are spoken, and a redirect is not followed (an error, see HttpStatusProblem).
    void AllowOnly(const char* schemes) {
        Curl().EasySetopt(Handle, CURLOPT_PROTOCOLS_STR, schemes);
        Curl().EasySetopt(Handle, CURLOPT_REDIR_PROTOCOLS_STR, schemes);
        Curl().EasySetopt(Handle, CURLOPT_FOLLOWLOCATION, 0L);
        Curl().EasySetopt(Handle, CURLOPT_FAILONERROR, 1L);
    }
};

// A web answer other than 2xx fails the transfer; a redirect is named with where it led, since
// it is not followed.
std::string HttpStatusProblem(CURL* handle) {
    char* scheme = nullptr;
    if (Curl().EasyGetinfo(handle, CURLINFO_SCHEME, &scheme) != CURLE_OK || !scheme) return {};
    if (strcasecmp(scheme, "http") != 0 && strcasecmp(scheme, "https") != 0) return {};
    long status = 0;
    Curl().EasyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status < 300) return {};
    char* location = nullptr;
    Curl().EasyGetinfo(handle, CURLINFO_REDIRECT_URL, &location);
    if (status >= 300 && status < 400)
        return "The server answered " + std::to_string(status) + ", a redirect" +
               (location ? " to " + std::string(location) : std::string()) + ", which is not followed.";
    return "The server answered " + std::to_string(status) + ".";
}

// An FTP server that answered a command with an error (4xx, 5xx): it was reached, and refused.
std::string FtpReplyProblem(const Easy& easy, CURLcode code) {
    char* scheme = nullptr;
    if (Curl().EasyGetinfo(easy.Handle, CURLINFO_SCHEME, &scheme) != CURLE_OK || !scheme) return {};
    if (strcasecmp(scheme, "ftp") != 0 && strcasecmp(scheme, "ftps") != 0) return {};
    long reply = 0;
    Curl().EasyGetinfo(easy.Handle, CURLINFO_RESPONSE_CODE, &reply);
    if (reply < 400) return {};
    return "The server answered " + std::to_string(reply) + " (" + easy.Message(code) + ").";
}

// The end of a finished transfer that the file or the cancel has not already decided.
TransferResult Ended(const Easy& easy, CURLcode code, const Run& run, const std::string& url,
                     const char* schemesText) {
    if (run.Cancel || code == CURLE_ABORTED_BY_CALLBACK)
        return {TransferEnd::Cancelled, kTransferCancelledText};
    if (code == CURLE_UNSUPPORTED_PROTOCOL)
        return {TransferEnd::NotAllowed,
                "The address " + url + " is refused: only " + schemesText + " addresses are allowed."};
    if (code == CURLE_OK || code == CURLE_HTTP_RETURNED_ERROR) {
        const std::string status = HttpStatusProblem(easy.Handle);
        if (!status.empty()) return {TransferEnd::Refused, status};
    }
    if (code == CURLE_OK) return {};
    if (const std::string refused = FtpReplyProblem(easy, code); !refused.empty())
        return {TransferEnd::Refused, refused};
    return {TransferEnd::Unreachable, easy.Message(code)};
}

TransferResult Download(const std::string& localPath, const std::string& url, uint64_t maxBytes,
                        const TransferLimits& limits, Run& run) {
    if (const LoadedCurl& curl = Loaded(); !curl.Failure.Ok()) return curl.Failure;
    Easy easy;
    if (!easy.Handle) return {TransferEnd::Unreachable, "The download could not be prepared."};
    // As every file the program writes: a read-only file is kept, a replaced one keeps its
    // permissions and owner, and the download is on disk before it is renamed over the older file.
    // Downloads go to the program's own files: a link found at the name is replaced, not followed.
    ReplaceTarget target;
    if (const WriteStatus resolved = ResolveReplaceTarget(localPath, target, FileOwner::Program);
        !resolved.ok)
        return {TransferEnd::NotWritten, resolved.message};
    WriteStatus opened;
    std::optional<ReplacementFile> file =
        ReplacementFile::Open(target.Path, target.Mode, "file", &opened, FileOwner::Program);
    if (!file) return {TransferEnd::NotWritten, opened.message};

    easy.Headers = Curl().SlistAppend(easy.Headers, "Cache-Control: no-cache");
    easy.Headers = Curl().SlistAppend(easy.Headers, "Pragma: no-cache");
    Curl().EasySetopt(easy.Handle, CURLOPT_URL, url.c_str());
    Curl().EasySetopt(easy.Handle, CURLOPT_HTTPHEADER, easy.Headers);
    easy.AllowOnly(kDownloadSchemes);
    easy.SetTimeouts(limits);
    DownloadSink sink{&*file, 0, maxBytes, false, {}};
    Curl().EasySetopt(easy.Handle, CURLOPT_WRITEFUNCTION, WriteToFile);
    Curl().EasySetopt(easy.Handle, CURLOPT_WRITEDATA, &sink);
    // A size the server announces is refused before anything arrives.
    Curl().EasySetopt(easy.Handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    const CURLcode code = Perform(easy.Handle, run);
    if (!run.Cancel && !sink.Failure.empty()) return {TransferEnd::NotWritten, sink.Failure};
    if (!run.Cancel && (sink.TooLarge || code == CURLE_FILESIZE_EXCEEDED))
        return {TransferEnd::Refused,
                url + " sends more than the " + std::to_string(maxBytes) + " bytes it may."};
    if (TransferResult result = Ended(easy, code, run, url, kDownloadSchemesText); !result.Ok())
        return result;
    if (const WriteStatus finished = file->Finish(); !finished.ok)
        return {TransferEnd::NotWritten, finished.message};
    return {};
}

TransferResult Upload(const std::string& localPath, const std::string& url, const FtpAccount& account,
                      Run& run) {
    if (const LoadedCurl& curl = Loaded(); !curl.Failure.Ok()) return curl.Failure;
    Easy easy;
    if (!easy.Handle) return {TransferEnd::Unreachable, "The upload could not be prepared."};
    // The report is the program's own file, opened through the door: a pipe or a link put at its
    // name after it was written is never waited on nor sent.
    std::string why;
    const int fd = OpenThroughDoor(localPath, FileOwner::Program, &why);
    if (fd < 0) return {TransferEnd::Unreachable, why.empty() ? "Cannot read " + localPath + "." : why + "."};
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return {TransferEnd::Unreachable, "Cannot read " + localPath + "."};
    }
    struct stat info {};
    const bool sizeError = ::fstat(fd, &info) != 0;
    const auto size = static_cast<uint64_t>(info.st_size);
    Curl().EasySetopt(easy.Handle, CURLOPT_URL, url.c_str());
    Curl().EasySetopt(easy.Handle, CURLOPT_USERNAME, account.User.c_str());
    Curl().EasySetopt(easy.Handle, CURLOPT_PASSWORD, account.Password.c_str());
    Curl().EasySetopt(easy.Handle, CURLOPT_UPLOAD, 1L);
    Curl().EasySetopt(easy.Handle, CURLOPT_TRANSFERTEXT, 1L);
    easy.AllowOnly(kUploadSchemes);
    easy.SetTimeouts({});
    Curl().EasySetopt(easy.Handle, CURLOPT_READFUNCTION, ReadFromFile);
    Curl().EasySetopt(easy.Handle, CURLOPT_READDATA, file);
    if (!sizeError) Curl().EasySetopt(easy.Handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    const CURLcode code = Perform(easy.Handle, run);
    std::fclose(file);
    return Ended(easy, code, run, url, kUploadSchemesText);
}

} // namespace

TransferResult OpenTransferLibrary(std::span<const char* const> sonames) {
    CurlFunctions functions;
    void* library = nullptr;
    TransferResult result = OpenCurl(sonames, functions, library);
    if (library != nullptr) ::dlclose(library);
    return result;
}

TransferResult DownloadUrlToFile(const std::string& localPath, const std::string& url, uint64_t maxBytes,
                                 const TransferLimits& limits, const TransferWatch& watch) {
    Run run;
    TransferResult result;
    RunWatched([&] { result = Download(localPath, url, maxBytes, limits, run); }, run, watch);
    return result;
}

TransferResult FtpUploadFile(const std::string& localPath, const std::string& url, const FtpAccount& account,
                             const TransferWatch& watch) {
    Run run;
    run.Upload = true;
    TransferResult result;
    RunWatched([&] { result = Upload(localPath, url, account, run); }, run, watch);
    return result;
}
