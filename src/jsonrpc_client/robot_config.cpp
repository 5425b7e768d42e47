#include "morv/interfaces/robot_config.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(RobotConfig)
