// The update check: the version rule, the version and hand-off files, and the check against a
// web server on 127.0.0.1.
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/net_transfer.h"
#include "support/file_size_limit.h"
#include "support/loopback_servers.h"
#include "support/read_file.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "tools/update_check.h"

namespace fs = std::filesystem;

namespace {

// Missing parent folders are made first, so a test can write straight to a nested place such as
// `big/UpdateKo.vko`. An older file is cut to nothing before the write, and an empty vector leaves
// an empty file. The stream closes as the function returns, so a server or check that reads the
// file next finds all of its bytes.
void WriteAll(const fs::path& file, const std::vector<uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Going through WriteAll keeps the text byte for byte, with no terminator added; an empty text
// gives an empty file, which the refused-updater test uses as a sum file without a sum.
void WriteText(const fs::path& file, const std::string& text) {
    WriteAll(file, std::vector<uint8_t>(text.begin(), text.end()));
}

using LoopbackServer = LoopbackServers;

// --- The rules ------------------------------------------------------------------------------

TEST(UpdateRules, VersionFilesAndTheVersionRule) {
    const ProgramVersion running124{1, 2, 4};
    // Caption tells whether a menu caption is expected, Ask whether the user is to be asked. The
    // two differ in some rows, so each is checked on its own.
    struct Case {
        std::vector<uint8_t> Bytes;
        ProgramVersion Running;
        bool Interactive;
        bool NoPrompt;
        bool Caption;
        bool Ask;
    };
    // The numbers are compared from the left: 2.0.0 beats 1.9.99, and 1.2.5 loses to 1.3.0. Files
    // of 2 and of 11 bytes give no decision at all, while one of 10 bytes is still read by its
    // first numbers. In the row {1, 0, 0, 1} the fourth byte brings the question although 1.0.0 is
    // older than 1.2.4, yet no caption.
    const Case cases[] = {
        {{1, 2, 5}, running124, true, false, true, true},
        {{1, 2, 5}, {1, 3, 0}, true, false, false, false},
        {{1, 2, 5}, {1, 2, 5}, true, false, false, false},
        {{2, 0, 0}, {1, 9, 99}, true, false, true, true},
        {{1, 2}, running124, true, false, false, false},
        {std::vector<uint8_t>(11, 9), running124, true, false, false, false},
        {{1, 2, 5, 0, 7, 7, 7, 7, 7, 7}, running124, true, false, true, true},
        // A forced, older version still asks.
        {{1, 0, 0, 1}, running124, true, false, false, true},
        // At start-up with the prompt switched off: the caption, no question.
        {{1, 2, 5}, running124, false, true, true, false},
        {{1, 2, 5}, running124, false, false, true, true},
    };
    // The index goes into each failure message, as the rows have no names; the first row is 0.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const UpdateDecision d = DecideOnVersionFile(c.Bytes, c.Running, c.Interactive, c.NoPrompt);
        EXPECT_EQ(d.MenuCaption.has_value(), c.Caption) << i;
        EXPECT_EQ(d.Ask, c.Ask) << i;
        // Update is expected to equal Ask in all rows, so the table has no column for it.
        EXPECT_EQ(d.Update, c.Ask) << i;
    }
    // The third number is written with two digits, so 5 appears as 05.
    EXPECT_EQ(UpdateMenuCaption({1, 2, 5}), "Check Updates (Update 1.2.05 Available)");
    const std::string prompt = UpdatePromptText({1, 2, 5});
    // Only the prompt's last line is compared: the text after the last line break. Were there no
    // break, rfind would give npos, npos + 1 wraps to 0, and the whole prompt would be compared.
    EXPECT_EQ(prompt.substr(prompt.rfind('\n') + 1), "Update to version 1.2.05 now?");
    // Of a third number above 99 just the last two digits are shown: 123 becomes 23.
    EXPECT_EQ(UpdateVersionText({3, 1, 123}), "3.1.23");
}

// The process number is cut to its low 16 bits and written low byte first: 0x12345678 + 0x8000 is
// 0x1234D678, which leaves 0xD678 and so the bytes 0x78, 0xD6. The sum is chosen so that the top
// bit of those 16 is set. Each text follows as a word 8, its length as a 16-bit word, and its
// bytes.
TEST(UpdateRules, TheHandOffFileLayout) {
    // The length counts bytes, not letters: the folder has seven letters, but the last takes two
    // bytes in UTF-8, so its length is 8. Both texts happen to be 8 bytes long, which makes the
    // length look like the word before it; the hand-off test below tells them apart with a folder
    // of another length.
    const std::vector<uint8_t> bytes = HandOffFileBytes(0x12345678 + 0x8000, "vorna-ko", "/opt/k\xC3\xB6");
    const std::vector<uint8_t> expected = {0x78, 0xD6, 8, 0, 8, 0,   'v', 'o', 'r', 'n', 'a', '-',  'k',
                                           'o',  8,    0, 8, 0, '/', 'o', 'p', 't', '/', 'k', 0xC3, 0xB6};
    EXPECT_EQ(bytes, expected);
}

TEST(UpdateRules, OnlyHttpsOrThisMachineIsTrustedForTheUpdater) {
    EXPECT_TRUE(UpdaterAddressTrusted("https://example.org/UpdateKo"));
    EXPECT_TRUE(UpdaterAddressTrusted("http://127.0.0.1:8000/UpdateKo"));
    EXPECT_FALSE(UpdaterAddressTrusted("http://example.org/UpdateKo"));
    EXPECT_FALSE(UpdaterAddressTrusted("ftp://127.0.0.1/UpdateKo"));
    // The sum is the leading 64 hex digits, turned to lower case so that it can be compared as
    // text; the file name behind it is ignored. A text too short to hold a sum, such as "abc",
    // gives an empty string.
    EXPECT_EQ(Sha256FromText(std::string(64, 'A') + "  UpdateKo\n"), std::string(64, 'a'));
    EXPECT_EQ(Sha256FromText("abc"), "");
}

// --- The check -------------------------------------------------------------------------------

class UpdateCheck : public WindowTest {
  protected:
    // Downloads are real transfers from the loopback server and are only noted on the way, while
    // starting the updater and closing the program are replaced by entries in the fixture's lists.
    // googletest makes a new fixture for each test, so those lists begin empty.
    void SetUp() override {
        context_.ProgramFolder = program_.Path();
        context_.Running = {1, 2, 4};
        context_.ProcessId = 4242;
        context_.CheckUpdatesOn = true;
        fs::create_directories(program_.Path() / "Files" / "Temp");
        hooks_.Messages = &messages_;
        hooks_.SetMenuCaption = [this](const std::string& caption) { caption_ = caption; };
        hooks_.Download = [this](const std::string& local, const std::string& url, uint64_t maxBytes,
                                 const TransferLimits& limits) -> TransferResult {
            // The address is noted before the transfer begins, so an attempt that fails is counted
            // too.
            contacted_.push_back(url);
            return DownloadUrlToFile(local, url, maxBytes, limits);
        };
        hooks_.StartUpdater = [this](const std::string& program) {
            started_.push_back(program);
            // The bytes are read while the start is under way, because the name handed over need
            // not lead to the same file later. Tests compare these bytes, not the name.
            startedBytes_ = ReadFile(program);
            // Start and close write to the same list, which is what lets a test check their order.
            events_.push_back("start");
            return true;
        };
        hooks_.CloseProgram = [this] {
            events_.push_back("close");
            // The member is read when the close is asked for, so a test can still change the
            // answer after SetUp.
            return closeAccepted_;
        };
    }
    // Puts a version file, an updater and its sum file on the site. With goodSum false the sum is
    // that of the text "other": well formed, so it can be read, but not matching the updater.
    void Publish(const std::vector<uint8_t>& version, const std::string& updater, bool goodSum = true) {
        WriteAll(site_.Path() / "UpdateKo.vko", version);
        WriteText(site_.Path() / "UpdateKo", updater);
        const QByteArray sum =
            QCryptographicHash::hash(QByteArray::fromStdString(goodSum ? updater : "other"),
                                     QCryptographicHash::Sha256)
                .toHex();
        WriteText(site_.Path() / "UpdateKo.sha256", sum.toStdString() + "  UpdateKo\n");
    }
    // The first address of each pair lies under `missing/`, which the tests do not publish, so the
    // server answers 404 and the check has to go on to the fallback. There is no address for the
    // sum file: the check forms it by adding ".sha256" to the updater's address.
    void PointAt(const LoopbackServer& server) {
        context_.Addresses.VersionUrl = server.Url("missing/UpdateKo.vko");
        context_.Addresses.VersionFallbackUrl = server.Url("UpdateKo.vko");
        context_.Addresses.UpdaterUrl = server.Url("missing/UpdateKo");
        context_.Addresses.UpdaterFallbackUrl = server.Url("UpdateKo");
    }
    fs::path Temp(const char* name) const { return program_.Path() / "Files" / "Temp" / name; }
    fs::path Settings() const { return program_.Path() / "Files" / "Ko_Settings.ini"; }

