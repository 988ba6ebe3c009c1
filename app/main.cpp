/*
 * Defines the program's entry point, which creates and runs CConverterApp.
 */
#include "app/converter_app.h"

wxIMPLEMENT_APP(marlin::CConverterApp);
