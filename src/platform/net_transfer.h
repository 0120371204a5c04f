#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// Downloads and uploads through libcurl. Both return an error text: empty when the transfer
// succeeded.

// When a transfer is given up: after 5 s without a connection (or sooner, within `Total`), when
// it moves fewer than `SlowBytesPerSecond` bytes a second over `SlowSeconds` (a stalled or
// trickling server), and after `Total` in all (zero: no limit of its own).
struct TransferLimits {
    long SlowBytesPerSecond = 1;
    long SlowSeconds = 4;
    std::chrono::milliseconds Total{30000};
};

// Fetches `url` into `localPath`, asking every cache on the way for a fresh copy. Only `url` is
// contacted: a redirect is not followed but fails, as does any other web answer than 2xx. Gives
// up as `limits` say, and when the data grows past `maxBytes` (what its use can take; a server
// that sends more is not trusted with the rest). The file is written whole or not at all: a
// failed download leaves an existing file as it was.
std::string DownloadUrlToFile(const std::string& localPath, const std::string& url, uint64_t maxBytes,
                              const TransferLimits& limits = {});

struct FtpAccount {
    std::string User;
    std::string Password;
};

// Uploads `localPath` to the FTP `url` (the remote file's whole address) in ASCII mode, with the
// download's default limits.
std::string FtpUploadFile(const std::string& localPath, const std::string& url, const FtpAccount& account);
