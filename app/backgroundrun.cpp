#include "app/backgroundrun.h"

#include "app/messagebox.h"
#include "app/qtconvert.h"
#include "textio/messages.h"

#include <QFontMetrics>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <new>

BackgroundRun::BackgroundRun(QWidget *window) : QObject(window), window_(window) {}

BackgroundRun::~BackgroundRun() { stop(); }

void BackgroundRun::stop()
{
    if (thread_) {
        progress_->cancel = true;
        thread_->disconnect(this);
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    delete ticker_;
    ticker_ = nullptr;
    delete dialog_;
    dialog_ = nullptr;
    endPending_ = false;
}

void BackgroundRun::startErased(std::function<void(keno::Progress &)> work, std::function<void()> deliver,
                                std::optional<RunDialog> dialog)
{
    // The run before is replaced: its result is not wanted any more.
    stop();
    deliver_ = std::move(deliver);
    progress_ = std::make_shared<keno::Progress>();
    outOfMemory_ = std::make_shared<bool>(false);
    if (dialog) {
        const int total = static_cast<int>(std::min<std::size_t>(dialog->total, INT_MAX));
        dialog_ = new QProgressDialog(dialog->label, dialog->cancel, 0, total, window_);
        dialog_->setObjectName(QStringLiteral("overviewProgress"));
        const QString title = qtconvert::text(keno::ProgramTag);
        dialog_->setWindowTitle(title);
        // Wide enough for the whole title beside the title bar's icon and buttons, which take
        // about as much again as a dozen letters.
        const QFontMetrics metrics(dialog_->font());
        dialog_->setMinimumWidth(std::max(dialog_->sizeHint().width(),
                                          metrics.horizontalAdvance(title) + metrics.horizontalAdvance(QString(12, QLatin1Char('M')))));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(500);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setValue(0);
        connect(dialog_, &QProgressDialog::canceled, this, &BackgroundRun::cancel);
        ticker_ = new QTimer(this);
        connect(ticker_, &QTimer::timeout, this, [this] {
            // Once the dialog shows, setValue lets the event loop run, and with it the end of the
            // run, which deletes the dialog: that end waits until setValue has returned.
            if (inTick_)
                return;
            inTick_ = true;
            dialog_->setValue(static_cast<int>(std::min<std::size_t>(progress_->done, INT_MAX)));
            inTick_ = false;
            if (endPending_) {
                endPending_ = false;
                ended();
            }
        });
        ticker_->start(50);
    }
    thread_ = QThread::create([work = std::move(work), progress = progress_, outOfMemory = outOfMemory_]() mutable {
        try {
            work(*progress);
        } catch (const std::bad_alloc &) {
            *outOfMemory = true;
        }
    });
    thread_->setParent(this);
    // The end of a replaced run may already wait in the event queue when the next run starts:
    // only the end of the run going on counts.
    const unsigned run = ++runNumber_;
    connect(thread_, &QThread::finished, this, [this, run] {
        if (run == runNumber_)
            ended();
    });
    thread_->start();
}

void BackgroundRun::cancel()
{
    if (progress_)
        progress_->cancel = true;
}

void BackgroundRun::ended()
{
    if (inTick_) {
        endPending_ = true;
        return;
    }
    // Everything of the run goes before anyone hears of its end: a dialog's own timers must not
    // bring it back over a box that the receiver opens.
    stop();
    std::function<void()> deliver = std::move(deliver_);
    deliver_ = nullptr;
    if (*outOfMemory_) {
        showMessage(window_, BoxIcon::Error, qtconvert::text(keno::text::runNoMemory));
        return;
    }
    if (deliver)
        deliver();
}
