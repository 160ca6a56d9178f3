#pragma once

#include <QJsonValue>
#include <QString>

/// The message table: what the user reads when the server refused a request.
namespace ErrorMessages {

/// The message for an answer with `status` and `body`: the server's own text (the first of
/// "hydra:description", "detail", "message" and "error" that is neither null nor blank) in the user's words
/// for the cases the table knows, the text itself otherwise, "Erreur serveur (status)" without one.
[[nodiscard]] QString forAnswer(int status, const QJsonValue &body);

} // namespace ErrorMessages
