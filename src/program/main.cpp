/*
 * Passes the arguments on and returns the application's status as the process's own.
 */
#include "program/VelomarApp.h"

int main(int argc, char** argv) { return velomar::VelomarApp::main(argc, argv); }
