/*
 * Expands the QUOR_DEFINE_INTERFACE_SHAPE macro for Math and defines nothing else in this unit.
 */
#include "morv/interfaces/math.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(Math)
