/*
 * Gives SyncMove and SyncMove1 their constructors, copying and destructor only.
 */
#include "morv/interfaces/sync_move.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(SyncMove)
