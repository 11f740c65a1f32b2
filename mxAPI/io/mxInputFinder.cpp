/*
 * Walks the DeckLink iterator and wraps each device in a heap-allocated input, held in a
 * realloc-grown pointer array. The array is not cleared between searches, so a second search
 * appends after the first. Pointers from GetDevice stay owned here and die with the finder.
 */
#include "mxInputFinder.h"

#include "mxDeckLinkInput.h"
#include "mxMessage.h"

#include <cstdlib>

mxInputFinder::mxInputFinder() = default;

mxInputFinder::~mxInputFinder()
{
    for (int i = 0; i < count; ++i)
        delete inputs[i];
    // The array comes from realloc, hence free; it may still be null.
    std::free(inputs);
}

int mxInputFinder::FindDevicesOfType(int)
{
    FindDecklink();
    return count;
}

int mxInputFinder::FindDecklink()
{
    mxMessage(1, "FindDecklink (input) start");
    IDeckLinkIterator* iterator = CreateDeckLinkIteratorInstance();
    if (iterator) {
        IDeckLink* device = nullptr;
        while (iterator->Next(&device) == S_OK && device) {
            // Growing into a temporary keeps the old array reachable if realloc fails.
            auto** grown = static_cast<mxBaseInput**>(std::realloc(inputs, sizeof(mxBaseInput*) * size_t(count + 1)));
            if (!grown) {
                device->Release();
                break;
            }
            inputs = grown;
            auto* input = new mxDeckLinkInput;
            input->BuildDevice(device);
            // BuildDevice keeps its own reference.
            device->Release();
            device = nullptr;
            inputs[count++] = input;
        }
        iterator->Release();
    }
    mxMessage(1, "FindDecklink (input) done");
    return 0;
}

mxBaseInput* mxInputFinder::GetDevice(int i)
{
    if (i < 0 || i >= count)
        return nullptr;
    return inputs[i];
}
