#pragma once

// The program, from its command line to its end: the application object,
// the start, the event loop and the quit. Its exit status.
int TSProgramMain(int argc, char** argv);
