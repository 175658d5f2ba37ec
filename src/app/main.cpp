/*
 * Passes the arguments to runApp and exits with its status.
 */
#include "app/app.h"

int main(int argc, char** argv) { return runApp(argc, argv); }
