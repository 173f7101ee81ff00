/*
 * Runs the work directly, or on a worker thread while the user-interface thread waits for its
 * event or a quit.
 */
#include "foundation/BesideModalWait.h"

#include "platform/base/Sync.h"
#include "platform/messages/ModalWait.h"

#include <QCoreApplication>
#include <QThread>
#include <thread>

bool OnUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool RunBesideModalWait(const BlockingWork& work)
{
    std::atomic<bool> cancel { false };
    if (!OnUserInterfaceThread()) {
        work(cancel);
        return true;
    }
    platform::Event done(true, false);
    std::thread worker([&] {
        work(cancel);
        done.Set();
    });
    while (!done.Wait(0)) {
        if (platform::ModalWaitFor(done, INFINITE) == platform::ModalWaitResult::Quit) {
            cancel = true;
            break;
        }
    }
    // Joined even after a quit, because the worker still uses work, cancel and done from this
    // frame.
    worker.join();
    return !cancel.load();
}
