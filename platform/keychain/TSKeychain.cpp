#include "TSKeychain.h"

#include <QLoggingCategory>
#include <QPointer>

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
    const bool guarded = context != nullptr;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, guard, guarded, completion](QKeychain::Job*) {
        if (guarded && !guard)
            return;
        const Status status = statusOf(job);
        if (completion)
            completion(status, status == Status::Ok ? job->textData() : QString());
    });
    job->start();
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
    job->start();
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
    job->start();
}

} // namespace TSKeychain
