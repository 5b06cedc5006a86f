/*
 * Hands the command line to runOstrel and returns its exit code.
 */
#include "Ostrel.h"

int main(int argc, char** argv) { return runOstrel(argc, argv); }
