/*
 * Provides the address that observeValueForKeyPath compares with; the static's value is never
 * read.
 */
#include "ScoreOutputController.h"

const void* ScoreOutputController::observationContext()
{
    static const char context = 0;
    return &context;
}

#include "moc_ScoreOutputController.cpp"
