#include "core/utils/memory_trim.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoryTrim {
namespace {

int trims = 0;

QTimer *timer()
{
    // Owned by the application: it stops with it, and no trim runs once the loop has ended.
    static QPointer<QTimer> single;
    if (!single && QCoreApplication::instance()) {
        single = new QTimer(QCoreApplication::instance());
        single->setSingleShot(true);
        single->setInterval(DelayMs);
        QObject::connect(single, &QTimer::timeout, [] { trimNow(); });
    }
    return single;
}

} // namespace

void request()
{
    if (QTimer *t = timer())
        t->start();
}

void requestAfter(QObject *object)
{
    if (!object) {
        request();
        return;
    }
    QObject::connect(object, &QObject::destroyed, [] { request(); });
}

bool trimNow()
{
    ++trims;
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

int trimCount()
{
    return trims;
}

} // namespace MemoryTrim
