/*
 * Keeps the process-wide maker of web views and the provider of the reason for their absence, each
 * in a function-local static that is constructed on first use, whichever source file asks first.
 */
#include "TSWebPageSnapshotter.h"

namespace {
TSWebPageSnapshotter::Factory& snapshotterFactory()
{
    static TSWebPageSnapshotter::Factory f;
    return f;
}
} // namespace

void TSWebPageSnapshotter::setFactory(Factory f)
{
    snapshotterFactory() = std::move(f);
}

bool TSWebPageSnapshotter::hasFactory()
{
    return static_cast<bool>(snapshotterFactory());
}

namespace {
TSWebPageSnapshotter::ReasonProvider& reasonProvider()
{
    static TSWebPageSnapshotter::ReasonProvider p;
    return p;
}
} // namespace

void TSWebPageSnapshotter::setUnavailableReasonProvider(ReasonProvider provider)
{
    reasonProvider() = std::move(provider);
}

QString TSWebPageSnapshotter::unavailableReason()
{
    return reasonProvider() ? reasonProvider()() : QString();
}

std::unique_ptr<TSWebPageSnapshotter> TSWebPageSnapshotter::make(TSWebPageSnapshotterClient* client)
{
    // Calling an empty std::function throws, so without a maker the answer is null.
    return snapshotterFactory() ? snapshotterFactory()(client) : nullptr;
}
