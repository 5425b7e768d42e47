// A first look at the SDK's core: log records, result-code texts and the
// exception that every failed remote call raises.
#include <iostream>

#include "morv/core/error.h"
#include "morv/core/log.h"

int main() {
  using namespace quor::common_interface;
  QUOR_LOG(quor::LogHandler{}, quor::LogInfo) << "morv_sdk core demo";
  for (int code : {0, 5, 15, 99999}) std::cout << code << ": " << returnValue2Str(code) << '\n';
  std::cout << "30042: " << errorCode2Str(30042) << '\n';
  try {
    throw MorvException(-1, "getDof", "RPC client has not connected");
  } catch (const MorvException& e) {
    std::cout << "caught code " << e.code() << ": " << e.what() << '\n';
  }
  return 0;
}
