#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

/// A failure of the encrypted store (the keyring refused or could not be read).
class SecureStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Encrypted key-value store for secrets such as the session token; every operation is asynchronous.
class SecureStore
{
public:
    virtual ~SecureStore() = default;

    /// The value under `key`, or nullopt when none is stored; throws SecureStoreError.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    /// Stores `value` under `key`; throws SecureStoreError.
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    /// Deletes `key` (nothing happens when it is absent); throws SecureStoreError.
    virtual QCoro::Task<> remove(QString key) = 0;
    /// Deletes every key this store knows of; throws SecureStoreError.
    virtual QCoro::Task<> clear() = 0;

    /// The store used in a normal run: the system keyring, in memory where none answers.
    [[nodiscard]] static std::shared_ptr<SecureStore> createDefault();
};

/// Secrets held in memory for the run only: the fallback where no keyring answers, and tests.
class MemorySecureStore : public SecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> clear() override;

    /// Makes every following operation fail, to test callers' error paths.
    void setFailing(bool failing) { _failing = failing; }
    [[nodiscard]] bool isFailing() const { return _failing; }
    /// Synchronous view of the content (tests).
    [[nodiscard]] std::optional<QString> peek(const QString &key) const;
    [[nodiscard]] qsizetype size() const { return _values.size(); }

private:
    void checkFailing() const;

    QHash<QString, QString> _values;
    bool _failing = false;
};

/// The system keyring through QtKeychain; switches to memory for the run when no keyring answers.
class KeychainSecureStore : public SecureStore
{
public:
    /// `service` names the entries in the keyring; `knownKeys` are the keys `clear` deletes.
    explicit KeychainSecureStore(QString service, QSet<QString> knownKeys = {});

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> clear() override;

    /// True once a job found no keyring and the memory fallback took over.
    [[nodiscard]] bool usesFallback() const { return _fallback != nullptr; }

    static constexpr const char *DefaultService = "ZORLEN TECH";

private:
    enum class Op { Read, Write, Remove };
    struct Outcome
    {
        bool noBackend = false;
        std::optional<QString> value;
    };
    QCoro::Task<Outcome> run(Op op, QString key, QString value);

    QString _service;
    QSet<QString> _knownKeys;
    std::unique_ptr<MemorySecureStore> _fallback;
    bool _backendAnswered = false;
};
