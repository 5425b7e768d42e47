/*
 * Gives Trace and Trace1 their constructors, copying and destructor only.
 */
#include "morv/interfaces/trace.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(Trace)
