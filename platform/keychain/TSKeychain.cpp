/*
 * Reads, writes and deletes keychain items through QtKeychain jobs, one job per call. Each public
 * function builds its job, connects the completion to the job's finished signal and passes the job
 * to startJob(), which starts it or, while calls are held, queues it. releaseCalls() starts the
 * queued jobs on their own threads. The held flag and the queue are shared by all threads and
 * guarded by one mutex.
 */
#include "TSKeychain.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

#include <mutex>
#include <vector>

#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcKeychain, "platform.keychain")

namespace TSKeychain {
namespace {

Status statusOf(const QKeychain::Job* job)
{
    switch (job->error()) {
    case QKeychain::NoError:
        return Status::Ok;
    case QKeychain::EntryNotFound:
        return Status::NotFound;
    default:
        // The error text names the item at most, never the secret.
        qCWarning(lcKeychain) << "keychain call failed:" << job->errorString();
        return Status::Unavailable;
    }
}

std::mutex g_holdLock;
bool g_held = false;
// QPointer turns null if a job is deleted while it waits, so release and cleanup can skip it.
std::vector<QPointer<QKeychain::Job>> g_heldJobs;

// Starts job on its thread's event loop, or keeps it for releaseCalls().
void startJob(QKeychain::Job* job)
{
    {
        // Testing the flag and queueing happen under one lock. Otherwise releaseCalls() could
        // empty the queue in between and the job would stay behind unstarted.
        std::lock_guard lock(g_holdLock);
        if (g_held) {
            g_heldJobs.emplace_back(job);
            return;
        }
    }
    job->start();
}

template <typename Job>
Job* makeJob(const QString& service, const QString& account)
{
    auto* job = new Job(service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

} // namespace

void readPassword(const QString& service, const QString& account, QObject* context, ReadCompletion completion)
{
    auto* job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    QPointer<QObject> guard(context);
    // A null context and a destroyed one both leave the guard null. This flag tells them apart:
    // without a context the completion still runs, with a destroyed one it is dropped.
    const bool guarded = context != nullptr;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, guard, guarded, completion](QKeychain::Job*) {
        if (guarded && !guard)
            return;
        const Status status = statusOf(job);
        if (completion)
            completion(status, status == Status::Ok ? job->textData() : QString());
    });
    startJob(job);
}

void writePassword(const QString& service, const QString& account, const QString& secret, QObject* context,
                   Completion completion)
{
    auto* job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setTextData(secret);
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, guard, guarded, completion](QKeychain::Job*) {
        if (guarded && !guard)
            return;
        const Status status = statusOf(job);
        if (completion)
            completion(status);
    });
    startJob(job);
}

void deletePassword(const QString& service, const QString& account, QObject* context, Completion completion)
{
    auto* job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, guard, guarded, completion](QKeychain::Job*) {
        if (guarded && !guard)
            return;
        const Status status = statusOf(job);
        if (completion)
            completion(status);
    });
    startJob(job);
}

namespace {
// Calls still held when the application ends never ran: nothing else
// deletes them.
void deleteHeldJobs()
{
    // The list is swapped out under the lock and the jobs are deleted after it is released.
    std::vector<QPointer<QKeychain::Job>> jobs;
    {
        std::lock_guard lock(g_holdLock);
        jobs.swap(g_heldJobs);
    }
    for (const QPointer<QKeychain::Job>& job : jobs)
        delete job.data();
}
} // namespace

void holdCalls()
{
    static std::once_flag registered;
    // The routine runs when the application object is destroyed. call_once keeps repeated holds
    // from adding it again.
    std::call_once(registered, [] { qAddPostRoutine(deleteHeldJobs); });
    std::lock_guard lock(g_holdLock);
    g_held = true;
}

void releaseCalls()
{
    // Clearing the flag and taking the queue form one step, so a job is either in this list or
    // started directly. The queued invocation runs start() on the thread the job lives in.
    std::vector<QPointer<QKeychain::Job>> jobs;
    {
        std::lock_guard lock(g_holdLock);
        g_held = false;
        jobs.swap(g_heldJobs);
    }
    for (const QPointer<QKeychain::Job>& job : jobs)
        if (job)
            QMetaObject::invokeMethod(job.data(), [job = job.data()] { job->start(); }, Qt::QueuedConnection);
}

} // namespace TSKeychain
