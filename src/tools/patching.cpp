/*
 * Applies IPS patches to a ROM file, creates them from two ROMs, and makes dated backups of a ROM.
 * Input files are read whole into memory, and failures come back as a message in the returned
 * status. The backup is not tied to the patching: ApplyIpsPatch takes it as a callback, which it
 * runs between a successful trial of the patch and the handing over of the new bytes.
 */
#include "tools/patching.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/app_paths.h"
#include "core/data_table_paths.h"
#include "core/rom_access.h"
#include "core/task_log.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"
#include "platform/ips.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempBackupName = "tempbackup.SFC";
constexpr const char* kBackupExtension = ".SFC";
constexpr uintmax_t kHeaderUnit = 0x1000;
constexpr uintmax_t kHeaderLength = 512;

// Sets `error` only when it returns nullopt, so callers look at it after a failed read alone.
std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, std::string& error) {
    DoorRead read = ReadThroughDoor(path, FileOwner::User, kNoFileLimit);
    if (read.Missing) {
        error = "Cannot open " + path + ": it is missing or not a file.";
        return std::nullopt;
    }
    if (!read.Ok()) {
        error = read.Message;
        return std::nullopt;
    }
    return std::move(read.Bytes);
}

// Judged by the length alone: 0x100200 leaves 0x200 (512) and counts as headered, 0x100000 leaves
// 0 and does not.
bool HasCopierHeader(uintmax_t length) {
    return length % kHeaderUnit == kHeaderLength;
}

} // namespace

std::string PatchBackupName(BackupNameForm form, std::string_view romBaseName, const QDateTime& now) {
    const std::string stamp = now.toString(QStringLiteral("yyyyMMdd")).toStdString() + "_" +
                              now.toString(QStringLiteral("HHmmss")).toStdString();
    switch (form) {
    case BackupNameForm::IpsApply:
        return std::string(romBaseName) + "_Backup_" + stamp + kBackupExtension;
    case BackupNameForm::AsmApply:
        return stamp + kBackupExtension;
    case BackupNameForm::Reapply:
        return std::string(romBaseName) + "_" + stamp + kBackupExtension;
    }
    // Reached only by a value outside the enum; the three cases above return.
    return stamp + kBackupExtension;
}

// Works in two steps: the bytes go to a fixed temporary name, then a hard link gives them the
// dated name and the temporary name is removed. The link copies no data, so the dated name appears
// with its full content or not at all.
BackupResult MakePatchBackup(const std::string& romPath, BackupNameForm form, const QDateTime& now) {
    BackupResult result;
    const fs::path folder = FilesPath("Temp");
    const fs::path temporary = folder / kTempBackupName;
    std::string error;
    const std::optional<std::vector<uint8_t>> rom = ReadAll(romPath, error);
    if (!rom) {
        result.message = error;
        return result;
    }
    // Written whole or not at all: a copy that fails (a full disk, a file too large) leaves none.
    // Files/Temp is reached without following a link (a linked one refuses the copy).
    const WriteStatus copied = ReplaceOrCreateFile(temporary.string(), *rom, FileOwner::Program);
    if (!copied.ok) {
        result.message = "Cannot copy the ROM: " + copied.message;
        result.notWritten = NotWrittenLogLine(temporary.string(), copied.message);
        return result;
    }
    const FolderOfName held = OpenFolderOf(temporary, FileOwner::Program, false, "write");
    if (held.Fd < 0) {
        result.message = "Cannot make the backup in " + folder.string() + ": " + held.Problem;
        return result;
    }
    const std::string name = PatchBackupName(form, RomBaseNameOf(romPath), now);
    // The stem is cut before the extension so that a counter lands in front of it:
    // "20240131_120000.SFC" becomes "20240131_120000_2.SFC".
    const std::string stem = name.substr(0, name.size() - std::strlen(kBackupExtension));
    std::string dated = name;
    // linkat() fails on a taken name (a planted link too), so a backup made meanwhile is never
    // replaced; both names are taken in the one folder held open, so nothing outside is reached.
    for (int n = 2; ::linkat(held.Fd, held.Leaf.c_str(), held.Fd, dated.c_str(), 0) != 0; ++n) {
        // Only a taken name is worth another try; other errors would repeat. The plain name is
        // tried first, then "_2" up to "_999", whose failure arrives here with n at 1000. The
        // message is built before unlinkat() and close(), which may overwrite errno.
        if (errno != EEXIST || n > 999) {
            result.message =
                "Cannot make the backup " + (folder / dated).string() + ": " + std::strerror(errno);
            ::unlinkat(held.Fd, held.Leaf.c_str(), 0);
            ::close(held.Fd);
            return result;
        }
        dated = stem + "_" + std::to_string(n) + kBackupExtension;
    }
    ::unlinkat(held.Fd, held.Leaf.c_str(), 0);
    ::close(held.Fd);
    // With the temporary name gone, the dated name is the one this function leaves behind.
    result.ok = true;
    result.path = folder / dated;
    return result;
}

WriteStatus ApplyIpsPatch(const std::string& romPath, const std::string& ipsPath,
                          const std::function<WriteStatus()>& beforeWrite) {
    std::string error;
    const std::optional<std::vector<uint8_t>> patch = ReadAll(ipsPath, error);
    if (!patch) return {false, error};
    // The patch is applied to the ROM file as it stands when it is written; the backup is made
    // once, before the first write.
    bool backedUp = false;
    // The patch was read beforehand and `backedUp` lives outside the lambda, so a repeated call of
    // the lambda uses the same patch and makes no second backup.
    const WriteStatus written =
        RebuildRomFile(romPath, [&](std::span<const uint8_t> rom, std::vector<uint8_t>& next) {
            IpsResult patched = ApplyIps(rom, *patch);
            if (!patched.ok) return WriteStatus{false, patched.error};
            // Comes after ApplyIps so that a refused patch leaves no needless backup, and before
            // `next` is filled so that a failed backup stops the write.
            if (beforeWrite && !backedUp) {
                const WriteStatus ready = beforeWrite();
                if (!ready.ok) return WriteStatus{false, ready.message};
                backedUp = true;
            }
            next = std::move(patched.bytes);
            return WriteStatus{};
        });
    return {written.ok, written.message};
}

WriteStatus CreateIpsPatch(const std::string& unchangedPath, const std::string& romPath,
                           const std::string& ipsPath) {
    std::string error;
    const std::optional<std::vector<uint8_t>> unchanged = ReadAll(unchangedPath, error);
    if (!unchanged) return {false, error};
    const std::optional<std::vector<uint8_t>> rom = ReadAll(romPath, error);
    if (!rom) return {false, error};
    if (HasCopierHeader(unchanged->size()) != HasCopierHeader(rom->size()))
        return {false, "One of the two ROMs has a copier header and the other has none; remove or add the "
                       "header so that both match, then create the patch."};
    // The order matters: the first argument is the ROM to be patched, the second the result
    // wanted.
    const IpsResult patch = CreateIps(*unchanged, *rom);
    if (!patch.ok) return {false, patch.error};
    return ReplaceOrCreateFile(ipsPath, patch.bytes);
}

// "game.sfc" gives "game.IPS"; a path shorter than 4 characters gives just ".IPS", as the length
// is tested before subtracting.
std::string IpsPathOfRom(const std::string& romPath) {
    return romPath.substr(0, romPath.size() >= 4 ? romPath.size() - 4 : 0) + ".IPS";
}
