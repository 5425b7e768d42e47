// The shape every interface class shares: a thin handle over one private
// object. Copies share that object; a default-made handle has none, and its
// methods raise MorvException (code -1) without sending anything.
#pragma once

#include <memory>

#include "morv/core/error.h"

namespace quor {
namespace jsonrpc_client {
class StubImpl;
}  // namespace jsonrpc_client
}  // namespace quor

#define QUOR_INTERFACE_SHAPE(X)                                       \
 public:                                                              \
  X();                                                                \
  virtual ~X();                                                       \
  X(const X&);                                                        \
  X& operator=(const X&);                                             \
                                                                      \
 protected:                                                           \
  explicit X(std::shared_ptr<::quor::jsonrpc_client::StubImpl> impl); \
  std::shared_ptr<::quor::jsonrpc_client::StubImpl> impl_;            \
                                                                      \
 public:
