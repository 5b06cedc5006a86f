// The main block: application object, main form, message loop; the program's exit code.
#pragma once

int runOstrel(int argc, char** argv);
