#pragma once

// A real window on the QML engine for control tests: controls are created in it from QML text.

#include "app/accessible_states.h"
#include "core/registry.h"
#include "core/settings_service.h"
#include "core/theme_config.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>

class ControlHost
{
public:
    ControlHost()
    {
        // The module's files live under qrc:/Zorlen/, outside the default import paths.
        _engine.addImportPath(QStringLiteral("qrc:/"));
        _engine.loadData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                         "import Zorlen\n"
                         "ApplicationWindow { width: 800; height: 600; visible: true\n"
                         "  Material.theme: ThemeConfig.dark ? Material.Dark : Material.Light\n"
                         "  Material.accent: \"#6366F1\"\n"
                         "  Item { objectName: \"slot\"; anchors.fill: parent } }");
        // As the program does once its frame is loaded.
        AccessibleStates::install();
        if (!_engine.rootObjects().isEmpty())
            _window = qobject_cast<QQuickWindow *>(_engine.rootObjects().constFirst());
        if (_window)
            _window->requestActivate();
    }
    ~ControlHost()
    {
        for (QObject *created : _created)
            delete created;
    }

    [[nodiscard]] QQuickWindow *window() const { return _window; }
    [[nodiscard]] QQmlApplicationEngine &engine() { return _engine; }
    [[nodiscard]] bool ready() const { return _window && QTest::qWaitForWindowExposed(_window); }

    /// Creates `qml` (a QML object body, imports added) in the window; nullptr with a warning on errors.
    QQuickItem *create(const QByteArray &qml)
    {
        QQmlComponent component(&_engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Zorlen\n" + qml,
                          QUrl(QStringLiteral("qrc:/tests/Control.qml")));
        QObject *object = component.beginCreate(_engine.rootContext());
        if (!object) {
            qWarning("%s", qPrintable(component.errorString()));
            return nullptr;
        }
        auto *item = qobject_cast<QQuickItem *>(object);
        if (item)
            item->setParentItem(slot());
        component.completeCreate();
        _created.append(object);
        return item;
    }

    [[nodiscard]] QQuickItem *slot() const
    {
        return _window ? _window->findChild<QQuickItem *>(QStringLiteral("slot")) : nullptr;
    }

    /// Clicks the centre of `item` with the mouse.
    void click(QQuickItem *item) const
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

private:
    QQmlApplicationEngine _engine;
    QPointer<QQuickWindow> _window;
    QList<QPointer<QObject>> _created;
};

/// Registers a settings service pointing at `base` (protocol, host, port) for the test's length.
inline SettingsService *registerSettings(const QTemporaryDir &dir, const QString &protocol, const QString &host,
                                         const QString &port)
{
    auto *settings = Registry::instance().put(
        std::make_unique<SettingsService>(dir.filePath(QStringLiteral("prefs.ini"))));
    QCoro::waitFor(settings->init());
    QCoro::waitFor(settings->updateSettings(host, port, protocol));
    return settings;
}

template<class T = QQuickItem>
T *child(QObject *root, const char *name)
{
    return root ? root->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}
