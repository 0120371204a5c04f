#pragma once
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_replace.h"

// A new file written piece by piece beside its target and then put in its place, as
// WriteBesideAndRename does with pieces at hand: for a download, or a picture built in its file.
// The file is made with a name of its own (O_EXCL: a file or link already there is neither
// followed nor replaced). Finish gives it `mode` and the replaced file's owner and group (where
// the process may), flushes it to disk, closes it and renames it over the target; a file that is
// not finished is removed, and the target stays as it was.
class ReplacementFile {
  public:
    // nullopt and the reason in *error when the file cannot be made beside `target`. The
    // program's own names (owner Program) are reached from the program folder down through real
    // folders only, missing ones made (see OpenFolderOf).
    static std::optional<ReplacementFile> Open(const std::filesystem::path& target, mode_t mode,
                                               const std::string& noun, WriteStatus* error = nullptr,
                                               FileOwner owner = FileOwner::User);
    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&&) = delete;
    ReplacementFile(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // The open file, for reads and writes in place (pread, pwrite, ftruncate).
    int Descriptor() const { return fd_; }
    const std::filesystem::path& Target() const { return target_; }
    // Appends the bytes; a failure (a full disk, a file-size limit) says why, with the system's
    // reason, and leaves the file to be abandoned.
    [[nodiscard]] WriteStatus Write(const void* data, size_t size);
    // The message of a failed write at the file: "Cannot write the <noun> <target>: <why>".
    std::string FailureText(int error) const;
    // flush: No leaves out the flush to disk (for a cache rebuilt from the ROM at every load).
    [[nodiscard]] WriteStatus Finish(const std::function<WriteStatus()>& beforeRename = {},
                                     FlushToDisk flush = FlushToDisk::Yes);
    // Removes the file; the target is left as it was.
    void Abandon();

  private:
    ReplacementFile(std::filesystem::path target, int folder, std::string leaf, std::string written, int fd,
                    mode_t mode, std::string noun);

    std::filesystem::path target_;
    int folder_ = -1;     // the folder that holds the target, held open (O_PATH)
    std::string leaf_;    // the target's name in it
    std::string written_; // the temporary's name in it
    int fd_ = -1;
    mode_t mode_ = 0;
    std::string noun_;
};
