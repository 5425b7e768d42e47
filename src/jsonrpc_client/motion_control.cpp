#include "morv/interfaces/motion_control.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(MotionControl)
