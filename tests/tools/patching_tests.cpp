// Patch backups and IPS files on disk: the dated names in their three forms, free names for
// backups within one second, and patches that leave the ROM whole when refused.
#include <gtest/gtest.h>

#include <QLocale>
#include <filesystem>
#include <fstream>

#include "platform/ips.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "tools/patching.h"

namespace fs = std::filesystem;

namespace {

// Fixed time handed to the backup calls, so that the expected names can be written out: 5 March
// 2026 at 14:03:22 becomes 20260305_140322, each part padded with zeros.
const QDateTime kMoment(QDate(2026, 3, 5), QTime(14, 3, 22));

// The default locale is switched to one that can write numbers in other digits and orders. A stamp
// formatted through that locale would not match these plain ASCII names.
TEST(PatchBackupTest, TheThreeNameFormsInAnyLocale) {
    // A default-built QLocale copies the current default, so it must be taken before setDefault.
    // The checks are EXPECT, not ASSERT, so that a failure still reaches the line that restores
    // it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(PatchBackupName(BackupNameForm::IpsApply, "MyHack", kMoment),
              "MyHack_Backup_20260305_140322.SFC");
    EXPECT_EQ(PatchBackupName(BackupNameForm::AsmApply, "MyHack", kMoment), "20260305_140322.SFC");
    EXPECT_EQ(PatchBackupName(BackupNameForm::Reapply, "MyHack", kMoment), "MyHack_20260305_140322.SFC");
    QLocale::setDefault(previous);
}

TEST(PatchBackupTest, BackupsWithinOneSecondTakeFreeNames) {
    TempAppFolder app;
    const fs::path rom = app.Path() / "MyHack_v2.smc";
    WriteFileBytes(rom, {1, 2, 3});
    const BackupResult first = MakePatchBackup(rom.string(), BackupNameForm::IpsApply, kMoment);
    // The ROM changes between the first two backups, so their contents show that each copy is of
    // the ROM at its own call and that the second did not overwrite the first.
    WriteFileBytes(rom, {4, 5});
    const BackupResult second = MakePatchBackup(rom.string(), BackupNameForm::IpsApply, kMoment);
    const BackupResult third = MakePatchBackup(rom.string(), BackupNameForm::IpsApply, kMoment);
    ASSERT_TRUE(first.ok && second.ok && third.ok) << first.message << second.message << third.message;
    EXPECT_EQ(first.path.filename(), "MyHack_Backup_20260305_140322.SFC");
    // The moment is the same, so the name is taken already and a counter starting at 2 goes before
    // the extension.
    EXPECT_EQ(second.path.filename(), "MyHack_Backup_20260305_140322_2.SFC");
    EXPECT_EQ(third.path.filename(), "MyHack_Backup_20260305_140322_3.SFC");
    EXPECT_EQ(ReadFile(first.path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadFile(second.path), (std::vector<uint8_t>{4, 5}));
    EXPECT_FALSE(fs::exists(app.FilePath("Temp/tempbackup.SFC")));
}

TEST(PatchBackupTest, AMissingRomMakesNoBackup) {
    TempAppFolder app;
    const BackupResult backup =
        MakePatchBackup((app.Path() / "Gone.sfc").string(), BackupNameForm::Reapply, kMoment);
    EXPECT_FALSE(backup.ok);
    EXPECT_FALSE(backup.message.empty());
}

TEST(IpsPatchFileTest, ARefusedPatchOrBackupLeavesTheRomWhole) {
    TempFolder folder;
    const fs::path rom = folder / "Game.sfc";
    const fs::path ips = folder / "fix.ips";
    const std::vector<uint8_t> original(0x1000, 0x22);
    std::vector<uint8_t> changed = original;
    changed[5] = 9;
    WriteFileBytes(rom, original);
    std::vector<uint8_t> patch = CreateIps(original, changed).bytes;
    // Without its last byte the patch lacks a complete EOF marker, so it has to be refused even
    // though its one record is intact.
    WriteFileBytes(ips, std::vector<uint8_t>(patch.begin(), patch.end() - 1));
    bool backedUp = false;
    auto backup = [&]() -> WriteStatus {
        backedUp = true;
        return {};
    };
    EXPECT_FALSE(ApplyIpsPatch(rom.string(), ips.string(), backup).ok);
    // The patch is judged before the callback runs, so a bad patch leaves no stray backup behind.
    EXPECT_FALSE(backedUp) << "no backup of a refused patch";
    EXPECT_EQ(ReadFile(rom), original);

    WriteFileBytes(ips, patch);
    // The patch is whole now, so only the callback can cause the failure, and its message has to
    // come back unchanged.
    const WriteStatus failedBackup = ApplyIpsPatch(rom.string(), ips.string(), [] {
        return WriteStatus{false, "disk full"};
    });
    EXPECT_FALSE(failedBackup.ok);
    EXPECT_EQ(failedBackup.message, "disk full");
    EXPECT_EQ(ReadFile(rom), original);

    EXPECT_TRUE(ApplyIpsPatch(rom.string(), ips.string(), backup).ok);
    EXPECT_TRUE(backedUp);
    EXPECT_EQ(ReadFile(rom), changed);
}

TEST(IpsPatchFileTest, CreateWritesBesideTheRomAndRefusesMismatchedHeaders) {
    TempFolder folder;
    const fs::path unchanged = folder / "Clean.sfc";
    const fs::path rom = folder / "Game.sfc";
    std::vector<uint8_t> original(0x2000, 0);
    std::vector<uint8_t> changed = original;
    changed[0x100] = 1;
    WriteFileBytes(unchanged, original);
    WriteFileBytes(rom, changed);
    const std::string ips = IpsPathOfRom(rom.string());
    EXPECT_EQ(ips, (folder / "Game.IPS").string());
    ASSERT_TRUE(CreateIpsPatch(unchanged.string(), rom.string(), ips).ok);
    EXPECT_EQ(ApplyIps(original, ReadFile(ips)).bytes, changed);

    std::vector<uint8_t> headed(512, 0);
    headed.insert(headed.end(), original.begin(), original.end());
    WriteFileBytes(unchanged, headed);
    // The patch made above has to go first, or the last check would find it and not show whether
    // the refused call wrote one.
    fs::remove(ips);
    EXPECT_FALSE(CreateIpsPatch(unchanged.string(), rom.string(), ips).ok);
    EXPECT_FALSE(fs::exists(ips));
}

} // namespace
