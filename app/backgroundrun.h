#pragma once
// One owner for a piece of work that runs off the window's thread: the overview, the update of the
// history, a chart's series, the Nyeremény pass. It holds the thread the work runs on and, when
// asked for one, the progress dialog with its "Mégse". The work returns its result; the run hands
// it, typed, to the `done` given with the work, on the window's thread, once the thread and the
// dialog are gone.
//
// A run ends one of three ways. It ends by itself, or after cancel() (Mégse): its result reaches
// its done, which tells by the result whether it was cancelled (every result type says so). It is
// replaced by a new start, or its owner goes (the destructor): it is cancelled and waited for, and
// its done is never called, not even when its end was already on its way. Work that runs out of
// memory (std::bad_alloc) ends with the program's box saying so, and no done.
//
// A thread of its own a run, not Qt Concurrent's shared pool: the work speaks keno::Progress (the
// core has no Qt), so a QPromise would not spare the dialog's ticker, and a pool of as many threads
// as cores would queue the tabs' runs behind one another on a small machine.

#include "textio/progress.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QProgressDialog;
class QThread;
class QTimer;
class QWidget;

struct RunDialog {
    QString label;       // "Összesítő készül…"
    QString cancel;      // the button's caption
    std::size_t total;   // what progress.done counts up to
};

class BackgroundRun : public QObject {
    Q_OBJECT
public:
    // window: the window the progress dialog and the run's boxes belong to.
    explicit BackgroundRun(QWidget *window);
    ~BackgroundRun() override;

    bool running() const { return thread_ != nullptr; }

    // Runs work on a thread of its own; its result goes to done on the window's thread. A run
    // still going is cancelled and waited for first, and its done is not called. With a dialog,
    // the dialog shows as soon as the run looks like taking longer than half a second, and its
    // "Mégse" cancels the run (its done is called). Work that runs out of memory (std::bad_alloc)
    // ends with the program's box saying so, and done is not called.
    template <class Work, class Done>
    void start(Work work, Done done, std::optional<RunDialog> dialog = std::nullopt)
    {
        using Result = std::invoke_result_t<Work &, keno::Progress &>;
        auto result = std::make_shared<std::optional<Result>>();
        startErased([work = std::move(work), result](keno::Progress &progress) mutable { result->emplace(work(progress)); },
                    [done = std::move(done), result]() mutable {
                        if (*result)
                            done(std::move(**result));
                    },
                    std::move(dialog));
    }
    // Asks the run to stop; its done follows, with the cancelled result, when it has.
    void cancel();

private:
    void startErased(std::function<void(keno::Progress &)> work, std::function<void()> deliver,
                     std::optional<RunDialog> dialog);
    void ended();
    void stop();

    QWidget *window_;
    std::shared_ptr<keno::Progress> progress_;
    std::function<void()> deliver_;
    std::shared_ptr<bool> outOfMemory_;
    QThread *thread_ = nullptr;
    QProgressDialog *dialog_ = nullptr;
    QTimer *ticker_ = nullptr;
    bool inTick_ = false;     // inside the dialog's setValue
    bool endPending_ = false; // the run ended meanwhile
    unsigned runNumber_ = 0;  // of the run going on
};
