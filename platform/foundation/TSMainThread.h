#pragma once

#include <functional>

// Helpers for the application's main thread (the thread of the Qt event loop).
namespace TSMainThread {

// True on the thread of the QCoreApplication; without one, on the process's
// first thread.
bool isMainThread();
// Runs work now when on the main thread, else queues it onto the main queue.
void runOnMain(std::function<void()> work);
// Runs work on the main thread and waits for it (inline when already there).
void runOnMainSync(const std::function<void()>& work);

} // namespace TSMainThread

// Queues work onto the main queue (the Qt event loop), even from the main thread.
void dispatchMain(std::function<void()> work);