    TempFolder program_;
    TempFolder site_;
    // The addresses stay empty until a test calls PointAt or sets them itself.
    UpdateCheckContext context_;
    UpdateHooks hooks_;
    ScriptedMessages messages_;
    // Stays empty when the check offers no caption.
    std::string caption_;
    // Holds the addresses fetched through the Download hook, in order and with the failed ones.
    // Version files are absent from it when a test sets DownloadVersionFile.
    std::vector<std::string> contacted_;
    std::vector<std::string> started_;
    std::vector<uint8_t> startedBytes_; // what the started name held as it was started
    std::vector<std::string> events_;
    bool closeAccepted_ = true;
};

// With both first addresses answering 404, the check fetches the version file, the updater and the
// sum file from the fallback, then asks for the close and only after it starts the updater.
TEST_F(UpdateCheck, AMissingPrimaryMovesToTheFallbackAndTheUpdaterStartsAfterTheClose) {
    Publish({1, 2, 5}, "#!/bin/sh\nexit 0\n");
    LoopbackServer server(site_.Path());
    ASSERT_NE(server.Port(), 0);
    PointAt(server);
    EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::HandedOff);
    EXPECT_EQ(caption_, "Check Updates (Update 1.2.05 Available)");
    ASSERT_EQ(messages_.Shown.size(), 1u);
    EXPECT_EQ(messages_.Shown[0].title, "Update Available");
    // The close comes first, so that a user who stops it also stops the update.
    EXPECT_EQ(events_, (std::vector<std::string>{"close", "start"}));
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(startedBytes_, ReadFile(site_.Path() / "UpdateKo")) << "started from the checked descriptor";
    EXPECT_EQ(ReadFile(Temp("UpdateKo")), ReadFile(site_.Path() / "UpdateKo"));
    // The start needs the file to be executable, so the check has to give the downloaded file that
    // permission; the test looks at the owner's bit alone.
    EXPECT_NE(fs::status(Temp("UpdateKo")).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(fs::exists(Temp("UpdateKo.vko")));
    const std::string folder = program_.Path().string();
    // The process number 4242 is 0x1092, written as 0x92, 0x10. The folder's name differs from run
    // to run, so its length is worked out here, low byte first.
    std::vector<uint8_t> handOff = {0x92,
                                    0x10,
                                    8,
                                    0,
                                    8,
                                    0,
                                    'v',
                                    'o',
                                    'r',
                                    'n',
                                    'a',
                                    '-',
                                    'k',
                                    'o',
                                    8,
                                    0,
                                    static_cast<uint8_t>(folder.size()),
                                    static_cast<uint8_t>(folder.size() >> 8)};
    handOff.insert(handOff.end(), folder.begin(), folder.end());
    EXPECT_EQ(ReadFile(Temp("UpdateKo.bin")), handOff);
    // rfind with position 0 matches only at the very start, so this checks that each address
    // begins with the loopback host.
    for (const std::string& url : contacted_)
        EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
}

// The start-up fetches the version file quietly and the updater and its sum with their progress
// shown: the check hands each download to the hook its caller chose for it, the version file
// within its deadline.
TEST_F(UpdateCheck, TheVersionFileGoesThroughItsOwnDownloadWhenOneIsGiven) {
    Publish({1, 2, 5}, "#!/bin/sh\nexit 0\n");
    LoopbackServer server(site_.Path());
    PointAt(server);
    std::vector<std::string> quiet;
    // The hook keeps a reference to the local list, which lives until the test ends and so
    // outlasts the one check made here.
    hooks_.DownloadVersionFile = [&quiet](const std::string& local, const std::string& url, uint64_t maxBytes,
                                          const TransferLimits& limits) {
        // A total above zero shows that a deadline was really passed along with the version file.
        EXPECT_GT(limits.Total.count(), 0) << url;
        quiet.push_back(fs::path(local).filename().string());
        return DownloadUrlToFile(local, url, maxBytes, limits);
    };
    EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::HandedOff);
    // The same name appears twice because the attempt at the first address and the one at the
    // fallback both save to one local file.
    EXPECT_EQ(quiet, (std::vector<std::string>{"UpdateKo.vko", "UpdateKo.vko"}));
    // Only the last part of each address is kept, so `missing/UpdateKo` and `UpdateKo` look alike:
    // two tries for the updater, then one for its sum. The version file must not appear here.
    std::vector<std::string> shown;
    for (const std::string& url : contacted_)
        shown.push_back(url.substr(url.rfind('/') + 1));
    EXPECT_EQ(shown, (std::vector<std::string>{"UpdateKo", "UpdateKo", "UpdateKo.sha256"}));
}

