#pragma once

#include <QString>
#include <exception>

/// A failure carrying the user-facing message that a controller shows as it is.
class AppError : public std::exception
{
public:
    explicit AppError(QString message) : _message(std::move(message)), _utf8(_message.toUtf8()) {}
    [[nodiscard]] const QString &message() const noexcept { return _message; }
    [[nodiscard]] const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};
