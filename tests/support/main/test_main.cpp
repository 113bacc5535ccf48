// One main for every test program: a QApplication (offscreen) so timers, sockets,
// coroutines and widgets all have an event loop to run on.
#include "../../../src/browser/browser_start.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    // Before the application object: a test may show a browser (or load a plugin that does).
    kavro::browser::prepareBrowserProcess();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
