/*
 * Gives Serial and Serial1 their constructors, copying and destructor only.
 */
#include "morv/interfaces/serial.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(Serial)
