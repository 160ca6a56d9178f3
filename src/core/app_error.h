#pragma once

#include <QString>
#include <exception>

/// A failure carrying the user-facing message that a controller shows as it is.
class AppError : public std::exception
{
public:
    explicit AppError(QString message, bool answerLost = false)
        : _message(std::move(message)), _utf8(_message.toUtf8()), _answerLost(answerLost)
    {
    }
    [[nodiscard]] const QString &message() const noexcept { return _message; }
    /// A write whose answer never came: the server may have stored it, so a caller that can tell
    /// looks before the user tries again.
    [[nodiscard]] bool answerLost() const noexcept { return _answerLost; }
    /// Follows the message of a write whose answer was lost: the one text that says to look first.
    static constexpr const char *AnswerLostSuffix = " Vérifiez s'il a été enregistré avant de recommencer.";
    [[nodiscard]] const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
    bool _answerLost = false;
};
