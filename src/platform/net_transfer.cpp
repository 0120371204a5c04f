#include "platform/net_transfer.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

constexpr long kConnectTimeoutSeconds = 5;
constexpr long kTotalTimeoutSeconds = 30;

void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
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
};

} // namespace

std::string DownloadUrlToFile(const std::string& localPath, const std::string& url) {
    InitialiseOnce();
    Easy easy;
    if (!easy.Handle) return "The download could not be prepared.";
    namespace fs = std::filesystem;
    const fs::path target(localPath);
    fs::path partial = target;
    partial += ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return "Cannot write " + partial.string() + ".";

    easy.Headers = curl_slist_append(easy.Headers, "Cache-Control: no-cache");
    easy.Headers = curl_slist_append(easy.Headers, "Pragma: no-cache");
    curl_easy_setopt(easy.Handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.Handle, CURLOPT_HTTPHEADER, easy.Headers);
    curl_easy_setopt(easy.Handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy.Handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy.Handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy.Handle, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    curl_easy_setopt(easy.Handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.Handle, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(easy.Handle, CURLOPT_WRITEDATA, file);
    const CURLcode code = curl_easy_perform(easy.Handle);
    const bool closed = std::fclose(file) == 0;
    std::error_code ignored;
    if (code != CURLE_OK || !closed) {
        fs::remove(partial, ignored);
        return code != CURLE_OK ? easy.Message(code) : "Cannot write " + partial.string() + ".";
    }
    std::error_code error;
    fs::rename(partial, target, error);
    if (error) {
        fs::remove(partial, ignored);
        return "Cannot write " + localPath + ": " + error.message();
    }
    return {};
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
    curl_easy_setopt(easy.Handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy.Handle, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    curl_easy_setopt(easy.Handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.Handle, CURLOPT_READFUNCTION, ReadFromFile);
    curl_easy_setopt(easy.Handle, CURLOPT_READDATA, file);
    if (!sizeError) curl_easy_setopt(easy.Handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    const CURLcode code = curl_easy_perform(easy.Handle);
    std::fclose(file);
    return code == CURLE_OK ? std::string() : easy.Message(code);
}
