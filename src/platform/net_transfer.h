#pragma once
#include <string>

// Downloads and uploads through libcurl. Both return an error text: empty when the transfer
// succeeded.

// Fetches `url` into `localPath`, asking every cache on the way for a fresh copy. An HTTP error
// status fails. Gives up after 5 s without a connection and after 30 s in all. The file is
// written whole or not at all: a failed download leaves an existing file as it was.
std::string DownloadUrlToFile(const std::string& localPath, const std::string& url);

struct FtpAccount {
    std::string User;
    std::string Password;
};

// Uploads `localPath` to the FTP `url` (the remote file's whole address) in ASCII mode.
std::string FtpUploadFile(const std::string& localPath, const std::string& url, const FtpAccount& account);
