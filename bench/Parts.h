#pragma once

// A window's part (widget, menu or action) by its object name: windows keep their parts private.

#include <QObject>
#include <QString>

template <typename T> T *Part(const QObject *parent, const char *name) {
    return parent->findChild<T *>(QString::fromLatin1(name));
}