// The user answers Yes to the update and then refuses the close. By then the updater has been
// fetched and checked, yet it must not start.
TEST_F(UpdateCheck, ACancelledCloseStartsNothing) {
    Publish({1, 2, 5}, "#!/bin/sh\n");
    LoopbackServer server(site_.Path());
    PointAt(server);
    closeAccepted_ = false;
    EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::Cancelled);
    EXPECT_EQ(events_, std::vector<std::string>{"close"});
    // A hand-off file left behind would be read by a later check as the result of an update that
    // never ran.
    EXPECT_FALSE(fs::exists(Temp("UpdateKo.bin")));
}

// The updater is started as the file whose sum was checked: a file put at its name while the
// close asks its questions is never started, whether a file or a link, and the real start runs
// the checked one.
TEST_F(UpdateCheck, AFilePutAtTheUpdatersNameDuringTheCloseIsNeverStarted) {
    TempFolder outside;
    const fs::path ran = outside.Path() / "ran";
    // Each script writes its own word to the same file, so that file's content tells which of the
    // two has run.
    const std::string updater = "#!/bin/sh\necho checked > '" + ran.string() + "'\n";
    const std::string planted = "#!/bin/sh\necho planted > '" + ran.string() + "'\n";
    WriteText(outside.Path() / "planted", planted);
    // The planted script can be executed as well; otherwise a wrong start might fail merely for
    // want of permission and go unnoticed.
    fs::permissions(outside.Path() / "planted", fs::perms::owner_all);
    Publish({1, 2, 5}, updater);
    LoopbackServer server(site_.Path());
    PointAt(server);
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link put there" : "a file put there");
        // The close is the moment between the check of the sum and the start, so the exchange is
        // made inside this hook.
        hooks_.CloseProgram = [&] {
            // The name has to be freed first. create_symlink fails on a name in use, and writing
            // to the existing file would change the checked file itself instead of putting another
            // in its place.
            fs::remove(Temp("UpdateKo"));
            if (link)
                fs::create_symlink(outside.Path() / "planted", Temp("UpdateKo"));
            else
                WriteText(Temp("UpdateKo"), planted);
            // For a link this sets the permissions of the file it names, not of the link.
            fs::permissions(Temp("UpdateKo"), fs::perms::owner_all);
            return true;
        };
        // Emptied so that a round in which nothing starts cannot pass on the bytes of the round
        // before.
        startedBytes_.clear();
        EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::HandedOff);
        EXPECT_EQ(std::string(startedBytes_.begin(), startedBytes_.end()), updater);
        EXPECT_EQ(ReadFileString(outside.Path() / "planted"), planted);
    }
    // The real start, through the descriptor.
    hooks_.CloseProgram = [] { return true; };
    // Both hooks are exchanged for this last check: the earlier close hook refers to the loop's
    // `link`, which no longer exists, and the fixture's start hook only takes notes.
    hooks_.StartUpdater = StartUpdaterProgram;
    ASSERT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::HandedOff);
    // The script runs in its own process, so the test polls for up to 500 times 10 ms, 5 seconds.
    // It waits for text and not just for the file, since the shell creates the file before echo
    // fills it.
    for (int i = 0; i < 500 && ReadFileString(ran).empty(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(ReadFileString(ran), "checked\n");
}

// An updater refused after its download starts nothing, and the message and the task log say why:
// a sum that does not match, an empty updater, a sum file missing or holding no sum.
TEST_F(UpdateCheck, ARefusedUpdaterStartsNothingAndSaysWhy) {
    LoopbackServer server(site_.Path());
    PointAt(server);
    std::vector<std::string> logged;
    hooks_.Log = [&logged](const std::string& line) { logged.push_back(line); };
    // The first updater address answers 404, so the reasons name the fallback and the sum file
    // beside it.
    const std::string from = server.Url("UpdateKo");
    const fs::path sumFile = site_.Path() / "UpdateKo.sha256";
    // Publishing is a function because the rows share the same site files: each row sets them up
    // when its turn comes, and Publish puts back what the row before removed or spoilt.
    struct Case {
        const char* Name;
        std::function<void()> Publishing;
        std::string Why;
    };
    const Case cases[] = {
        {"a sum that does not match",
         [&] {
             Publish({1, 2, 5}, "#!/bin/sh\n", false);
         },
         "The updater from " + from + " does not match the SHA-256 sum published in " + from + ".sha256."},
        {"an empty updater",
         [&] {
             Publish({1, 2, 5}, "");
         },
         "The updater from " + from + " is empty."},
        {"no sum file",
         [&] {
             Publish({1, 2, 5}, "#!/bin/sh\n");
             fs::remove(sumFile);
         },
         "Its sum file " + from + ".sha256 could not be fetched: The server answered 404."},
        {"an empty sum file",
         [&] {
             Publish({1, 2, 5}, "#!/bin/sh\n");
             WriteText(sumFile, "");
         },
         "Its sum file " + from + ".sha256 holds no SHA-256 sum."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Publishing();
        messages_.Shown.clear();
        logged.clear();
        EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::Failed);
        EXPECT_TRUE(started_.empty());
        // Not even the close was asked for, so the refusal comes before the program is troubled.
        EXPECT_TRUE(events_.empty());
        ASSERT_FALSE(messages_.Shown.empty());
        EXPECT_EQ(messages_.Shown.back().text, "Update failed. " + c.Why);
        // Comparing the whole list also shows that exactly one line was logged, with the same
        // reason as the message.
        EXPECT_EQ(logged, std::vector<std::string>{"Update refused: " + Temp("UpdateKo").string() + " (" +
                                                   c.Why + ")"});
        EXPECT_FALSE(fs::exists(Temp("UpdateKo")));
        EXPECT_FALSE(fs::exists(Temp("UpdateKo.sha256")));
    }
}

// The site starts empty, so all addresses answer 404. A version file that cannot be fetched is
// passed over without a word, but once the user has said Yes to an update, its failure has to be
// told.
TEST_F(UpdateCheck, BothAddressesFailing) {
    LoopbackServer server(site_.Path());
    PointAt(server);
    // The version file: silence.
    EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::NothingToDo);
    EXPECT_TRUE(messages_.Shown.empty());
    // Both the first address and the fallback were tried before the check gave up.
    EXPECT_EQ(contacted_.size(), 2u);
    // The updater: a message.
    WriteAll(site_.Path() / "UpdateKo.vko", {1, 2, 5});
    // Just the version file has been published by now, so the question is asked and then both
    // updater addresses fail.
    EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::Failed);
    EXPECT_EQ(messages_.Shown.back().text, "Update failed. The server answered 404.");
    EXPECT_TRUE(started_.empty());
}

