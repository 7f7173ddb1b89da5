#pragma once

// The main window started as the program starts it, once its stores are read (they are read
// in a thread of their own, and the commands that need them wait until then).

#include <QCoreApplication>
#include <QEventLoop>

#include "app/MainWindow.h"

inline void StartAndLoad(TMain &main) {
    main.FormCreate();
    while (main.Data().IsLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
