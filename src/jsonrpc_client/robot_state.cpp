#include "morv/interfaces/robot_state.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(RobotState)
