#pragma once

#include <cstdint>
#include <utility>

// A state that can last through hundreds of repeats (a connection tried
// again, a read that finds nothing): its log says once that it began and
// once that it ended, with how many times it was met. One owner thread.
class TSLogOnce {
public:
    // One more time in the state: true the first time (say it began).
    bool repeat() { return m_count++ == 0; }
    // The state is over: the times it was met, 0 when it was not on (then
    // nothing is to be said).
    std::uint64_t end() { return std::exchange(m_count, 0); }
    bool isOn() const { return m_count > 0; }
    std::uint64_t count() const { return m_count; }

private:
    std::uint64_t m_count = 0;
};
