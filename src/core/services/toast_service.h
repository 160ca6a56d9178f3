#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QQmlEngine;
class QJSEngine;
class QTimer;

/// Short notifications stacked in the window's bottom-right corner, above every page and dialog.
class ToastService : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class Kind { Error, Success, Info, Warning };
    Q_ENUM(Kind)
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindRole,
        TitleRole,
        MessageRole,
        AccentRole,
        IconRole,
        DurationRole,
    };

    static ToastService &instance();
    static ToastService *create(QQmlEngine *, QJSEngine *);

    /// Errors about a lost connection are not shown while the offline screen is in view.
    static void showError(const QString &title, const QString &message);
    static void showSuccess(const QString &title, const QString &message);
    static void showInfo(const QString &title, const QString &message);
    static void showWarning(const QString &title, const QString &message);

    /// Display time of a kind: errors 5 s, the others 4 s.
    [[nodiscard]] static int durationMs(Kind kind);
    [[nodiscard]] static QColor accent(Kind kind);

    [[nodiscard]] int count() const { return static_cast<int>(_toasts.size()); }
    /// Whether a notification is on screen now.
    [[nodiscard]] bool isShowing() const { return !_toasts.empty(); }
    Q_INVOKABLE void dismiss(int id);
    /// Closes every notification (tests, sign-out).
    void clear();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    /// Every notification shown, for logs and tests.
    void shown(ToastService::Kind kind, const QString &title, const QString &message);

private:
    struct Toast
    {
        int id = 0;
        Kind kind = Kind::Info;
        QString title;
        QString message;
    };

    explicit ToastService(QObject *parent = nullptr);
    void show(Kind kind, const QString &title, const QString &message);

    std::vector<Toast> _toasts;
    int _nextId = 1;
};