// Whatever ends the updater's download, the alert says the transfer's own reason and the task log
// keeps it with the file.
TEST_F(UpdateCheck, TheTransfersOwnReasonIsSaidAndLogged) {
    Publish({1, 2, 5}, "#!/bin/sh\n");
    LoopbackServer server(site_.Path());
    ASSERT_NE(server.Port(), 0);
    std::vector<std::string> logged;
    hooks_.Log = [&logged](const std::string& line) { logged.push_back(line); };
    const std::string local = "file://" + site_.Path().string() + "/UpdateKo";
    // A port nothing listens on: the server of a stopped process. The library's words for it
    // end with how long the attempt took, so only their start is fixed.
    std::string closed;
    int closedPort = 0;
    {
        // The server lives only in this block. Its address and port are copied out before it goes,
        // leaving an address with no listener.
        LoopbackServer stopped(site_.Path());
        closed = stopped.Url("UpdateKo");
        closedPort = stopped.Port();
    }
    // Said is compared as a beginning in all rows and, except for the stopped server, also as the
    // full reason.
    struct Case {
        const char* Name;
        std::string Url;
        std::string Said; // the reason, or its start
    };
    const Case cases[] = {
        {"an answer 404", server.Url("missing/UpdateKo"), "The server answered 404."},
        {"an answer 500", server.Url("status/500"), "The server answered 500."},
        {"a redirect", server.Url("302/" + server.Url("UpdateKo")),
         "The server answered 302, a redirect to " + server.Url("UpdateKo") + ", which is not followed."},
        {"no server", closed, "Failed to connect to 127.0.0.1 port " + std::to_string(closedPort)},
        {"another scheme", local,
         "The address " + local + " is refused: only http and https addresses are allowed."},
    };
    // No fallback is set for either file, so the reason under test is not followed by that of a
    // second address.
    context_.Addresses.VersionUrl = server.Url("UpdateKo.vko");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        messages_.Shown.clear();
        logged.clear();
        context_.Addresses.UpdaterUrl = c.Url;
        EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::Failed);
        ASSERT_EQ(messages_.Shown.size(), 2u); // the question, then the failure
        const std::string& said = messages_.Shown[1].text;
        // The message itself is streamed out on failure, as a comparison with 0 would not show
        // what was said.
        EXPECT_EQ(said.rfind("Update failed. " + c.Said, 0), 0u) << said;
        // The reason is cut out of the message and then looked for in the log, so the two must
        // agree word for word, even in the row whose ending is not fixed.
        const std::string why = said.substr(std::string("Update failed. ").size());
        EXPECT_EQ(logged, std::vector<std::string>{"Not downloaded: " + Temp("UpdateKo").string() + " (" +
                                                   why + ")"});
        if (c.Url != closed) {
            EXPECT_EQ(why, c.Said);
        }
        EXPECT_TRUE(started_.empty());
    }
}

