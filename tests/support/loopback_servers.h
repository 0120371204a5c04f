#pragma once
// The loopback servers (loopback_servers.py, its path in VORNA_LOOPBACK_SERVERS) serving a temporary folder
// on 127.0.0.1: the web server, and the FTP server when an FTP user is given; ended by their process id.
// A silent FTP server (any login) takes an upload's data and then never answers again.
#include <QCryptographicHash>
#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

// Puts an update in `folder` for the servers to offer: the version file (its bytes), the updater
// and the updater's sum.
inline void PublishUpdate(const std::filesystem::path& folder, const std::string& version,
                          const std::string& updater) {
    std::ofstream(folder / "UpdateKo.vko", std::ios::binary | std::ios::trunc) << version;
    std::ofstream(folder / "UpdateKo", std::ios::binary | std::ios::trunc) << updater;
    std::ofstream(folder / "UpdateKo.sha256", std::ios::binary | std::ios::trunc)
        << QCryptographicHash::hash(QByteArray::fromStdString(updater), QCryptographicHash::Sha256)
               .toHex()
               .toStdString();
}

class LoopbackServers {
  public:
    struct FtpUser {
        QString Name;
        QString Password;
        bool Silent = false; // the FTP server that never answers after an upload's data
    };
    explicit LoopbackServers(const std::filesystem::path& folder, std::optional<FtpUser> ftp = std::nullopt) {
        // The system's interpreter carries the FTP server package.
        process_.setProgram(std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3");
        QStringList arguments = {VORNA_LOOPBACK_SERVERS, QString::fromStdString(folder.string())};
        if (ftp && ftp->Silent)
            arguments << "--silent-ftp";
        else if (ftp)
            arguments << "--ftp" << ftp->Name << ftp->Password;
        process_.setArguments(arguments);
        process_.start();
        if (!process_.waitForStarted(5000)) return;
        while ((http_ == 0 || (ftp && ftp_ == 0)) && process_.waitForReadyRead(10000)) {
            while (process_.canReadLine()) {
                const QStringList words = QString::fromUtf8(process_.readLine()).split(' ');
                if (words.size() != 2) continue;
                (words[0] == "http" ? http_ : ftp_) = words[1].trimmed().toInt();
            }
        }
        wantFtp_ = ftp.has_value();
    }
    ~LoopbackServers() { Stop(); }
    LoopbackServers(const LoopbackServers&) = delete;
    LoopbackServers& operator=(const LoopbackServers&) = delete;
    void Stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool Ready() const { return http_ != 0 && (!wantFtp_ || ftp_ != 0); }
    int Port() const { return http_; }
    // The web address of `name` in the served folder.
    std::string Url(const std::string& name) const { return Http() + name; }
    std::string Http() const { return "http://127.0.0.1:" + std::to_string(http_) + "/"; }
    std::string Ftp() const { return "ftp://127.0.0.1:" + std::to_string(ftp_) + "/"; }

  private:
    QProcess process_;
    int http_ = 0;
    int ftp_ = 0;
    bool wantFtp_ = false;
};
