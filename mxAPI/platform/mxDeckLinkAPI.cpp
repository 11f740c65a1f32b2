/*
 * Hands out device iterators from a replaceable factory when one is set, otherwise from an entry
 * point looked up in a shared module.
 */
#include "mxDeckLinkAPI.h"

#include "mxMessage.h"

#include <dlfcn.h>

#include <mutex>

namespace {
std::mutex factoryMutex;
std::function<IDeckLinkIterator*()> overrideFactory;

using CreateIteratorFunc = IDeckLinkIterator* (*)();

CreateIteratorFunc moduleFactory()
{
    // The static runs the lookup once and keeps a null result too, so a module installed later
    // goes unnoticed until the process restarts.
    static CreateIteratorFunc function = [] {
        void* module = dlopen("libmxDeckLink.so", RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return CreateIteratorFunc(nullptr);
        auto f = reinterpret_cast<CreateIteratorFunc>(dlsym(module, "mxDeckLinkCreateIterator"));
        if (!f)
            mxMessage(2, "DeckLink module without its iterator entry");
        return f;
    }();
    return function;
}
} // namespace

IDeckLinkIterator* CreateDeckLinkIteratorInstance()
{
    {
        // An override runs with this lock held, so it must not call either public function here.
        std::lock_guard<std::mutex> hold(factoryMutex);
        if (overrideFactory)
            return overrideFactory();
    }
    CreateIteratorFunc f = moduleFactory();
    return f ? f() : nullptr;
}

void mxDeckLinkSetIteratorFactory(std::function<IDeckLinkIterator*()> factory)
{
    std::lock_guard<std::mutex> hold(factoryMutex);
    overrideFactory = std::move(factory);
}