// The first check has no address at all. The second has one, but runs as at start-up with the
// check switched off, and so must leave it alone.
TEST_F(UpdateCheck, NothingIsContactedWithoutAnAddressOrWithTheCheckOff) {
    EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::NothingToDo);
    context_.Addresses.VersionUrl = "http://127.0.0.1:9/UpdateKo.vko";
    context_.CheckUpdatesOn = false;
    EXPECT_EQ(CheckForUpdates(false, context_, hooks_), UpdateOutcome::NothingToDo);
    EXPECT_TRUE(contacted_.empty());
    EXPECT_TRUE(messages_.Shown.empty());
}

// The same answer has two effects: from the menu (true) it leaves the settings file as it is, at
// start-up (false) it is remembered there. The menu is tried first, while the file still holds its
// original bytes.
TEST_F(UpdateCheck, NoAtStartUpSwitchesThePromptOffAndNoFromTheMenuChangesNothing) {
    Publish({1, 2, 5}, "#!/bin/sh\n");
    LoopbackServer server(site_.Path());
    PointAt(server);
    const std::vector<uint8_t> settings(40, 0);
    WriteAll(Settings(), settings);
    messages_.Answer = false;
    EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::Declined);
    EXPECT_EQ(ReadFile(Settings()), settings);
    EXPECT_EQ(CheckForUpdates(false, context_, hooks_), UpdateOutcome::Declined);
    std::vector<uint8_t> off = settings;
    // Switching the prompt off changes the first byte from 0 to 0xFF; the other 39 bytes must stay
    // as they were.
    off[0] = 0xFF;
    EXPECT_EQ(ReadFile(Settings()), off);
    EXPECT_TRUE(started_.empty());
}

// A hand-off file found at the next check carries the update's result in its first two bytes: 0, 0
// is a success and 1, 0 a failure. The file is removed once reported, so that a result is told
// only once.
TEST_F(UpdateCheck, TheLastHandOffsResult) {
    // 0: one success message, the file gone, the next check quiet.
    WriteAll(Temp("UpdateKo.bin"), {0, 0, 8, 0});
    EXPECT_EQ(CheckForUpdates(false, context_, hooks_), UpdateOutcome::ResultReported);
    ASSERT_EQ(messages_.Shown.size(), 1u);
    EXPECT_EQ(messages_.Shown[0].text, "Vorna Ko was updated successfully");
    EXPECT_FALSE(fs::exists(Temp("UpdateKo.bin")));
    // The same check again finds no file and, with no address set, has nothing to do.
    EXPECT_EQ(CheckForUpdates(false, context_, hooks_), UpdateOutcome::NothingToDo);
    EXPECT_EQ(messages_.Shown.size(), 1u);

    // A failure, not retried.
    WriteAll(Temp("UpdateKo.bin"), {1, 0});
    // The failure message is a question, so No has to end the check as Declined.
    messages_.Answer = false;
    EXPECT_EQ(CheckForUpdates(false, context_, hooks_), UpdateOutcome::Declined);
    EXPECT_EQ(messages_.Shown.back().text, "Vorna Ko did not update correctly\nTry updating again?");
    // The file goes even though the user declined, or the same question would come back at each
    // start.
    EXPECT_FALSE(fs::exists(Temp("UpdateKo.bin")));

    // The older place: read and deleted.
    WriteAll(program_.Path() / "UpdateKo.bin", {0, 0});
    // The old updater beside the file is removed too; its content plays no part.
    WriteText(program_.Path() / "UpdateKo", "old");
    (void)CheckForUpdates(false, context_, hooks_);
    EXPECT_EQ(messages_.Shown.back().text, "Vorna Ko was updated successfully");
    EXPECT_FALSE(fs::exists(program_.Path() / "UpdateKo.bin"));
    EXPECT_FALSE(fs::exists(program_.Path() / "UpdateKo"));
}

