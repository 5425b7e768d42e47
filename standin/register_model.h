// The controller-wide state behind the stand-in's RegisterControl: register
// banks, named variables and Modbus signals (see methods_register_control.cpp
// and register_modbus.cpp for what each method does with it).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rpc_service.h"

namespace morv_standin {

struct RegisterModel {
  std::mutex mutex;  // guards everything below; method handlers lock it

  /// One bank per register kind, each cell the JSON value it answers.
  std::vector<std::vector<json>> banks;

  struct Variable {
    std::string type;  // "bool", "int32", ..., "vec_double"
    json value;
    uint64_t written_ms = 0;  // the stand-in's clock, ms since the epoch
  };
  std::map<std::string, Variable> variables;

  struct Signal {
    std::string name;
    std::string device_info;
    int slave_number = 0;
    int signal_address = 0;
    int type = 0;  // 0 coil, 1 discrete input, 2 holding register, 3 input register
    bool sequential_mode = false;
    int value = 0;
    int error = 0;
    int update_frequency = 10;
    std::string robot_name;
    std::string input_action = "Default";  // discrete inputs
    std::string output_runstate = "None";  // coils
  };
  std::vector<Signal> signals;  // in the order they were added
};

/// The Modbus signal methods of RegisterControl, over `model`.
void addModbusSignalMethods(RpcService& service, const std::shared_ptr<RegisterModel>& model);

}  // namespace morv_standin
