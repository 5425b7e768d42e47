#include "morv/interfaces/force_control.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(ForceControl)