// A hand-off file the updater cannot have left: one task-log line naming it with the reason, no
// question (though Yes would be the answer and an updater address is set), nothing fetched, and
// the file (and any file a link there names) left as it was.
TEST_F(UpdateCheck, AnOddHandOffFileIsLoggedAndAsksNothing) {
    // Plant receives the hand-off file's place and a file of the user's elsewhere, which only the
    // link row uses. Why is a part of the expected log line, not the whole of it.
    struct Row {
        const char* What;
        std::function<void(const fs::path& at, const fs::path& outside)> Plant;
        const char* Why;
    };
    const Row kRows[] = {
        {"a link", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); },
         "is a link"},
        {"unreadable",
         [](const fs::path& at, const fs::path&) {
             WriteAll(at, {1, 0});
             ::chmod(at.c_str(), 0);
         },
         "cannot be read"},
        {"64 MB",
         [](const fs::path& at, const fs::path&) {
             WriteAll(at, {1, 0});
             // The file keeps its first bytes 1, 0 and is stretched to 64 * 1,048,576 = 67,108,864
             // bytes. Had it been read as a result, it would have raised the question of a failed
             // update.
             fs::resize_file(at, 64u << 20);
         },
         "is too large"},
        {"empty", [](const fs::path& at, const fs::path&) { WriteAll(at, {}); }, "is empty"},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, "is a folder"},
    };
    TempFolder outside;
    const fs::path usersFile = outside.Path() / "result.bin";
    // These bytes also say "failed", so following the link would show itself by a question.
    WriteAll(usersFile, {1, 0, 8, 0});
    context_.Addresses.UpdaterUrl = "http://127.0.0.1:9/UpdateKo";
    messages_.Answer = true;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.What);
        if (std::string_view(row.What) == "unreadable" && ::geteuid() == 0) continue; // root reads all
        const fs::path at = Temp("UpdateKo.bin");
        // remove_all also clears a folder, which a plain remove does only when it is empty.
        fs::remove_all(at);
        row.Plant(at, usersFile);
        // symlink_status looks at the link itself; status would follow it and report the user's
        // file instead.
        const auto before = fs::symlink_status(at).type();
        // The size is taken for regular files alone; 0 stands for the rest and for the empty file,
        // and the comparison below is then skipped.
        const uintmax_t size = fs::is_regular_file(fs::symlink_status(at)) ? fs::file_size(at) : 0;
        std::vector<std::string> logged;
        // Set anew in each round, because the hook refers to a list that lives only as long as the
        // round.
        hooks_.Log = [&logged](const std::string& line) { logged.push_back(line); };
        messages_.Shown.clear();
        contacted_.clear();

        EXPECT_EQ(CheckForUpdates(false, context_, hooks_), UpdateOutcome::NothingToDo);
        // front() is called only when the expectation fails, and then the list has an entry;
        // googletest does not evaluate the streamed part otherwise.
        EXPECT_TRUE(messages_.Shown.empty()) << messages_.Shown.front().text;
        EXPECT_TRUE(contacted_.empty());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(at.string()), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(row.Why), std::string::npos) << logged[0];
        EXPECT_EQ(fs::symlink_status(at).type(), before);
        if (size > 0) {
            EXPECT_EQ(fs::file_size(at), size);
        }
        EXPECT_EQ(ReadFile(usersFile), (std::vector<uint8_t>{1, 0, 8, 0}));
        ::chmod(at.c_str(), 0644);
        // For a link this removes the link alone and leaves the user's file in place.
        fs::remove_all(at);
    }
}

// The updater offered elsewhere would pass the sum check, so following the redirect would end in
// HandedOff. The expected failure therefore comes from the redirect itself.
TEST_F(UpdateCheck, ARedirectElsewhereIsNotFollowed) {
    // Another address offers an updater with its matching sum; the configured one only points
    // there, for the updater and (through the same address) its sum.
    TempFolder elsewhere;
    WriteText(elsewhere.Path() / "UpdateKo", "#!/bin/sh\nexit 0\n");
    const QByteArray sum =
        QCryptographicHash::hash("#!/bin/sh\nexit 0\n", QCryptographicHash::Sha256).toHex();
    WriteText(elsewhere.Path() / "UpdateKo.sha256", sum.toStdString() + "  UpdateKo\n");
    LoopbackServer other(elsewhere.Path());
    LoopbackServer server(site_.Path());
    ASSERT_NE(other.Port(), 0);
    ASSERT_NE(server.Port(), 0);
    WriteAll(site_.Path() / "UpdateKo.vko", {1, 2, 5});
    context_.Addresses.VersionUrl = server.Url("UpdateKo.vko");
    context_.Addresses.UpdaterUrl = server.Url("302/" + other.Url("UpdateKo"));
    EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::Failed);
    EXPECT_EQ(messages_.Shown.back().text, "Update failed. The server answered 302, a redirect to " +
                                               other.Url("UpdateKo") + ", which is not followed.");
    EXPECT_TRUE(started_.empty());
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(fs::exists(Temp("UpdateKo")));

    // A redirected download names where it led and leaves the file as it was.
    WriteText(Temp("kept.txt"), "before");
    // The same rule at the level of a single transfer: its message carries both the 302 and the
    // address it led to.
    const std::string error = DownloadUrlToFile(Temp("kept.txt").string(),
                                                server.Url("302/" + other.Url("UpdateKo")), kUpdaterMaxBytes)
                                  .Message;
    EXPECT_NE(error.find("302"), std::string::npos) << error;
    EXPECT_NE(error.find(other.Url("UpdateKo")), std::string::npos) << error;
    EXPECT_EQ(ReadFile(Temp("kept.txt")), (std::vector<uint8_t>{'b', 'e', 'f', 'o', 'r', 'e'}));
}

// Run as at start-up, where a version file that does not arrive passes without message or caption.
// One address is set, so one attempt is expected.
TEST_F(UpdateCheck, AStalledServerIsGivenUpOnBeforeItAnswers) {
    // The server accepts and then sends nothing for 12 s, well past the 4 s without data after
    // which a transfer gives up (and short of the 30 s limit of the whole transfer).
    Publish({1, 2, 5}, "#!/bin/sh\n");
    LoopbackServer server(site_.Path());
    ASSERT_NE(server.Port(), 0);
    context_.Addresses.VersionUrl = server.Url("stall/12/UpdateKo.vko");
    EXPECT_EQ(CheckForUpdates(false, context_, hooks_), UpdateOutcome::NothingToDo);
    EXPECT_TRUE(messages_.Shown.empty());
    EXPECT_EQ(caption_, "");
    EXPECT_EQ(contacted_.size(), 1u);
    EXPECT_FALSE(fs::exists(Temp("UpdateKo.vko")));
}

