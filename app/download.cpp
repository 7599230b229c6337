#include "app/download.h"

#include "analysis/historyupdate.h"
#include "app/qtconvert.h"
#include "textio/messages.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

#ifndef KENO_VERSION
#define KENO_VERSION "0"
#endif

namespace {

QString text(std::string_view s) { return qtconvert::text(s); }

constexpr int maxRedirects = 5;
constexpr qint64 certificateFileLimit = qint64{4} << 20;

bool redirectStatus(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

} // namespace

Download::Download(QObject *parent) : QObject(parent), network_(new QNetworkAccessManager(this)), silence_(new QTimer(this))
{
    // The proxy the system is set to (environment on Linux, the Internet options on Windows).
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    silence_->setSingleShot(true);
    connect(silence_, &QTimer::timeout, this, [this] {
        fail(text(keno::text::downloadTimeout((timeoutMs_ + 999) / 1000)));
    });
}

Download::~Download()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

bool Download::haveTls() { return QSslSocket::supportsSsl(); }

void Download::start(const DownloadRequest &request)
{
    body_.clear();
    failure_.clear();
    cancelled_ = false;
    sslErrors_.clear();
    redirects_ = 0;
    timeoutMs_ = request.timeoutMs;
    using Step = DownloadResult::Step;
    const auto refuse = [this](const QString &reason, Step step) {
        DownloadResult r;
        r.outcome = DownloadResult::Outcome::Failed;
        r.reason = reason;
        r.step = step;
        // After the caller's start returns, as every other end.
        QTimer::singleShot(0, this, [this, r] { emit finished(r); });
    };
    if (!haveTls())
        return refuse(text(keno::text::downloadNoTls), Step::Program);
    if (!request.address.isValid() || request.address.scheme() != QLatin1String("https"))
        return refuse(text(keno::text::downloadNotHttps), Step::Address);

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!request.certificates.isEmpty()) {
        // A certificate file is a few KB; a folder, a pipe or anything huge is no such file.
        const QFileInfo file(request.certificates);
        const QList<QSslCertificate> extra = file.isFile() && file.size() <= certificateFileLimit
                                                 ? QSslCertificate::fromPath(request.certificates, QSsl::Pem)
                                                 : QList<QSslCertificate>();
        if (extra.isEmpty())
            return refuse(text(keno::text::downloadCertificates(qtconvert::utf8(request.certificates))), Step::Certificate);
        tls.addCaCertificates(extra);
    }

    request_ = QNetworkRequest(request.address);
    request_.setSslConfiguration(tls);
    request_.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("keno-eletut/" KENO_VERSION));
    // Redirects are followed here, each looked at first: only https, at most maxRedirects.
    request_.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!request.etag.isEmpty())
        request_.setRawHeader("If-None-Match", request.etag.toLatin1());
    if (!request.lastModified.isEmpty())
        request_.setRawHeader("If-Modified-Since", request.lastModified.toLatin1());
    send(request.address);
}

void Download::send(const QUrl &url)
{
    request_.setUrl(url);
    body_.clear();
    skipped_ = 0;
    sslErrors_.clear();
    reply_ = network_->get(request_);
    silence_->start(timeoutMs_);
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        silence_->start(timeoutMs_);
        if (redirectStatus(reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())) {
            skipped_ += static_cast<std::uint64_t>(reply_->readAll().size()); // the page of a redirect
            if (skipped_ > keno::operatorFileLimit)
                fail(text(keno::text::downloadTooLarge), DownloadResult::Step::Address);
            return;
        }
        const QByteArray more = reply_->readAll();
        if (static_cast<std::uint64_t>(body_.size()) + static_cast<std::uint64_t>(more.size()) > keno::operatorFileLimit)
            return fail(text(keno::text::downloadTooLarge), DownloadResult::Step::Address);
        body_ += more;
        emit received(body_.size());
    });
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        silence_->start(timeoutMs_);
        // A body announced over the bound is refused before it comes.
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 200 && length.isValid() && length.toULongLong() > keno::operatorFileLimit)
            fail(text(keno::text::downloadTooLarge), DownloadResult::Step::Address);
    });
    connect(reply_, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errors) {
        for (const QSslError &e : errors)
            sslErrors_ << static_cast<int>(e.error());
    });
    connect(reply_, &QNetworkReply::finished, this, &Download::replyFinished);
}

void Download::cancel()
{
    if (!reply_)
        return;
    cancelled_ = true;
    reply_->abort();
}

void Download::fail(const QString &reason, DownloadResult::Step step)
{
    if (!reply_ || !failure_.isEmpty() || cancelled_)
        return;
    failure_ = reason;
    failureStep_ = step;
    reply_->abort();
}

