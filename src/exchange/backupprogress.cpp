#include "exchange/backupprogress.h"

#include "store/database.h"

#include <QDir>
#include <QEventLoop>
#include <QMutex>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace backupprogress {
namespace {

constexpr int kSteps = 1000;
// How often the progress window takes the working thread's figures.
constexpr int kShowEveryMs = 50;
// A work done sooner shows no window at all.
constexpr int kShowAfterMs = 300;

// What the working thread tells the window, and the window's 取消.
struct Shared {
    QMutex lock;
    QString item;
    qint64 done = 0;
    qint64 total = 0;
    std::atomic<bool> cancelled{false};
};

StepObserver& installedObserver() {
    static StepObserver observer;
    return observer;
}

} // namespace

ObservedSteps::ObservedSteps(StepObserver observer) {
    installedObserver() = std::move(observer);
}

ObservedSteps::~ObservedSteps() {
    installedObserver() = {};
}

Outcome run(const ConnectionDescription& database, BackupJob job, const Window& window, const Work& work,
            const StepObserver& observer) {
    Shared shared;
    job.progress = [&shared, observer = observer ? observer : installedObserver()](
                       const QString& item, qint64 done, qint64 total) {
        if (observer)
            observer(item);
        QMutexLocker locked(&shared.lock);
        shared.item = item;
        shared.done = done;
        shared.total = total;
        return !shared.cancelled.load();
    };
    // The caller's connection belongs to its thread: the work opens its own on the same database.
    Status outcome = Status::success();
    Database::LockWait wait;
    wait.timeoutMs = job.busyTimeoutMs;
    wait.stillWanted = [&shared] { return !shared.cancelled.load(); };
    std::unique_ptr<QThread> worker(QThread::create([&] {
        Result<std::shared_ptr<Database>> db = Database::open(database, Database::Creation::IfMissing, wait);
        outcome = db ? work(**db, job) : db.status();
    }));

    QEventLoop waiting;
    QObject::connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();

    QProgressDialog progress(window.verb + QStringLiteral("…"), QStringLiteral("取消"), 0, kSteps,
                             window.parent);
    progress.setWindowTitle(window.title);
    progress.setWindowModality(window.parent ? Qt::WindowModal : Qt::ApplicationModal);
    progress.setMinimumDuration(kShowAfterMs);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress,
                     [&shared] { shared.cancelled = true; });
    progress.setValue(0);
    QTimer show;
    QObject::connect(&show, &QTimer::timeout, &progress, [&] {
        if (progress.wasCanceled())
            return;
        QString item;
        int value = 0;
        bool measured = true;
        {
            QMutexLocker locked(&shared.lock);
            item = shared.item;
            measured = shared.total > 0;
            value = measured ? int(shared.done * kSteps / shared.total) : 0;
        }
        if (!item.isEmpty())
            progress.setLabelText(window.verb + QStringLiteral("：") + QDir::toNativeSeparators(item));
        // A step of unknown length (an item told with no total) shows the busy bar.
        progress.setMaximum(measured || item.isEmpty() ? kSteps : 0);
        progress.setValue(qBound(0, value, kSteps - 1)); // the window closes when the work ends
    });
    show.start(kShowEveryMs);
    waiting.exec();
    worker->wait();
    show.stop();
    progress.reset();
    return Outcome{outcome, shared.cancelled.load()};
}

} // namespace backupprogress
