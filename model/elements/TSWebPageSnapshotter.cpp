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

std::unique_ptr<TSWebPageSnapshotter> TSWebPageSnapshotter::make(TSWebPageSnapshotterClient* client)
{
    return factory() ? factory()(client) : nullptr;
}
