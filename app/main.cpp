/*
 * Hands the process arguments to TSProgramMain and returns its exit code.
 */
#include "TSProgramMain.h"

int main(int argc, char** argv) { return TSProgramMain(argc, argv); }
