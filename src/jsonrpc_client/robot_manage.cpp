#include "morv/interfaces/robot_manage.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(RobotManage)