// A server that sends 2 bytes a second never looks stalled, yet would hold the window for ever:
// the version check (both addresses) ends within its 10 s, silently as at start-up; the updater,
// after the user's Yes, is given up on after 10 s below 1 KiB a second, with the failure said.
TEST_F(UpdateCheck, ATricklingServerIsGivenUpOnInTime) {
    // At 2 bytes a second these 4000 bytes would take 2000 seconds, so the updater cannot arrive
    // within the time allowed below.
    Publish({1, 2, 5}, std::string(4000, '#'));
    WriteAll(site_.Path() / "long.vko", std::vector<uint8_t>(1000, 1));
    LoopbackServer server(site_.Path());
    ASSERT_NE(server.Port(), 0);
    using Clock = std::chrono::steady_clock;
    // The steady clock is unaffected when the system's time is set, so the measured spans hold.
    const auto seconds = [](Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    };

    context_.Addresses.VersionUrl = server.Url("trickle/2/long.vko");
    // The fallback's file has 3 bytes and would arrive in a second or two even at this pace. That
    // the check still ends with nothing shows that the 10 s cover both addresses together and do
    // not begin again for the second.
    context_.Addresses.VersionFallbackUrl = server.Url("trickle/2/UpdateKo.vko");
    Clock::time_point start = Clock::now();
    EXPECT_EQ(CheckForUpdates(false, context_, hooks_), UpdateOutcome::NothingToDo);
    // The trickle alone would take half an hour; the margin over the 10 s is for a busy machine.
    EXPECT_LT(seconds(start), 11.5);
    EXPECT_TRUE(messages_.Shown.empty());
    EXPECT_FALSE(fs::exists(Temp("UpdateKo.vko")));

    context_.Addresses.VersionUrl = server.Url("UpdateKo.vko");
    // Without a fallback the updater's part starts at once, and its time is measured from a new
    // start.
    context_.Addresses.VersionFallbackUrl.clear();
    context_.Addresses.UpdaterUrl = server.Url("trickle/2/UpdateKo");
    start = Clock::now();
    EXPECT_EQ(CheckForUpdates(false, context_, hooks_), UpdateOutcome::Failed);
    // About 10 s pass before the slow transfer is given up; the rest is margin for the question,
    // the version file and a busy machine.
    EXPECT_LT(seconds(start), 15.0);
    ASSERT_EQ(messages_.Shown.size(), 2u); // the question, then the failure
    EXPECT_EQ(messages_.Shown.back().text.rfind("Update failed. Operation too slow.", 0), 0u)
        << messages_.Shown.back().text;
    EXPECT_TRUE(started_.empty());
    EXPECT_FALSE(fs::exists(Temp("UpdateKo")));
    EXPECT_FALSE(fs::exists(Temp("UpdateKo.part")));
}

// A failed download leaves the older file untouched and a successful one replaces it completely,
// both with an answer from the server and with no server at all.
TEST_F(UpdateCheck, ADownloadIsWholeOrNothing) {
    LoopbackServer server(site_.Path());
    WriteText(Temp("kept.txt"), "before");
    EXPECT_FALSE(
        DownloadUrlToFile(Temp("kept.txt").string(), server.Url("missing.txt"), kVersionFileMaxBytes).Ok());
    EXPECT_EQ(ReadFile(Temp("kept.txt")), (std::vector<uint8_t>{'b', 'e', 'f', 'o', 'r', 'e'}));
    EXPECT_FALSE(fs::exists(Temp("kept.txt.part")));
    WriteText(site_.Path() / "new.txt", "after");
    EXPECT_TRUE(
        DownloadUrlToFile(Temp("kept.txt").string(), server.Url("new.txt"), kVersionFileMaxBytes).Ok());
    // The new text is one byte shorter than the old: written over it without cutting the file, it
    // would read "aftere".
    EXPECT_EQ(ReadFile(Temp("kept.txt")), (std::vector<uint8_t>{'a', 'f', 't', 'e', 'r'}));
    server.Stop();
    EXPECT_FALSE(
        DownloadUrlToFile(Temp("kept.txt").string(), server.Url("new.txt"), kVersionFileMaxBytes).Ok());
}

// A download that cannot be written (on a disk that takes 8 bytes of a file, over a read-only
// file) leaves the older file as it was, with its permissions, and nothing beside it.
TEST_F(UpdateCheck, ADownloadThatCannotBeWrittenKeepsTheOlderFile) {
    LoopbackServer server(site_.Path());
    ASSERT_NE(server.Port(), 0);
    // At 100 bytes the file is well past the 8 bytes the lowered limit lets through, while
    // "before" with its 6 bytes fits.
    WriteAll(site_.Path() / "hundred.txt", std::vector<uint8_t>(100, 'x'));
    const fs::path kept = Temp("kept.txt");
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        WriteText(kept, "before");
        // The writable round keeps whatever mode the new file was given, so the later comparison
        // works for both rounds.
        const fs::perms mode = readOnly
                                   ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read
                                   : fs::status(kept).permissions();
        fs::permissions(kept, mode);
        // Counts the entries of the folder, the kept file included. An unchanged count shows that
        // no temporary file stayed behind, whatever its name.
        const auto filesBeside = [&] {
            return std::distance(fs::directory_iterator(kept.parent_path()), fs::directory_iterator());
        };
        const auto beside = filesBeside();
        std::string error;
        {
            // The limit is held in an optional so that only one round sets it, and the block's end
            // lifts it before the test goes on.
            std::optional<FileSizeLimit> fullDisk;
            // The read-only round runs without the limit, so its failure must come from the file's
            // mode. Renaming over a file needs only write permission for the folder, so the mode
            // would not stop a replacement by itself.
            if (!readOnly) {
                ASSERT_TRUE(fullDisk.emplace(8).Lowered());
            }
            error = DownloadUrlToFile(kept.string(), server.Url("hundred.txt"), kVersionFileMaxBytes).Message;
        }
        EXPECT_NE(error, "");
        EXPECT_EQ(ReadFile(kept), (std::vector<uint8_t>{'b', 'e', 'f', 'o', 'r', 'e'}));
        EXPECT_EQ(fs::status(kept).permissions(), mode);
        EXPECT_EQ(filesBeside(), beside);
        // Gives write permission back, without which a round added after the read-only one could
        // not rewrite the file.
        fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    }
}

