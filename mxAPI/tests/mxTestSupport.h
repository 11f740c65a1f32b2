/*
 * Installs a message sink that stores each text, which tests then search and count. Every access
 * to the list takes the mutex, so messages may arrive from other threads meanwhile.
 */
#pragma once

#include "mxMessage.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

// Collects the engine's log messages while alive.
class MessageCapture {
public:
    MessageCapture()
    {
        // The sink holds this, so the destructor has to replace it before the list and mutex are
        // gone.
        mxMessageSetSink([this](unsigned int, const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            messages.push_back(text);
        });
    }
    ~MessageCapture() { mxMessageSetSink({}); }

    bool contains(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Matches substrings, so an empty text matches as soon as one message is stored.
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return messages.size();
    }
    // The messages that contain text.
    size_t count(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return size_t(std::count_if(messages.begin(), messages.end(),
                                    [&](const std::string& m) { return m.find(text) != std::string::npos; }));
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        messages.clear();
    }
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns a copy, which the caller can walk without the lock.
        return messages;
    }

private:
    std::mutex mutex;
    std::vector<std::string> messages;
};
