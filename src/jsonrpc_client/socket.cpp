/*
 * Gives Socket and Socket1 their constructors, copying and destructor only.
 */
#include "morv/interfaces/socket.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(Socket)
