/*
 * Starts the Qt application, loads the root QML page and exits with 1 when no root object came out
 * of it.
 */
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

// Names the statically linked QML plugin so that the linker keeps it.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Zorlen/ui/MyApp.qml")));
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
