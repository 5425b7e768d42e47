// The conformance tables of ForceControl and IoControl: every method, its
// exact request and the conversion of a sample result.
#include "conformance.h"
#include "fixture.h"

namespace {

using conformance::invoker;
using quor::common_interface::ForceControl;
using quor::common_interface::IoControl;

const conformance::Registry<ForceControl> kForceControl = {
    {"fcEnable", invoker(&ForceControl::fcEnable)},
    {"fcDisable", invoker(&ForceControl::fcDisable)},
    {"isFcEnabled", invoker(&ForceControl::isFcEnabled)},
    {"setTargetForce", invoker(&ForceControl::setTargetForce)},
    {"setDynamicModel", invoker(&ForceControl::setDynamicModel)},
    {"getDynamicModel", invoker(&ForceControl::getDynamicModel)},
    {"setCondForce", invoker(&ForceControl::setCondForce)},
    {"setCondOrient", invoker(&ForceControl::setCondOrient)},
    {"setCondPlane", invoker(&ForceControl::setCondPlane)},
    {"setCondCylinder", invoker(&ForceControl::setCondCylinder)},
    {"setCondSphere", invoker(&ForceControl::setCondSphere)},
    {"setCondTcpSpeed", invoker(&ForceControl::setCondTcpSpeed)},
    {"setCondActive", invoker(&ForceControl::setCondActive)},
    {"setCondDistance", invoker(&ForceControl::setCondDistance)},
    {"setCondAdvanced", invoker(&ForceControl::setCondAdvanced)},
    {"isCondFullfiled", invoker(&ForceControl::isCondFullfiled)},
    {"setSupvForce", invoker(&ForceControl::setSupvForce)},
    {"setSupvOrient", invoker(&ForceControl::setSupvOrient)},
    {"setSupvPosBox", invoker(&ForceControl::setSupvPosBox)},
    {"setSupvPosCylinder", invoker(&ForceControl::setSupvPosCylinder)},
    {"setSupvPosSphere", invoker(&ForceControl::setSupvPosSphere)},
    {"setSupvReoriSpeed", invoker(&ForceControl::setSupvReoriSpeed)},
    {"setSupvTcpSpeed", invoker(&ForceControl::setSupvTcpSpeed)},
    {"setLpFilter", invoker(&ForceControl::setLpFilter)},
    {"resetLpFilter", invoker(&ForceControl::resetLpFilter)},
    {"speedChangeTune", invoker(&ForceControl::speedChangeTune)},
    {"speedChangeEnable", invoker(&ForceControl::speedChangeEnable)},
    {"speedChangeDisable", invoker(&ForceControl::speedChangeDisable)},
    {"setDamping", invoker(&ForceControl::setDamping)},
    {"resetDamping", invoker(&ForceControl::resetDamping)},
    {"softFloatEnable", invoker(&ForceControl::softFloatEnable)},
    {"softFloatDisable", invoker(&ForceControl::softFloatDisable)},
    {"isSoftFloatEnabled", invoker(&ForceControl::isSoftFloatEnabled)},
};

const conformance::Registry<IoControl> kIoControl = {
    {"getStandardDigitalInputNum", invoker(&IoControl::getStandardDigitalInputNum)},
    {"getToolDigitalInputNum", invoker(&IoControl::getToolDigitalInputNum)},
    {"getConfigurableDigitalInputNum", invoker(&IoControl::getConfigurableDigitalInputNum)},
    {"getStandardDigitalOutputNum", invoker(&IoControl::getStandardDigitalOutputNum)},
    {"getToolDigitalOutputNum", invoker(&IoControl::getToolDigitalOutputNum)},
    {"setToolIoInput", invoker(&IoControl::setToolIoInput)},
    {"isToolIoInput", invoker(&IoControl::isToolIoInput)},
    {"getConfigurableDigitalOutputNum", invoker(&IoControl::getConfigurableDigitalOutputNum)},
    {"getStandardAnalogInputNum", invoker(&IoControl::getStandardAnalogInputNum)},
    {"getToolAnalogInputNum", invoker(&IoControl::getToolAnalogInputNum)},
    {"getStandardAnalogOutputNum", invoker(&IoControl::getStandardAnalogOutputNum)},
    {"getToolAnalogOutputNum", invoker(&IoControl::getToolAnalogOutputNum)},
    {"setDigitalInputActionDefault", invoker(&IoControl::setDigitalInputActionDefault)},
    {"setStandardDigitalInputAction", invoker(&IoControl::setStandardDigitalInputAction)},
    {"setToolDigitalInputAction", invoker(&IoControl::setToolDigitalInputAction)},
    {"setConfigurableDigitalInputAction", invoker(&IoControl::setConfigurableDigitalInputAction)},
    {"getStandardDigitalInputAction", invoker(&IoControl::getStandardDigitalInputAction)},
    {"getToolDigitalInputAction", invoker(&IoControl::getToolDigitalInputAction)},
    {"getConfigurableDigitalInputAction", invoker(&IoControl::getConfigurableDigitalInputAction)},
    {"setDigitalOutputRunstateDefault", invoker(&IoControl::setDigitalOutputRunstateDefault)},
    {"setStandardDigitalOutputRunstate", invoker(&IoControl::setStandardDigitalOutputRunstate)},
    {"setToolDigitalOutputRunstate", invoker(&IoControl::setToolDigitalOutputRunstate)},
    {"setConfigurableDigitalOutputRunstate", invoker(&IoControl::setConfigurableDigitalOutputRunstate)},
    {"getStandardDigitalOutputRunstate", invoker(&IoControl::getStandardDigitalOutputRunstate)},
    {"getToolDigitalOutputRunstate", invoker(&IoControl::getToolDigitalOutputRunstate)},
    {"getConfigurableDigitalOutputRunstate", invoker(&IoControl::getConfigurableDigitalOutputRunstate)},
    {"setStandardAnalogOutputRunstate", invoker(&IoControl::setStandardAnalogOutputRunstate)},
    {"setToolAnalogOutputRunstate", invoker(&IoControl::setToolAnalogOutputRunstate)},
    {"getStandardAnalogOutputRunstate", invoker(&IoControl::getStandardAnalogOutputRunstate)},
    {"getToolAnalogOutputRunstate", invoker(&IoControl::getToolAnalogOutputRunstate)},
    {"setStandardAnalogInputDomain", invoker(&IoControl::setStandardAnalogInputDomain)},
    {"setToolAnalogInputDomain", invoker(&IoControl::setToolAnalogInputDomain)},
    {"getStandardAnalogInputDomain", invoker(&IoControl::getStandardAnalogInputDomain)},
    {"getToolAnalogInputDomain", invoker(&IoControl::getToolAnalogInputDomain)},
    {"setStandardAnalogOutputDomain", invoker(&IoControl::setStandardAnalogOutputDomain)},
    {"setToolAnalogOutputDomain", invoker(&IoControl::setToolAnalogOutputDomain)},
    {"setToolVoltageOutputDomain", invoker(&IoControl::setToolVoltageOutputDomain)},
    {"getToolVoltageOutputDomain", invoker(&IoControl::getToolVoltageOutputDomain)},
    {"getStandardAnalogOutputDomain", invoker(&IoControl::getStandardAnalogOutputDomain)},
    {"getToolAnalogOutputDomain", invoker(&IoControl::getToolAnalogOutputDomain)},
    {"setStandardDigitalOutput", invoker(&IoControl::setStandardDigitalOutput)},
    {"setStandardDigitalOutputPulse", invoker(&IoControl::setStandardDigitalOutputPulse)},
    {"setToolDigitalOutput", invoker(&IoControl::setToolDigitalOutput)},
    {"setToolDigitalOutputPulse", invoker(&IoControl::setToolDigitalOutputPulse)},
    {"setConfigurableDigitalOutput", invoker(&IoControl::setConfigurableDigitalOutput)},
    {"setConfigurableDigitalOutputPulse", invoker(&IoControl::setConfigurableDigitalOutputPulse)},
    {"setStandardAnalogOutput", invoker(&IoControl::setStandardAnalogOutput)},
    {"setToolAnalogOutput", invoker(&IoControl::setToolAnalogOutput)},
    {"getStandardDigitalInput", invoker(&IoControl::getStandardDigitalInput)},
    {"getStandardDigitalInputs", invoker(&IoControl::getStandardDigitalInputs)},
    {"getToolDigitalInput", invoker(&IoControl::getToolDigitalInput)},
    {"getToolDigitalInputs", invoker(&IoControl::getToolDigitalInputs)},
    {"getConfigurableDigitalInput", invoker(&IoControl::getConfigurableDigitalInput)},
    {"getConfigurableDigitalInputs", invoker(&IoControl::getConfigurableDigitalInputs)},
    {"getStandardAnalogInput", invoker(&IoControl::getStandardAnalogInput)},
    {"getToolAnalogInput", invoker(&IoControl::getToolAnalogInput)},
    {"getStandardDigitalOutput", invoker(&IoControl::getStandardDigitalOutput)},
    {"getStandardDigitalOutputs", invoker(&IoControl::getStandardDigitalOutputs)},
    {"getToolDigitalOutput", invoker(&IoControl::getToolDigitalOutput)},
    {"getToolDigitalOutputs", invoker(&IoControl::getToolDigitalOutputs)},
    {"getConfigurableDigitalOutput", invoker(&IoControl::getConfigurableDigitalOutput)},
    {"getConfigurableDigitalOutputs", invoker(&IoControl::getConfigurableDigitalOutputs)},
    {"getStandardAnalogOutput", invoker(&IoControl::getStandardAnalogOutput)},
    {"getToolAnalogOutput", invoker(&IoControl::getToolAnalogOutput)},
    {"getStaticLinkInputNum", invoker(&IoControl::getStaticLinkInputNum)},
    {"getStaticLinkOutputNum", invoker(&IoControl::getStaticLinkOutputNum)},
    {"getStaticLinkInputs", invoker(&IoControl::getStaticLinkInputs)},
    {"getStaticLinkOutputs", invoker(&IoControl::getStaticLinkOutputs)},
    {"hasEncoderSensor", invoker(&IoControl::hasEncoderSensor)},
    {"setEncDecoderType", invoker(&IoControl::setEncDecoderType)},
    {"setEncTickCount", invoker(&IoControl::setEncTickCount)},
    {"getEncDecoderType", invoker(&IoControl::getEncDecoderType)},
    {"getEncTickCount", invoker(&IoControl::getEncTickCount)},
    {"unwindEncDeltaTickCount", invoker(&IoControl::unwindEncDeltaTickCount)},
};

using Conformance = force_io::StandinRobot;

TEST_F(Conformance, ForceControl) {
  EXPECT_EQ(kForceControl.size(), 33u);
  conformance::runCases(rpc(), *force, "rob1.ForceControl", kForceControl, conformance::loadCases("ForceControl"));
}

TEST_F(Conformance, IoControl) {
  EXPECT_EQ(kIoControl.size(), 74u);
  conformance::runCases(rpc(), *io, "rob1.IoControl", kIoControl, conformance::loadCases("IoControl"));
}

}  // namespace
