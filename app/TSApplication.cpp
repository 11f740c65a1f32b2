#include "TSApplication.h"

#include "moc_TSApplication.cpp"
