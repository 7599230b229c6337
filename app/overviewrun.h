#pragma once
// One owner for a piece of work that runs off the window's thread: the overview, the update of the
// history, a chart's series. It holds the job, the thread it runs on and, when the run asks for
// one, the progress dialog with its "Mégse". The window only starts a run and connects to
// finished and failed; the destructor cancels a run still going and waits for its end.

#include "textio/progress.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

class QProgressDialog;
class QThread;
class QTimer;
class QWidget;

// Work for a run: run() is called on the run's thread; progress.done counts what is done and
// progress.cancel asks it to stop.
class RunJob {
public:
    virtual ~RunJob() = default;
    virtual void run() = 0;
    // After run(): whether the work was done (not cancelled, not failed).
    virtual bool succeeded() const = 0;
    keno::Progress progress;
};

struct RunDialog {
    QString label;       // "Összesítő készül…"
    QString cancel;      // the button's caption
    std::size_t total;   // what progress.done counts up to
};

class OverviewRun : public QObject {
    Q_OBJECT
public:
    // window: the window the progress dialog belongs to.
    explicit OverviewRun(QWidget *window);
    ~OverviewRun() override;

    bool running() const { return thread_ != nullptr; }
    // The job of the run going on, or of the run that ended last.
    const std::shared_ptr<RunJob> &job() const { return job_; }

    // Starts the job on a thread of its own. A run still going is cancelled and waited for first,
    // and reports nothing. With a dialog, the dialog shows as soon as the run looks like taking
    // longer than half a second, and its "Mégse" cancels the run.
    void start(std::shared_ptr<RunJob> job, std::optional<RunDialog> dialog = std::nullopt);
    // Asks the run to stop; failed follows when it has.
    void cancel();

signals:
    // The run has ended and its dialog is gone: the job was done, or it was not (cancelled or
    // failed; the job tells which).
    void finished();
    void failed();

private:
    void ended();
    void stop();

    QWidget *window_;
    std::shared_ptr<RunJob> job_;
    QThread *thread_ = nullptr;
    QProgressDialog *dialog_ = nullptr;
    QTimer *ticker_ = nullptr;
    bool inTick_ = false;     // inside the dialog's setValue
    bool endPending_ = false; // the run ended meanwhile
};
