/*
 * Keeps a form as two parallel lists, the field descriptions and the typed texts, matched by index
 * and looked up by key. A derived controller adds its fields first; edits then change the texts
 * and emit formChanged, which also makes canSave re-evaluate. Texts stay exactly as typed: they
 * are parsed when a check or a number getter runs, so a bad entry can be reported without being
 * lost.
 */
#include "controllers/form_controller.h"

#include "core/services/toast_service.h"
#include "core/utils/number_format.h"

#include <cmath>

FormController::Field FormController::Field::textField(QString key, QString label)
{
    Field field;
    field.key = std::move(key);
    field.label = std::move(label);
    return field;
}

FormController::Field FormController::Field::decimalField(QString key, QString label, std::optional<double> emptyNumber)
{
    Field field = textField(std::move(key), std::move(label));
    field.kind = Kind::Decimal;
    field.emptyNumber = emptyNumber;
    return field;
}

FormController::Field FormController::Field::wholeNumberField(QString key, QString label,
                                                              std::optional<double> emptyNumber)
{
    // Starts from a decimal field, so the kind has to be overwritten afterwards.
    Field field = decimalField(std::move(key), std::move(label), emptyNumber);
    field.kind = Kind::WholeNumber;
    return field;
}

// Callable on a temporary only, so it chains straight after a factory call; the field is moved
// into the returned value.
FormController::Field FormController::Field::required(QString title, QString message, bool blanksAreEmpty) &&
{
    isRequired = true;
    this->blanksAreEmpty = blanksAreEmpty;
    requiredTitle = std::move(title);
    requiredMessage = std::move(message);
    return std::move(*this);
}

QString FormController::invalidNumberMessage(const QString &label, Kind kind)
{
    return kind == Kind::WholeNumber ? QStringLiteral("« %1 » doit être un nombre entier.").arg(label)
                                     : QStringLiteral("« %1 » n'est pas un nombre valide.").arg(label);
}

// Within one field the required check comes before the number check, and the first failing field
// ends the search, so one problem is reported at a time.
std::optional<FormController::Problem> FormController::firstProblem() const
{
    for (int i = 0; i < _fields.size(); ++i) {
        const Field &field = _fields.at(i);
        const QString &typed = _texts.at(i);
        const bool empty = field.blanksAreEmpty ? typed.trimmed().isEmpty() : typed.isEmpty();
        if (field.isRequired && empty)
            return Problem{field.requiredTitle, field.requiredMessage};
        const bool invalid = field.kind == Kind::Decimal       ? NumberFormat::readTypedDecimal(typed).isInvalid()
                             : field.kind == Kind::WholeNumber ? NumberFormat::readTypedWholeNumber(typed).isInvalid()
                                                               : false;
        if (invalid)
            return Problem{QString::fromUtf8(InvalidNumberTitle), invalidNumberMessage(field.label, field.kind)};
    }
    return std::nullopt;
}

bool FormController::checkBeforeSave() const
{
    const std::optional<Problem> problem = firstProblem();
    if (problem)
        ToastService::showError(problem->title, problem->message);
    return !problem;
}

QString FormController::text(const QString &key) const
{
    const int index = indexOf(key);
    return index < 0 ? QString() : _texts.at(index);
}

bool FormController::setText(const QString &key, const QString &text)
{
    const int index = indexOf(key);
    if (index < 0 || _texts.at(index) == text)
        return false;
    _texts[index] = text;
    emit formChanged();
    return true;
}

// No value can mean an unknown key, an empty field without a default, or text that is not a
// number. The field's kind is not consulted.
std::optional<double> FormController::decimal(const QString &key) const
{
    const int index = indexOf(key);
    if (index < 0)
        return std::nullopt;
    const auto typed = NumberFormat::readTypedDecimal(_texts.at(index));
    if (typed.isEmpty())
        return _fields.at(index).emptyNumber;
    return typed.isNumber() ? std::optional<double>(typed.value) : std::nullopt;
}

std::optional<int> FormController::wholeNumber(const QString &key) const
{
    const int index = indexOf(key);
    if (index < 0)
        return std::nullopt;
    const auto typed = NumberFormat::readTypedWholeNumber(_texts.at(index));
    if (typed.isEmpty()) {
        const std::optional<double> fallback = _fields.at(index).emptyNumber;
        // The default is stored as a double for both number kinds, so it is rounded here: 2.5
        // would give 3.
        return fallback ? std::optional<int>(static_cast<int>(std::lround(*fallback))) : std::nullopt;
    }
    return typed.isNumber() ? std::optional<int>(typed.value) : std::nullopt;
}

// Both lists must grow together, since every lookup uses one index for the two. Keys must be
// unique: indexOf stops at the first match, so a second field with the same key could not be
// reached by key.
void FormController::addField(Field field)
{
    _fields.append(std::move(field));
    _texts.append(QString());
}

// Unknown keys are skipped, and formChanged is emitted even when no text differs.
void FormController::setTexts(const QList<std::pair<QString, QString>> &texts)
{
    for (const auto &[key, text] : texts) {
        const int index = indexOf(key);
        if (index >= 0)
            _texts[index] = text;
    }
    emit formChanged();
}

void FormController::clearTexts()
{
    for (QString &text : _texts)
        text.clear();
    emit formChanged();
}

int FormController::indexOf(const QString &key) const
{
    for (int i = 0; i < _fields.size(); ++i) {
        if (_fields.at(i).key == key)
            return i;
    }
    return -1;
}

#include "moc_form_controller.cpp"
