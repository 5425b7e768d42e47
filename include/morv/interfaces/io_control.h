// IoControl: the inputs and outputs of one robot. Obtained from
// RobotInterface::getIoControl(). Every method sends exactly one request
// ("<robot>.IoControl.<method>") and returns the controller's answer
// [Blocking]; it raises MorvException when the call fails (a controller
// error keeps its code, every client-side failure carries -1).
//
// Families: standard, tool and configurable I/O (digital or analogue,
// inputs or outputs), static link I/O, and an encoder. Indices, domains,
// decoder types and tick counts go to the controller unchanged; it alone
// judges them. Every "set..." method returns the controller's status
// (0: done). Results of the enum types never fail: a name the controller
// sends that the enumeration does not know reads as its first value
// (Default, None).
#pragma once

#include "morv/core/enums.h"
#include "morv/core/export.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT IoControl {
  QUOR_INTERFACE_SHAPE(IoControl)

  // --- counts of inputs and outputs, direction of the tool's I/O -----------
  int getStandardDigitalInputNum();
  int getToolDigitalInputNum();
  int getConfigurableDigitalInputNum();
  int getStandardDigitalOutputNum();
  int getToolDigitalOutputNum();
  /// Makes tool I/O `index` an input (true) or an output (false).
  int setToolIoInput(int index, bool input);
  bool isToolIoInput(int index);
  int getConfigurableDigitalOutputNum();
  int getStandardAnalogInputNum();
  int getToolAnalogInputNum();
  int getStandardAnalogOutputNum();
  int getToolAnalogOutputNum();

  // --- actions of digital inputs (sent and read by name) -----------------
  int setDigitalInputActionDefault();
  int setStandardDigitalInputAction(int index, StandardInputAction action);
  int setToolDigitalInputAction(int index, StandardInputAction action);
  int setConfigurableDigitalInputAction(int index, StandardInputAction action);
  StandardInputAction getStandardDigitalInputAction(int index);
  StandardInputAction getToolDigitalInputAction(int index);
  StandardInputAction getConfigurableDigitalInputAction(int index);

  // --- run states of outputs (sent and read by name) ---------------------
  // 8 goes out as "InternalEmergencyStop" and 9 as "ExternalEmergencyStop";
  // both names of each value are read.
  int setDigitalOutputRunstateDefault();
  int setStandardDigitalOutputRunstate(int index, StandardOutputRunState runstate);
  int setToolDigitalOutputRunstate(int index, StandardOutputRunState runstate);
  int setConfigurableDigitalOutputRunstate(int index, StandardOutputRunState runstate);
  StandardOutputRunState getStandardDigitalOutputRunstate(int index);
  StandardOutputRunState getToolDigitalOutputRunstate(int index);
  StandardOutputRunState getConfigurableDigitalOutputRunstate(int index);
  int setStandardAnalogOutputRunstate(int index, StandardOutputRunState runstate);
  int setToolAnalogOutputRunstate(int index, StandardOutputRunState runstate);
  StandardOutputRunState getStandardAnalogOutputRunstate(int index);
  StandardOutputRunState getToolAnalogOutputRunstate(int index);

  // --- domains of analogue I/O and the tool's voltage --------------------
  int setStandardAnalogInputDomain(int index, int domain);
  int setToolAnalogInputDomain(int index, int domain);
  int getStandardAnalogInputDomain(int index);
  int getToolAnalogInputDomain(int index);
  int setStandardAnalogOutputDomain(int index, int domain);
  int setToolAnalogOutputDomain(int index, int domain);
  /// The tool's supply voltage in volts (0, 12 or 24 on a usual tool).
  int setToolVoltageOutputDomain(int domain);
  int getToolVoltageOutputDomain();
  int getStandardAnalogOutputDomain(int index);
  int getToolAnalogOutputDomain(int index);

  // --- setting outputs; a pulse's end is the controller's affair ----------
  int setStandardDigitalOutput(int index, bool value);
  int setStandardDigitalOutputPulse(int index, bool value, double duration);
  int setToolDigitalOutput(int index, bool value);
  int setToolDigitalOutputPulse(int index, bool value, double duration);
  int setConfigurableDigitalOutput(int index, bool value);
  int setConfigurableDigitalOutputPulse(int index, bool value, double duration);
  int setStandardAnalogOutput(int index, double value);
  int setToolAnalogOutput(int index, double value);

  // --- reading inputs and outputs -----------------------------------------
  // The plural getters return bit sets: bit i is the state of index i. A
  // negative integer from the controller reads as its low 32 bits.
  bool getStandardDigitalInput(int index);
  unsigned int getStandardDigitalInputs();
  bool getToolDigitalInput(int index);
  unsigned int getToolDigitalInputs();
  bool getConfigurableDigitalInput(int index);
  unsigned int getConfigurableDigitalInputs();
  double getStandardAnalogInput(int index);
  double getToolAnalogInput(int index);
  bool getStandardDigitalOutput(int index);
  unsigned int getStandardDigitalOutputs();
  bool getToolDigitalOutput(int index);
  unsigned int getToolDigitalOutputs();
  bool getConfigurableDigitalOutput(int index);
  unsigned int getConfigurableDigitalOutputs();
  double getStandardAnalogOutput(int index);
  double getToolAnalogOutput(int index);

  // --- static link I/O: counts and bit sets only --------------------------
  int getStaticLinkInputNum();
  int getStaticLinkOutputNum();
  unsigned int getStaticLinkInputs();
  unsigned int getStaticLinkOutputs();

  // --- encoder ---------------------------------------------------------------
  bool hasEncoderSensor();
  int setEncDecoderType(int type, int range_id);
  int setEncTickCount(int tick);
  int getEncDecoderType();
  int getEncTickCount();
  int unwindEncDeltaTickCount(int delta_count);
};

}  // namespace common_interface
}  // namespace quor
