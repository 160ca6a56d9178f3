/*
 * Checks the state object behind the user form without a window or a server: its field rules, the
 * moment its messages appear and the request body it builds. Two of the three tests are
 * table-driven: a `_data` slot adds the rows, and Qt Test runs the slot of the same name once per
 * row. The rules go through the static check(), while the other two tests load a form, change it
 * with its setters and then read errors() or body(). load() has to come first there, because it
 * decides whether the form creates or edits.
 */
#include "controllers/settings/user_form_state.h"
#include "data/models/user.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

class TestUserForm : public QObject
{
    Q_OBJECT

private slots:
    // One row is one call of check(), and an empty `message` means the value is accepted. Limits
    // are tested from both sides: 7 against 8 characters for the phone, 5 against 6 for the
    // password.
    void fieldChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");
        QTest::addRow("empty first name") << "prenom" << "" << "" << false << "Requis";
        // A single space passes, so the required check looks for an empty string and does not trim
        // first.
        QTest::addRow("a blank is not empty") << "nom" << " " << "" << false << "";
        QTest::addRow("empty cin") << "cin" << "" << "" << true << "Requis";
        QTest::addRow("empty e-mail") << "email" << "" << "" << false << "Requis";
        QTest::addRow("domain without a dot") << "email" << "sara@zorlen" << "" << false << "Email invalide";
        QTest::addRow("two at signs") << "email" << "sara@x@zorlen.ma" << "" << false << "Email invalide";
        QTest::addRow("shortest domain") << "email" << "a@b.co" << "" << false << "";
        QTest::addRow("one-letter ending") << "email" << "a@b.c" << "" << false << "Email invalide";
        QTest::addRow("dotted local part") << "email" << "sara.alami@zorlen.ma" << "" << false << "";
        QTest::addRow("two dots in a row") << "email" << "sara..alami@zorlen.ma" << "" << false << "Email invalide";
        QTest::addRow("quoted local part") << "email" << "\"sara alami\"@zorlen.ma" << "" << false << "";
        // A bracketed IP address is accepted as a domain, although its last part would break the
        // rule for named domains.
        QTest::addRow("address in brackets") << "email" << "sara@[10.0.0.1]" << "" << false << "";
        QTest::addRow("blank inside") << "email" << "sara alami@zorlen.ma" << "" << false << "Email invalide";
        QTest::addRow("hyphenated domain") << "email" << "sara@zorlen-tech.ma" << "" << false << "";
        QTest::addRow("empty phone") << "telephone" << "" << "" << false << "Requis";
        QTest::addRow("phone of 7") << "telephone" << "0612345" << "" << false << "Trop court";
        // Only the length counts for a phone: eight letters pass where seven digits fail.
        QTest::addRow("phone of 8, any characters") << "telephone" << "abcdefgh" << "" << false << "";
        QTest::addRow("password required when creating") << "password" << "" << "" << false << "Requis";
        // Editing lifts the requirement, not the minimum: an empty password is accepted here, yet
        // "12345" is refused in both modes.
        QTest::addRow("password optional when editing") << "password" << "" << "" << true << "";
        QTest::addRow("5 characters when creating") << "password" << "12345" << "12345" << false << "Min 6 caractères";
        QTest::addRow("5 characters when editing") << "password" << "12345" << "12345" << true << "Min 6 caractères";
        QTest::addRow("6 characters when creating") << "password" << "123456" << "123456" << false << "";
        QTest::addRow("6 characters when editing") << "password" << "123456" << "123456" << true << "";
        // Both strings have six characters, so only a comparison of the contents can tell them
        // apart.
        QTest::addRow("confirmation differs by one") << "confirmation" << "secre7" << "secret" << false << "Ne correspond pas";
        QTest::addRow("confirmation equal") << "confirmation" << "secret" << "secret" << false << "";
        // With no password typed there is nothing to confirm, so whatever stands in the
        // confirmation is accepted.
        QTest::addRow("confirmation skipped without password") << "confirmation" << "anything" << "" << true << "";
        QTest::addRow("address never checked") << "adresse" << "" << "" << false << "";
    }
    void fieldChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, password);
        QFETCH(bool, editing);
        QFETCH(QString, message);
        QCOMPARE(UserFormState::check(field, value, password, editing), message);
    }

    void messagesShowOnceAFieldChangedOrOnSave()
    {
        UserFormState form;
        // An invalid QVariant starts a new user, which is why the password is among the required
        // fields below.
        form.load(QVariant());
        QVERIFY(form.errors().isEmpty());
        form.setTelephone(QStringLiteral("0612"));
        QCOMPARE(form.errors().value(QStringLiteral("telephone")).toString(), QStringLiteral("Trop court"));
        QVERIFY(!form.errors().contains(QStringLiteral("prenom")));
        // Until now only the changed field had a message; validateAll() brings out those of
        // untouched fields too.
        QVERIFY(!form.validateAll());
        QCOMPARE(form.errors().value(QStringLiteral("prenom")).toString(), QStringLiteral("Requis"));
        QCOMPARE(form.errors().value(QStringLiteral("password")).toString(), QStringLiteral("Requis"));
        // The password is still empty, so the confirmation is not compared. The check passes for
        // an absent key as well as for an empty message.
        QVERIFY(form.errors().value(QStringLiteral("confirmation")).toString().isEmpty());
        // The form is still invalid, so save() has to answer false, here even with a null
        // argument.
        QVERIFY(!form.save(nullptr));
    }

    void bodies_data()
    {
        QTest::addColumn<QJsonObject>("user"); // empty: creating
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("adminOff");
        QTest::addColumn<QString>("newPhoto");
        QTest::addColumn<QJsonObject>("expected");
        // The record has three roles and no `adresse`, to show what the body makes of them: the
        // roles shrink to ROLE_ADMIN alone, the address becomes an empty string and `id` is
        // dropped.
        const QJsonObject admin{{"id", 5}, {"email", "sara@zorlen.ma"}, {"prenom", "Sara"}, {"nom", "Alami"},
                                {"telephone", "0612345678"}, {"cin", "AB12"}, {"photo", "/uploads/sara.jpg"},
                                {"roles", QJsonArray{"ROLE_USER", "ROLE_ADMIN", "ROLE_AUDIT"}}, {"isActive", false}};
        const QJsonObject kept{{"email", "sara@zorlen.ma"}, {"nom", "Alami"}, {"prenom", "Sara"}, {"telephone", "0612345678"},
                               {"cin", "AB12"}, {"adresse", ""}, {"photo", "/uploads/sara.jpg"}, {"isActive", false},
                               {"roles", QJsonArray{"ROLE_ADMIN"}}};
        // QJsonObject copies are independent once changed, so these inserts leave `kept` as it is
        // for the other rows.
        QJsonObject staff = kept;
        staff.insert("roles", QJsonArray{"ROLE_USER"});
        QJsonObject withPassword = kept;
        withPassword.insert("plainPassword", "secret1");
        QJsonObject newPhoto = kept;
        newPhoto.insert("photo", "/uploads/avatar_1.jpg");
        QTest::addRow("edit without password") << admin << "" << false << "" << kept;
        QTest::addRow("edit with password") << admin << "secret1" << false << "" << withPassword;
        QTest::addRow("admin switched off: one role") << admin << "" << true << "" << staff;
        QTest::addRow("new photo uploaded") << admin << "" << false << "/uploads/avatar_1.jpg" << newPhoto;
        // The name, e-mail and phone stay empty although they are required: body() is read without
        // validation, so it shows the defaults of a new user.
        QTest::addRow("new user without photo")
            << QJsonObject{} << "secret1" << false << ""
            << QJsonObject{{"email", ""}, {"plainPassword", "secret1"}, {"nom", ""}, {"prenom", ""}, {"telephone", ""},
                           {"cin", ""}, {"adresse", ""}, {"photo", ""}, {"isActive", true}, {"roles", QJsonArray{"ROLE_USER"}}};
    }
    void bodies()
    {
        QFETCH(QJsonObject, user);
        QFETCH(QString, password);
        QFETCH(bool, adminOff);
        QFETCH(QString, newPhoto);
        QFETCH(QJsonObject, expected);
        UserFormState form;
        // An empty object in the row stands for creating and is passed to load() as an invalid
        // QVariant.
        form.load(user.isEmpty() ? QVariant() : QVariant::fromValue(User::fromJson(user)));
        QCOMPARE(form.editing(), !user.isEmpty());
        if (user.isEmpty()) {
            // A new user starts active and staff.
            QVERIFY(form.isActive());
            QVERIFY(!form.isAdmin());
        }
        form.setPassword(password);
        form.setConfirmation(password);
        if (adminOff)
            form.setAdmin(false);
        if (!newPhoto.isEmpty())
            form.setPhoto(newPhoto);
        // Whole objects are compared, so a surplus key fails as a missing one does; without a
        // password, `plainPassword` must be absent, not empty.
        QCOMPARE(QJsonObject::fromVariantMap(form.body()), expected);
    }
};

// The Q_OBJECT class is declared in a .cpp, so the moc code has to be included below for its
// meta-object to link.
QTEST_MAIN(TestUserForm)
#include "tst_user_form.moc"
