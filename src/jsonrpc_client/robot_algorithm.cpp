/*
 * Gives RobotAlgorithm and RobotAlgorithm1 their constructors, copying and destructor only.
 */
#include "morv/interfaces/robot_algorithm.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(RobotAlgorithm)
