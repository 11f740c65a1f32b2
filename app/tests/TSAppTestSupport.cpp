// The meta-object code of the helpers of TSAppTestSupport.h (TSURLCatcher),
// once for each test program that uses them.
#include "TSAppTestSupport.h"

#include "moc_TSAppTestSupport.cpp"
