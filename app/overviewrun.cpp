#include "overviewrun.h"

#include "app/qtconvert.h"
#include "textio/messages.h"

#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>

OverviewRun::OverviewRun(QWidget *window) : QObject(window), window_(window) {}

OverviewRun::~OverviewRun() { stop(); }

void OverviewRun::stop()
{
    if (thread_) {
        job_->progress.cancel = true;
        thread_->disconnect(this);
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    delete ticker_;
    ticker_ = nullptr;
    delete dialog_;
    dialog_ = nullptr;
}

void OverviewRun::start(std::shared_ptr<RunJob> job, std::optional<RunDialog> dialog)
{
    stop();
    job_ = std::move(job);
    if (dialog) {
        const int total = static_cast<int>(std::min<std::size_t>(dialog->total, INT_MAX));
        dialog_ = new QProgressDialog(dialog->label, dialog->cancel, 0, total, window_);
        dialog_->setObjectName(QStringLiteral("overviewProgress"));
        dialog_->setWindowTitle(qtconvert::text(keno::ProgramTag));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(500);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setValue(0);
        connect(dialog_, &QProgressDialog::canceled, this, &OverviewRun::cancel);
        ticker_ = new QTimer(this);
        connect(ticker_, &QTimer::timeout, this, [this] {
            // Once the dialog shows, setValue lets the event loop run, and with it the end of the
            // run, which deletes the dialog: that end waits until setValue has returned.
            if (inTick_)
                return;
            inTick_ = true;
            dialog_->setValue(static_cast<int>(std::min<std::size_t>(job_->progress.done, INT_MAX)));
            inTick_ = false;
            if (endPending_) {
                endPending_ = false;
                ended();
            }
        });
        ticker_->start(50);
    }
    thread_ = QThread::create([job = job_] { job->run(); });
    thread_->setParent(this);
    connect(thread_, &QThread::finished, this, &OverviewRun::ended);
    thread_->start();
}

void OverviewRun::cancel()
{
    if (job_)
        job_->progress.cancel = true;
}

void OverviewRun::ended()
{
    if (inTick_) {
        endPending_ = true;
        return;
    }
    // Everything of the run goes before anyone hears of its end: a dialog's own timers must not
    // bring it back over a box that the receiver opens.
    stop();
    if (job_->succeeded())
        emit finished();
    else
        emit failed();
}
