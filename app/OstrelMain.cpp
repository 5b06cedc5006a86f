/*
 * Creates the application before the form, then runs the message loop.
 */
#include "Ostrel.h"

#include "FrmOstrel.h"
#include "forms/Application.h"

int runOstrel(int argc, char** argv) {
    forms::TApplication application(argc, argv);
    application.CreateForm(FormOstrel);
    return application.Run();
}