// A download is kept to what its use can take: past its limit it fails whole, and the check
// counts an oversized version file as not fetched and moves on to the fallback.
TEST_F(UpdateCheck, ADownloadPastItsLimitFailsWhole) {
    LoopbackServer server(site_.Path());
    ASSERT_NE(server.Port(), 0);
    WriteText(Temp("kept.txt"), "before");
    WriteAll(site_.Path() / "hundred.txt", std::vector<uint8_t>(100, 'x'));
    // The limit is one byte short of the file, and the message has to name it; the next download
    // shows that a file of exactly the limit, 100 bytes, is accepted.
    const std::string refused =
        DownloadUrlToFile(Temp("kept.txt").string(), server.Url("hundred.txt"), 99).Message;
    EXPECT_NE(refused.find("99 bytes"), std::string::npos) << refused;
    EXPECT_EQ(ReadFile(Temp("kept.txt")), (std::vector<uint8_t>{'b', 'e', 'f', 'o', 'r', 'e'}));
    EXPECT_FALSE(fs::exists(Temp("kept.txt.part")));
    EXPECT_TRUE(DownloadUrlToFile(Temp("kept.txt").string(), server.Url("hundred.txt"), 100).Ok());
    EXPECT_EQ(ReadFile(Temp("kept.txt")).size(), 100u);

    Publish({1, 2, 5}, "#!/bin/sh\nexit 0\n");
    // One byte over the limit, with 1.2.6 at its start. That is newer than the fallback's 1.2.5,
    // so the caption shows which of the two files was used.
    std::vector<uint8_t> oversized(kVersionFileMaxBytes + 1, 0);
    oversized[0] = 1;
    oversized[1] = 2;
    oversized[2] = 6;
    WriteAll(site_.Path() / "big" / "UpdateKo.vko", oversized);
    PointAt(server);
    // Set after PointAt, which would otherwise put its own first address back.
    context_.Addresses.VersionUrl = server.Url("big/UpdateKo.vko");
    EXPECT_EQ(CheckForUpdates(true, context_, hooks_), UpdateOutcome::HandedOff);
    EXPECT_EQ(caption_, "Check Updates (Update 1.2.05 Available)") << "the fallback's version";
    // Asserted before the two entries are read by index, so a short list ends the test here.
    ASSERT_GE(contacted_.size(), 2u);
    EXPECT_EQ(contacted_[0], server.Url("big/UpdateKo.vko"));
    EXPECT_EQ(contacted_[1], server.Url("UpdateKo.vko"));
}

// The network library is opened at the first transfer, from the first name that loads and has
// every function a transfer calls; without one, the transfer fails as an unreachable server does,
// saying why, and the program goes on.
TEST(TransferLibrary, WithoutTheLibraryATransferFailsWithTheReason) {
    // Sonames are tried in the order given. End and Said are the expected outcome, with an empty
    // text for success.
    struct Case {
        const char* Name;
        std::vector<const char*> Sonames;
        TransferEnd End;
        std::string Said;
    };
    // When several names fail, the first one's reason is given, as the third row shows. libc.so.6
    // does load but has no curl_global_init, so loading alone is not enough. The fifth row offers
    // just the first of the program's own names, so that library has to be present on the machine
    // running the tests.
    const Case cases[] = {
        {"a missing library",
         {"libvorna-missing.so.9"},
         TransferEnd::Unreachable,
         "The network library could not be loaded: libvorna-missing.so.9: cannot open shared object file: No "
         "such file or directory"},
        {"a library without its functions",
         {"libc.so.6"},
         TransferEnd::Unreachable,
         "The network library could not be loaded: libc.so.6 lacks curl_global_init."},
        {"the first name failing, said when the second fails too",
         {"libvorna-missing.so.9", "libc.so.6"},
         TransferEnd::Unreachable,
         "The network library could not be loaded: libvorna-missing.so.9: cannot open shared object file: No "
         "such file or directory"},
        {"no name",
         {},
         TransferEnd::Unreachable,
         "The network library could not be loaded: no library was named."},
        {"the next name that loads",
         {"libvorna-missing.so.9", kTransferLibraryNames[0]},
         TransferEnd::Done,
         ""},
        {"the program's own names",
         {std::begin(kTransferLibraryNames), std::end(kTransferLibraryNames)},
         TransferEnd::Done,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row passes its own list of names, and a failure in one row must not keep a later
        // row from succeeding.
        const TransferResult result = OpenTransferLibrary(c.Sonames);
        EXPECT_EQ(result.End, c.End);
        EXPECT_EQ(result.Message, c.Said);
    }
}

} // namespace
