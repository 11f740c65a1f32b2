#include "TSWebPageSnapshotter.h"

namespace {
TSWebPageSnapshotter::Factory& factory()
{
    static TSWebPageSnapshotter::Factory f;
    return f;
}
} // namespace

void TSWebPageSnapshotter::setFactory(Factory f)
{
    factory() = std::move(f);
}

bool TSWebPageSnapshotter::hasFactory()
{
    return static_cast<bool>(factory());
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
    return factory() ? factory()(client) : nullptr;
}
