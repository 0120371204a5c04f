#pragma once
#include <QDateTime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/write_status.h"

// Patches applied to the ROM file from outside the editor and made from it: IPS patches with our
// own codec, dated backups before each patch, and the patch remembered for reapplying.

enum class PatchKind { None = 0, Ips = 1, Asm = 2 };

// The last patch applied, for Reapply and the test run's auto reapply.
struct PatchMemory {
    std::string Path;
    PatchKind Kind = PatchKind::None;
};

// The three forms of a backup's dated name.
enum class BackupNameForm {
    IpsApply, // <RomBaseName>_Backup_<date>_<time>.SFC
    AsmApply, // <date>_<time>.SFC
    Reapply,  // <RomBaseName>_<date>_<time>.SFC
};
// The dated name: date "yyyyMMdd", time "HHmmss" whatever the locale.
std::string PatchBackupName(BackupNameForm form, std::string_view romBaseName, const QDateTime& now);

struct BackupResult {
    bool ok = false;
    std::filesystem::path path; // the backup made
    std::string message;        // why none was made
    std::string notWritten;     // the task-log line of a copy that could not be written
};
// Copies the ROM to Files/Temp/tempbackup.SFC, then renames that to its dated name; a name
// taken already (two backups in one second) becomes "..._2.SFC", "..._3.SFC" and on.
[[nodiscard]] BackupResult MakePatchBackup(const std::string& romPath, BackupNameForm form,
                                           const QDateTime& now);

// Applies the IPS file to the ROM file. The patch is checked whole first; the patched file is
// built in memory and put in place whole, so a refused patch or a failed write leaves the ROM
// as it was. `beforeWrite` runs once the patch is known to be good (the backup); when it fails
// nothing is written and its status is returned.
[[nodiscard]] WriteStatus ApplyIpsPatch(const std::string& romPath, const std::string& ipsPath,
                                        const std::function<WriteStatus()>& beforeWrite = {});

// Writes the IPS patch that turns `unchangedPath` into `romPath` to `ipsPath`. Files whose
// copier headers differ (one has one, the other not) are refused: their patch would move every
// byte.
[[nodiscard]] WriteStatus CreateIpsPatch(const std::string& unchangedPath, const std::string& romPath,
                                         const std::string& ipsPath);

// The IPS patch's path: the ROM path less its last 4 characters, then ".IPS".
std::string IpsPathOfRom(const std::string& romPath);
