/*
 * Keeps secrets in the system keyring and moves to a hash in memory when no keyring answers. A
 * read, write or remove on the keychain store first awaits run(), which turns one keychain job
 * into an Outcome or a thrown SecureStoreError. An Outcome marked noBackend makes the caller
 * create the memory store, repeat the operation there and send later operations straight to it.
 * That switch lasts as long as the object, and it can start only while the keyring has not yet
 * answered a job.
 */
#include "core/secure_store.h"

#include <QDebug>
#include <QPointer>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {
const QString kTokenKey = QStringLiteral("jwt_token");
} // namespace

std::shared_ptr<SecureStore> SecureStore::createDefault()
{
    // Seeding the token key lets clear() delete a token saved by an earlier run, before this run
    // has written anything.
    return std::make_shared<KeychainSecureStore>(QString::fromLatin1(KeychainSecureStore::DefaultService),
                                                 QSet<QString>{kTokenKey});
}

// Memory ------------------------------------------------------------------------------------------

void MemorySecureStore::checkFailing() const
{
    if (_failing)
        throw SecureStoreError("the secure store cannot be used");
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    checkFailing();
    co_return peek(key);
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value)
{
    checkFailing();
    _values.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key)
{
    checkFailing();
    _values.remove(key);
    co_return;
}

QCoro::Task<> MemorySecureStore::clear()
{
    checkFailing();
    _values.clear();
    co_return;
}

std::optional<QString> MemorySecureStore::peek(const QString &key) const
{
    const auto it = _values.constFind(key);
    if (it == _values.cend())
        return std::nullopt;
    return *it;
}

// Keychain ----------------------------------------------------------------------------------------

KeychainSecureStore::KeychainSecureStore(QString service, QSet<QString> knownKeys)
    : _service(std::move(service)), _knownKeys(std::move(knownKeys))
{
}

QCoro::Task<KeychainSecureStore::Outcome> KeychainSecureStore::run(Op op, QString key, QString value)
{
    // Deletion is deferred because the coroutine can resume from within the job's own finished
    // signal, where deleting the sender at once could crash.
    std::unique_ptr<QKeychain::Job, void (*)(QKeychain::Job *)> job(nullptr, [](QKeychain::Job *j) { j->deleteLater(); });
    switch (op) {
    case Op::Read:
        job.reset(new QKeychain::ReadPasswordJob(_service));
        break;
    case Op::Write: {
        auto *write = new QKeychain::WritePasswordJob(_service);
        write->setTextData(value);
        job.reset(write);
        break;
    }
    case Op::Remove:
        job.reset(new QKeychain::DeletePasswordJob(_service));
        break;
    }
    // The error and the text are read after the job finishes, so the unique_ptr must be its only
    // owner.
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never a clear-text file
    job->setKey(key);

    // A backend may finish inside start(); the flag catches that before we wait for the signal.
    auto finished = std::make_shared<bool>(false);
    QObject::connect(job.get(), &QKeychain::Job::finished, job.get(), [finished] { *finished = true; });
    job->start();
    if (!*finished)
        co_await qCoro(job.get(), &QKeychain::Job::finished);

    Outcome outcome;
    const QKeychain::Error error = job->error();
    switch (error) {
    case QKeychain::NoError:
        _backendAnswered = true;
        if (op == Op::Read)
            outcome.value = static_cast<QKeychain::ReadPasswordJob *>(job.get())->textData();
        co_return outcome;
    // A missing entry still proves that a keyring is there. A read then yields nullopt and a
    // remove counts as done.
    case QKeychain::EntryNotFound:
        _backendAnswered = true;
        co_return outcome;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        // Without a session bus the Secret Service cannot even be reached ("other error"):
        // until a keyring has answered once, any of these means there is none.
        if (!_backendAnswered) {
            outcome.noBackend = true;
            co_return outcome;
        }
        // OtherError on the first job gives noBackend, but the same error after one successful
        // read reaches the throw, so an empty memory store does not hide a stored secret.
        break;
    default:
        break;
    }
    throw SecureStoreError(QStringLiteral("keyring error %1: %2").arg(int(error)).arg(job->errorString()).toStdString());
}

namespace {
void announceFallback()
{
    qWarning().noquote() << "No keyring answers: the session is kept in memory for this run.";
}
} // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    if (!_fallback) {
        const Outcome outcome = co_await run(Op::Read, key, {});
        if (!outcome.noBackend)
            co_return outcome.value;
        // Checked again because another operation may have created the fallback during the
        // co_await; replacing it would lose what that one wrote.
        if (!_fallback) {
            _fallback = std::make_unique<MemorySecureStore>();
            announceFallback();
        }
    }
    co_return co_await _fallback->read(key);
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value)
{
    // Recorded before the outcome is known, so clear() also tries a key whose write failed.
    _knownKeys.insert(key);
    if (!_fallback) {
        const Outcome outcome = co_await run(Op::Write, key, value);
        if (!outcome.noBackend)
            co_return;
        if (!_fallback) {
            _fallback = std::make_unique<MemorySecureStore>();
            announceFallback();
        }
    }
    co_await _fallback->write(key, value);
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    if (!_fallback) {
        const Outcome outcome = co_await run(Op::Remove, key, {});
        if (!outcome.noBackend)
            co_return;
        if (!_fallback) {
            _fallback = std::make_unique<MemorySecureStore>();
            announceFallback();
        }
    }
    co_await _fallback->remove(key);
}

QCoro::Task<> KeychainSecureStore::clear()
{
    // Iterates over a copy, since a write() that runs while a remove is awaited can insert into
    // _knownKeys. An exception from one remove ends the loop and leaves the remaining keys.
    const QSet<QString> keys = _knownKeys;
    for (const QString &key : keys)
        co_await remove(key);
}
