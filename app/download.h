#pragma once
// Fetching the operator's file for Frissítés: one HTTPS GET into memory, with Qt Network. The
// body is bounded as a picked file is (operatorFileLimit), a silence longer than the timeout ends
// it, redirects are followed only to https and at most five times, and the validators of the last
// download (ETag, Last-Modified) let the server answer 304. Every failure comes back with its
// reason in Hungarian (textio/messages.h); nothing here writes a file.

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct DownloadRequest {
    QUrl address;
    QString certificates;     // a PEM file of extra trusted certificates; empty for none
    QString etag;             // of the last download of this address, sent as If-None-Match
    QString lastModified;     // sent as If-Modified-Since
    int timeoutMs = 30'000;   // no answer, or no data, for this long ends it
};

struct DownloadResult {
    enum class Outcome { Received, NotModified, Cancelled, Failed };
    Outcome outcome = Outcome::Cancelled;
    QByteArray body;
    QString reason;       // Failed: why, in Hungarian
    // Failed: what the player can do about it (the box's last line): look at the network, at the
    // address in the settings file, at the certificates, or install the program again.
    enum class Step { Network, Address, Certificate, Program };
    Step step = Step::Network;
    QString etag;         // of the answer, to send next time
    QString lastModified;
};

class Download : public QObject {
    Q_OBJECT
public:
    explicit Download(QObject *parent = nullptr);
    ~Download() override;

    bool running() const { return reply_ != nullptr; }
    // Starts the download; finished follows once, also for a failure found before any request.
    void start(const DownloadRequest &request);
    // Stops it at once; finished follows with Cancelled.
    void cancel();

    // Whether this Qt has a TLS backend at all (the plugin beside the program on Windows).
    static bool haveTls();

signals:
    void received(std::int64_t bytes);
    void finished(const DownloadResult &result);

private:
    void send(const QUrl &url);
    void end(DownloadResult result);
    void replyFinished();
    void fail(const QString &reason, DownloadResult::Step step = DownloadResult::Step::Network);

    QNetworkAccessManager *network_;
    QNetworkReply *reply_ = nullptr;
    QNetworkRequest request_;
    QTimer *silence_;
    QByteArray body_;
    std::uint64_t skipped_ = 0; // of a redirect's page, which is read and dropped
    QString failure_;   // set before an abort of our own
    DownloadResult::Step failureStep_ = DownloadResult::Step::Network;
    bool cancelled_ = false;
    int timeoutMs_ = 30'000;
    int redirects_ = 0;
    QList<int> sslErrors_;
};
