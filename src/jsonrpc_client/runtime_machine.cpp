#include "morv/interfaces/runtime_machine.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(RuntimeMachine)
