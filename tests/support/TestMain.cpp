// Test entry point: a Qt application object (offscreen) so event loops and UI-thread calls work.
#include <QApplication>
#include <gtest/gtest.h>

// Leaks the sanitizer reports that are not ours: glibc keeps the message of a failed dlopen (the
// keychain's probe for a secret service) in a per-thread buffer, and Qt keeps the flick gesture
// recognizer of every scrolling list until its gesture manager goes, after the leak check has run;
// Qt PDF keeps the loader of a file it could not open, and the render thread of a viewer that never
// showed a document.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dlerror_run\n"
           "leak:QScroller::grabGesture\n"
           "leak:QPdfDocumentPrivate::initiateAsyncLoadWithTotalSizeKnown\n"
           "leak:QPdfPageRenderer::setRenderMode\n";
}

// The leak check walks every thread's dynamic thread-local blocks as the sanitizer recorded them
// from glibc's __tls_get_addr; with this glibc a module loaded at run time (a media or image plugin)
// leaves a range there that is not mapped, and the check's tracer crashes on it after the tests
// passed. Without the interception it reads the threads' static blocks only.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
