#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// Base of the controllers that hold a form: its text fields by key, typed numbers read with the
/// typed-number reader, the required and number checks, and `canSave`.
///
/// A number field that holds something other than a number refuses the save with its own message
/// and keeps the text; an empty one saves its default (or none).
class FormController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)

public:
    enum class Kind { Text, Decimal, WholeNumber };

    /// One field of the form.
    struct Field
    {
        [[nodiscard]] static Field textField(QString key, QString label);
        /// `emptyNumber`: the number an empty field stands for.
        [[nodiscard]] static Field decimalField(QString key, QString label, std::optional<double> emptyNumber);
        [[nodiscard]] static Field wholeNumberField(QString key, QString label, std::optional<double> emptyNumber);
        /// Makes the field required: empty, it refuses the save with this notification.
        [[nodiscard]] Field required(QString title, QString message, bool blanksAreEmpty = false) &&;

        QString key;
        /// The label the screen shows; it names the field in its number message.
        QString label;
        Kind kind = Kind::Text;
        /// The number an empty number field stands for; none sends none.
        std::optional<double> emptyNumber;
        /// An empty field refuses the save with this notification (title, message).
        bool isRequired = false;
        /// Whether blanks alone count as empty for `required`.
        bool blanksAreEmpty = false;
        QString requiredTitle;
        QString requiredMessage;
    };

    /// A refused save: the error notification it shows.
    struct Problem
    {
        QString title;
        QString message;
        friend bool operator==(const Problem &, const Problem &) = default;
    };

    using QObject::QObject;

    /// The title of the number messages.
    static constexpr const char *InvalidNumberTitle = "Valeur invalide";
    /// The message of a number field holding something else.
    [[nodiscard]] static QString invalidNumberMessage(const QString &label, Kind kind);

    /// No check refuses the form.
    [[nodiscard]] bool canSave() const { return !firstProblem(); }
    /// The first check that refuses the form, in the order of the fields.
    [[nodiscard]] std::optional<Problem> firstProblem() const;
    /// True when the form can be saved; otherwise shows its first problem as an error notification.
    bool checkBeforeSave() const;

    /// A field's text as typed (empty for an unknown key).
    [[nodiscard]] QString text(const QString &key) const;
    /// Sets a field's text; false for an unknown key or the same text.
    bool setText(const QString &key, const QString &text);
    /// A number field's value: the number typed, its empty value, or none (also for a text that
    /// is not a number: check the form first).
    [[nodiscard]] std::optional<double> decimal(const QString &key) const;
    [[nodiscard]] std::optional<int> wholeNumber(const QString &key) const;

    [[nodiscard]] const QList<Field> &fields() const { return _fields; }

signals:
    void formChanged();

protected:
    void addField(Field field);
    /// Sets several texts and tells the form once.
    void setTexts(const QList<std::pair<QString, QString>> &texts);
    /// Empties every field.
    void clearTexts();

private:
    [[nodiscard]] int indexOf(const QString &key) const;

    QList<Field> _fields;
    QStringList _texts;
};
