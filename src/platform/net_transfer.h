#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Downloads and uploads through libcurl. A transfer runs on a thread of its own; the caller's
// thread waits for it, calling its watch all the while, so a window's thread keeps answering
// (repaints, timers, the window manager) and can offer a Cancel.
//
// The program does not link libcurl: the first transfer opens it (kTransferLibraryNames), so a
// start pays nothing for it. Without it every transfer fails with the reason, as an unreachable
// server does.

// When a transfer is given up: after 5 s without a connection (or sooner, within `Total`), when
// it moves fewer than `SlowBytesPerSecond` bytes a second over `SlowSeconds` (a stalled or
// trickling server), and after `Total` in all (zero: no limit of its own).
struct TransferLimits {
    long SlowBytesPerSecond = 1;
    long SlowSeconds = 4;
    std::chrono::milliseconds Total{30000};
};

// How far a transfer has come: the bytes so far, of `Total` (0 while not known).
struct TransferProgress {
    uint64_t Done = 0;
    uint64_t Total = 0;
    bool Upload = false;
};

// Called on the caller's thread about every 20 ms while the transfer runs. Returning false
// cancels it: it ends within a fraction of a second and leaves every file as it was.
using TransferWatch = std::function<bool(const TransferProgress&)>;

enum class TransferEnd {
    Done,
    Unreachable, // no connection, a stalled or too slow server, the time given up
    Refused,     // the server answered an error or a redirect, or sent more than allowed
    NotAllowed,  // the address is of a scheme the transfer may not use (file, ...)
    NotWritten,  // the download could not be written (a full disk): Message says why
    Cancelled,   // the watch cancelled it
};

// What a transfer came to; Message says why it failed, in the user's words where it can.
struct TransferResult {
    TransferEnd End = TransferEnd::Done;
    std::string Message;
    bool Ok() const { return End == TransferEnd::Done; }
};

inline constexpr const char* kTransferCancelledText = "The transfer was cancelled.";

// The names the network library is opened by, tried in order.
inline constexpr const char* kTransferLibraryNames[] = {"libcurl.so.4", "libcurl.so"};

// Opens the network library from the first of `sonames` that loads and has every function the
// transfers call, as the first transfer does with kTransferLibraryNames. Done when it does;
// otherwise Unreachable with the reason, the result every transfer comes to without the library.
TransferResult OpenTransferLibrary(std::span<const char* const> sonames);

// Fetches the http or https `url` into `localPath`, asking every cache on the way for a fresh
// copy. Only `url` is contacted: a redirect is not followed but fails, as does any other web
// answer than 2xx. Gives up as `limits` say, and when the data grows past `maxBytes` (what its
// use can take; a server that sends more is not trusted with the rest). The file is written
// whole or not at all, as every file the program replaces (its own new file beside it, renamed
// over it when complete): a failed or cancelled download leaves an existing file as it was.
// `localPath` is one of the program's own files (FileOwner::Program): a link there is replaced.
TransferResult DownloadUrlToFile(const std::string& localPath, const std::string& url, uint64_t maxBytes,
                                 const TransferLimits& limits = {}, const TransferWatch& watch = {});

struct FtpAccount {
    std::string User;
    std::string Password;
};

// Uploads `localPath` to `url` (the remote file's whole address: ftp, in ASCII mode, or http and
// https), with the download's default limits. A web server's answer other than 2xx fails it.
TransferResult FtpUploadFile(const std::string& localPath, const std::string& url, const FtpAccount& account,
                             const TransferWatch& watch = {});
