/*
 * The entry point hands its arguments to runGame and returns its result.
 */
#include "ui/startup/application.h"

int main(int argc, char **argv) { return poyonpa::runGame(argc, argv); }
