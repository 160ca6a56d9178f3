/*
 * Keeps the text typed in the user sheet in one map keyed by field name, checks it and turns it
 * into the body of a create or an update. A load resets the state and fills it from a user; the
 * text setters then go through setValue, which also marks the field as touched. Messages are
 * computed on demand from the values and the touched set, so there is no stored error state to
 * keep in step. A save touches the checked fields, stops when one fails, and otherwise passes the
 * body to the controller, with the loaded id deciding between update and add.
 */
#include "controllers/settings/user_form_state.h"

#include "controllers/settings/user_controller.h"
#include "data/models/user.h"
#include "services/image_service.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// The fields errors() and validateAll() go through. The address is absent, so it never shows a
// message or blocks a save. A name added here also needs a branch in check(), which passes names
// it does not know.
const QStringList kChecked{QStringLiteral("prenom"),    QStringLiteral("nom"),      QStringLiteral("email"),
                           QStringLiteral("telephone"), QStringLiteral("cin"),      QStringLiteral("password"),
                           QStringLiteral("confirmation")};
const QString kRequired = QStringLiteral("Requis");
} // namespace

UserFormState::UserFormState(QObject *parent) : QObject(parent) {}

void UserFormState::load(const QVariant &user)
{
    // The reset comes before the type test, so a value that is not a user leaves a blank sheet for
    // an active non-admin. Password and confirmation are not filled below and start empty when
    // editing too.
    _values.clear();
    _touched.clear();
    _userId.reset();
    _photo.clear();
    _isAdmin = false;
    _isActive = true;
    if (user.canConvert<User>()) {
        const User u = user.value<User>();
        // Editing needs the id the update goes to; a record without one is created anew.
        _userId = u.id();
        _values.insert(QStringLiteral("prenom"), u.prenom().value_or(QString()));
        _values.insert(QStringLiteral("nom"), u.nom().value_or(QString()));
        _values.insert(QStringLiteral("email"), u.email());
        _values.insert(QStringLiteral("telephone"), u.telephone().value_or(QString()));
        _values.insert(QStringLiteral("cin"), u.cin().value_or(QString()));
        _values.insert(QStringLiteral("adresse"), u.adresse().value_or(QString()));
        _photo = u.photo().value_or(QString());
        _isAdmin = u.isAdmin();
        _isActive = u.isActive();
    }
    // Emitted once all members are set, so bindings that read back on the first signal already see
    // the whole new state.
    emit loaded();
    emit fieldsChanged();
    emit photoChanged();
}

void UserFormState::setValue(const QString &field, const QString &value)
{
    // An equal value is skipped only once the field is touched: writing an empty text to an
    // untouched field still marks it, and "Requis" can then show.
    if (_values.value(field) == value && _touched.contains(field))
        return;
    _values.insert(field, value);
    _touched.insert(field);
    emit fieldsChanged();
}

void UserFormState::setPhoto(const QString &photo)
{
    if (photo == _photo)
        return;
    _photo = photo;
    emit photoChanged();
}

QString UserFormState::photoUrl() const
{
    return _photo.isEmpty() ? QString() : ImageService::normalizeUrl(_photo);
}

void UserFormState::setAdmin(bool value)
{
    if (value == _isAdmin)
        return;
    _isAdmin = value;
    emit fieldsChanged();
}

void UserFormState::setActive(bool value)
{
    if (value == _isActive)
        return;
    _isActive = value;
    emit fieldsChanged();
}

bool UserFormState::isEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(([^<>()[\]\\.,;:\s@"]+(\.[^<>()[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)"));
    return pattern.match(text).hasMatch();
}

QString UserFormState::check(const QString &field, const QString &value, const QString &password, bool editing)
{
    // Nothing is trimmed: a single space is not empty and every character counts.
    if (field == QLatin1String("prenom") || field == QLatin1String("nom") || field == QLatin1String("cin"))
        return value.isEmpty() ? kRequired : QString();
    if (field == QLatin1String("email")) {
        if (value.isEmpty())
            return kRequired;
        return isEmail(value) ? QString() : QStringLiteral("Email invalide");
    }
    if (field == QLatin1String("telephone")) {
        if (value.isEmpty())
            return kRequired;
        return value.size() < 8 ? QStringLiteral("Trop court") : QString();
    }
    if (field == QLatin1String("password")) {
        // An empty password is accepted when editing because body() then leaves "plainPassword"
        // out.
        if (value.isEmpty())
            return editing ? QString() : kRequired;
        return value.size() < 6 ? QStringLiteral("Min 6 caractères") : QString();
    }
    if (field == QLatin1String("confirmation")) {
        // Without a password there is nothing to confirm, whatever this field holds. With "abc"
        // typed in both, this check passes and the password's own check fails, 3 being under 6.
        if (password.isEmpty())
            return QString();
        return value == password ? QString() : QStringLiteral("Ne correspond pas");
    }
    return QString();
}

QVariantMap UserFormState::errors() const
{
    // A touched field that passes is present with an empty message, while an untouched one has no
    // key; the single-field error getters return an empty text for both.
    QVariantMap shown;
    for (const QString &field : kChecked) {
        if (_touched.contains(field))
            shown.insert(field, check(field, _values.value(field), password(), editing()));
    }
    return shown;
}

bool UserFormState::validateAll()
{
    for (const QString &field : kChecked)
        _touched.insert(field);
    // Sent before the verdict, because the loop below leaves at the first failure while the sheet
    // has to show every message.
    emit fieldsChanged();
    for (const QString &field : kChecked) {
        if (!check(field, _values.value(field), password(), editing()).isEmpty())
            return false;
    }
    return true;
}

QVariantMap UserFormState::body() const
{
    // A QVariantMap sorts its keys; the JSON body is an object, whose key order carries no meaning.
    QVariantMap body{{QStringLiteral("email"), email()}};
    if (!password().isEmpty())
        body.insert(QStringLiteral("plainPassword"), password());
    body.insert(QStringLiteral("nom"), nom());
    body.insert(QStringLiteral("prenom"), prenom());
    body.insert(QStringLiteral("telephone"), telephone());
    body.insert(QStringLiteral("cin"), cin());
    body.insert(QStringLiteral("adresse"), adresse());
    body.insert(QStringLiteral("photo"), _photo);
    body.insert(QStringLiteral("isActive"), _isActive);
    body.insert(QStringLiteral("roles"), QStringList{_isAdmin ? QStringLiteral("ROLE_ADMIN") : QStringLiteral("ROLE_USER")});
    return body;
}

bool UserFormState::save(UserController *controller)
{
    // The checks run before the null test, so messages appear even without a controller. True
    // means the request was handed over, not that it succeeded.
    if (!validateAll() || !controller)
        return false;
    if (_userId)
        controller->update(*_userId, body());
    else
        controller->add(body());
    return true;
}

#include "moc_user_form_state.cpp"
