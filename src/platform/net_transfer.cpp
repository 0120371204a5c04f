#include "platform/net_transfer.h"

#include <curl/curl.h>
#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/file_replace.h"

namespace {

constexpr long kConnectTimeoutSeconds = 5;

void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where a download goes, and how much it may bring.
struct DownloadTarget {
    std::FILE* File = nullptr;
    uint64_t Written = 0;
    uint64_t Limit = 0;
    bool TooLarge = false;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* target) {
    auto& to = *static_cast<DownloadTarget*>(target);
    const uint64_t bytes = uint64_t{size} * count;
    if (to.Written + bytes > to.Limit) {
        to.TooLarge = true;
        return 0; // ends the transfer
    }
    to.Written += bytes;
    return std::fwrite(data, size, count, to.File) * size;
}

size_t ReadFromFile(char* data, size_t size, size_t count, void* file) {
    return std::fread(data, size, count, static_cast<std::FILE*>(file));
}

struct Easy {
    CURL* Handle = curl_easy_init();
    curl_slist* Headers = nullptr;
    char Error[CURL_ERROR_SIZE] = {};
    Easy() {
        if (Handle) curl_easy_setopt(Handle, CURLOPT_ERRORBUFFER, Error);
    }
    ~Easy() {
        if (Headers) curl_slist_free_all(Headers);
        if (Handle) curl_easy_cleanup(Handle);
    }
    std::string Message(CURLcode code) const {
        return Error[0] ? std::string(Error) : std::string(curl_easy_strerror(code));
    }
    // The timeouts of every transfer: connecting, a slow server, the whole transfer.
    void SetTimeouts(const TransferLimits& limits) {
        curl_easy_setopt(Handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(Handle, CURLOPT_LOW_SPEED_LIMIT, limits.SlowBytesPerSecond);
        curl_easy_setopt(Handle, CURLOPT_LOW_SPEED_TIME, limits.SlowSeconds);
        curl_easy_setopt(Handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.Total.count()));
        curl_easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
    }
};

// A web answer other than 2xx fails the download; a redirect is named with where it led, since
// it is not followed.
std::string HttpStatusProblem(CURL* handle) {
    char* scheme = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_SCHEME, &scheme) != CURLE_OK || !scheme) return {};
    if (strcasecmp(scheme, "http") != 0 && strcasecmp(scheme, "https") != 0) return {};
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status < 300) return {};
    char* location = nullptr;
    curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location);
    if (status >= 300 && status < 400)
        return "The server answered " + std::to_string(status) + ", a redirect" +
               (location ? " to " + std::string(location) : std::string()) + ", which is not followed.";
    return "The server answered " + std::to_string(status) + ".";
}

} // namespace

std::string DownloadUrlToFile(const std::string& localPath, const std::string& url, uint64_t maxBytes,
                              const TransferLimits& limits) {
    InitialiseOnce();
    Easy easy;
    if (!easy.Handle) return "The download could not be prepared.";
    namespace fs = std::filesystem;
    // As every file the program writes: a read-only file is kept, a replaced one keeps its
    // permissions, and the download is on disk before it is renamed over the older file.
    ReplaceTarget target;
    if (const WriteStatus resolved = ResolveReplaceTarget(localPath, target); !resolved.ok)
        return resolved.message;
    fs::path partial = target.Path;
    partial += ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return "Cannot write " + partial.string() + ".";

    easy.Headers = curl_slist_append(easy.Headers, "Cache-Control: no-cache");
    easy.Headers = curl_slist_append(easy.Headers, "Pragma: no-cache");
    curl_easy_setopt(easy.Handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.Handle, CURLOPT_HTTPHEADER, easy.Headers);
    curl_easy_setopt(easy.Handle, CURLOPT_FAILONERROR, 1L);
    // Only the configured address is contacted: a redirect to anywhere else is an error.
    curl_easy_setopt(easy.Handle, CURLOPT_FOLLOWLOCATION, 0L);
    easy.SetTimeouts(limits);
    DownloadTarget sink{file, 0, maxBytes, false};
    curl_easy_setopt(easy.Handle, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(easy.Handle, CURLOPT_WRITEDATA, &sink);
    // A size the server announces is refused before anything arrives.
    curl_easy_setopt(easy.Handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    const CURLcode code = curl_easy_perform(easy.Handle);
    const bool closed = std::fclose(file) == 0;
    const std::string status = code == CURLE_OK ? HttpStatusProblem(easy.Handle) : std::string();
    std::error_code ignored;
    if (code != CURLE_OK || !status.empty() || !closed) {
        fs::remove(partial, ignored);
        if (sink.TooLarge || code == CURLE_FILESIZE_EXCEEDED)
            return url + " sends more than the " + std::to_string(maxBytes) + " bytes it may.";
        if (code != CURLE_OK) return easy.Message(code);
        return !status.empty() ? status : "Cannot write " + partial.string() + ".";
    }
    const WriteStatus renamed = SyncAndRename(partial, target.Path, target.Mode, "file");
    return renamed.ok ? std::string() : renamed.message;
}

std::string FtpUploadFile(const std::string& localPath, const std::string& url, const FtpAccount& account) {
    InitialiseOnce();
    Easy easy;
    if (!easy.Handle) return "The upload could not be prepared.";
    std::FILE* file = std::fopen(localPath.c_str(), "rb");
    if (!file) return "Cannot read " + localPath + ".";
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(localPath, sizeError);
    curl_easy_setopt(easy.Handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.Handle, CURLOPT_USERNAME, account.User.c_str());
    curl_easy_setopt(easy.Handle, CURLOPT_PASSWORD, account.Password.c_str());
    curl_easy_setopt(easy.Handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy.Handle, CURLOPT_TRANSFERTEXT, 1L);
    easy.SetTimeouts({});
    curl_easy_setopt(easy.Handle, CURLOPT_READFUNCTION, ReadFromFile);
    curl_easy_setopt(easy.Handle, CURLOPT_READDATA, file);
    if (!sizeError) curl_easy_setopt(easy.Handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    const CURLcode code = curl_easy_perform(easy.Handle);
    std::fclose(file);
    return code == CURLE_OK ? std::string() : easy.Message(code);
}
