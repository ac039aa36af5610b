/*
 * Defines the one shell object that the header declares extern.
 */
#include "app/shellState.hpp"

Shell shell;