void Download::replyFinished()
{
    silence_->stop();
    QNetworkReply *reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    DownloadResult r;
    if (cancelled_) {
        r.outcome = DownloadResult::Outcome::Cancelled;
        return end(std::move(r));
    }
    r.outcome = DownloadResult::Outcome::Failed;
    if (!failure_.isEmpty()) {
        r.reason = failure_;
        r.step = failureStep_;
        return end(std::move(r));
    }
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray rest = reply->readAll();
        if (static_cast<std::uint64_t>(body_.size()) + static_cast<std::uint64_t>(rest.size()) > keno::operatorFileLimit) {
            r.reason = text(keno::text::downloadTooLarge);
            r.step = DownloadResult::Step::Address;
            return end(std::move(r));
        }
        body_ += rest;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError && redirectStatus(status)) {
        const QUrl next = reply->url().resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
        if (++redirects_ > maxRedirects) {
            r.reason = text(keno::text::downloadTooManyRedirects);
            r.step = DownloadResult::Step::Address;
            return end(std::move(r));
        }
        if (!next.isValid() || next.scheme() != QLatin1String("https")) {
            r.reason = text(keno::text::downloadInsecureRedirect(qtconvert::utf8(next.toDisplayString())));
            r.step = DownloadResult::Step::Address;
            return end(std::move(r));
        }
        return send(next);
    }
    if (error == QNetworkReply::NoError && status == 304) {
        r.outcome = DownloadResult::Outcome::NotModified;
        return end(std::move(r));
    }
    if ((status < 200 || status >= 300) && status != 304 && status != 0) {
        r.reason = text(keno::text::downloadHttpStatus(status));
        // The address is wrong (404, 410, 403...); a server's own fault (5xx) passes.
        if (status >= 400 && status < 500)
            r.step = DownloadResult::Step::Address;
        return end(std::move(r));
    }
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::NoError:
        break;
    case E::HostNotFoundError:
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::UnknownNetworkError:
        r.reason = text(keno::text::downloadHostNotFound);
        return end(std::move(r));
    case E::ConnectionRefusedError:
        r.reason = text(keno::text::downloadRefused);
        return end(std::move(r));
    case E::RemoteHostClosedError:
        r.reason = body_.isEmpty() ? text(keno::text::downloadClosed)
                                   : text(keno::text::downloadCut(static_cast<unsigned long long>(body_.size()),
                                                                  reply->header(QNetworkRequest::ContentLengthHeader).toULongLong()));
        return end(std::move(r));
    case E::TooManyRedirectsError:
        r.reason = text(keno::text::downloadTooManyRedirects);
        r.step = DownloadResult::Step::Address;
        return end(std::move(r));
    case E::InsecureRedirectError:
        r.reason = text(keno::text::downloadInsecureRedirect(qtconvert::utf8(reply->url().toDisplayString())));
        r.step = DownloadResult::Step::Address;
        return end(std::move(r));
    case E::SslHandshakeFailedError: {
        const auto has = [this](QSslError::SslError e) { return sslErrors_.contains(static_cast<int>(e)); };
        if (has(QSslError::CertificateExpired) || has(QSslError::CertificateNotYetValid))
            r.reason = text(keno::text::downloadExpired);
        else if (has(QSslError::HostNameMismatch))
            r.reason = text(keno::text::downloadOtherName);
        else if (!sslErrors_.isEmpty())
            r.reason = text(keno::text::downloadUntrusted);
        else
            r.reason = text(keno::text::downloadTlsFailed);
        r.step = DownloadResult::Step::Certificate;
        return end(std::move(r));
    }
    case E::TimeoutError:
        r.reason = text(keno::text::downloadTimeout((timeoutMs_ + 999) / 1000));
        return end(std::move(r));
    default:
        r.reason = text(keno::text::downloadOther(static_cast<int>(error)));
        return end(std::move(r));
    }
    // A body shorter than its Content-Length (where it came as sent, not unpacked on the way).
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && reply->rawHeader("Content-Encoding").isEmpty()
        && length.toULongLong() != static_cast<unsigned long long>(body_.size())) {
        r.reason = text(keno::text::downloadCut(static_cast<unsigned long long>(body_.size()), length.toULongLong()));
        return end(std::move(r));
    }
    r.outcome = DownloadResult::Outcome::Received;
    r.body = std::move(body_);
    body_ = QByteArray();
    r.etag = QString::fromLatin1(reply->rawHeader("ETag"));
    r.lastModified = QString::fromLatin1(reply->rawHeader("Last-Modified"));
    end(std::move(r));
}

void Download::end(DownloadResult result) { emit finished(result); }
