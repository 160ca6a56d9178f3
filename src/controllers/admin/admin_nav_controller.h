#pragma once

#include "core/registry.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class NetworkStateController;
class UserController;

/// Which administrator page shows, and the arguments handed to the page being switched to.
class AdminNavController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the administrator layout")
    Q_MOC_INCLUDE("controllers/settings/user_controller.h")
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QVariant navArguments READ navArguments WRITE setNavArguments NOTIFY navArgumentsChanged)
    Q_PROPERTY(QVariantList pages READ pages CONSTANT)

public:
    enum Page { Dashboard = 0, Operations = 1, Finances = 2, Settings = 3 };
    Q_ENUM(Page)
    static constexpr int PageCount = 4;

    using QObject::QObject;

    [[nodiscard]] int currentIndex() const { return _currentIndex; }
    /// A map of arguments, or an invalid QVariant for none.
    [[nodiscard]] QVariant navArguments() const { return _navArguments; }
    /// Anything but a map clears the arguments (pages set them back to none once read).
    void setNavArguments(const QVariant &arguments);

    /// Arguments first, then the index, then the counter of the page coming into view.
    Q_INVOKABLE void changeIndex(int index, const QVariant &arguments = {});

    /// The users' controller, built and registered at its first use (the users section or the
    /// team button); it belongs to the layout's route and is released with it. With `create`
    /// false, null until that first use.
    Q_INVOKABLE UserController *userController(bool create = true) const;

    /// The four pages in index order: "titleKey", "infoKey", "icon", "source" (empty until the view
    /// exists), "controllers" (names of the layout's controllers the page receives).
    [[nodiscard]] QVariantList pages() const;
    /// The view file of a page inside the QML module, whether or not it is built yet.
    [[nodiscard]] static QString pageFile(int index);
    /// The page's view, or an empty URL while its file does not exist.
    [[nodiscard]] static QUrl pageSource(int index);

signals:
    void currentIndexChanged();
    void navArgumentsChanged();

private:
    int _currentIndex = Dashboard;
    QVariant _navArguments;
};

/// The two controllers the layout builds its screen on.
struct AdminLayoutControllers
{
    AdminNavController *nav = nullptr;
    NetworkStateController *network = nullptr;
};

/// Registers, in order, the navigation, back-office and network-state controllers of the
/// administrator layout. Types already registered keep their instance, so calling it again
/// (the layout rebuilt) starts nothing anew; the registered instances are returned.
AdminLayoutControllers registerAdminLayoutControllers();

/// Registers the audit-log, company-settings and fleet controllers shared by the administrator's pages.
void registerBackOfficeControllers();
