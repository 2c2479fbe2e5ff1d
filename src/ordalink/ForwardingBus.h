/*
 * Forwards every Bus call unchanged to a target bus it does not own. A subclass can override a few
 * calls to observe or alter them and inherit plain pass-through for all the others. The target
 * pointer is fixed at construction, and subclasses reach it through target() to pass an overridden
 * request on before or after their own work.
 */
#pragma once
// A bus that hands every call on to another bus (not owned): the base of
// wrappers that watch or bend a few calls and leave the others alone, such
// as the tests' request log and the benchmarks' request recorder.

#include "ordalink/Ordalink.h"

namespace ordalink {

class ForwardingBus : public Bus {
public:
    // The target is stored without a check and must be non-null and outlive this wrapper, since
    // every call dereferences it.
    explicit ForwardingBus(Bus* target) : target_(target) {}

    int16_t OLOpenCom(int16_t port, int32_t baud, int16_t bits) override { return target_->OLOpenCom(port, baud, bits); }
    void OLCloseCom() override { target_->OLCloseCom(); }
    int16_t OLSysinit(int16_t mode) override { return target_->OLSysinit(mode); }
    int32_t OLReadID(int16_t position) override { return target_->OLReadID(position); }
    int16_t OLReadAddress(int16_t position) override { return target_->OLReadAddress(position); }
    // References and buffers are handed on as they are, so the target writes its results straight
    // into the caller's storage.
    int16_t OLTransmit(int16_t address, int16_t code, int16_t& unused, double* values, int32_t& longValue) override
    {
        return target_->OLTransmit(address, code, unused, values, longValue);
    }
    int16_t OLTransmitString(int16_t address, int16_t code, int16_t& unused, char* buffer,
                             int32_t& longValue) override
    {
        return target_->OLTransmitString(address, code, unused, buffer, longValue);
    }
    void GetUnit(int16_t codeWithOffset, char* buffer) override { target_->GetUnit(codeWithOffset, buffer); }
    void GetMeasurement(int16_t codeWithOffset, char* buffer) override { target_->GetMeasurement(codeWithOffset, buffer); }
    void GetType(int32_t identity, char* buffer) override { target_->GetType(identity, buffer); }
    void GetErrorMessageRet(int16_t statusWithOffset, char* buffer) override
    {
        target_->GetErrorMessageRet(statusWithOffset, buffer);
    }
    void GetErrorMessageFL(double valueWithOffset, char* buffer) override
    {
        target_->GetErrorMessageFL(valueWithOffset, buffer);
    }
    int16_t GetVersionNumber() override { return target_->GetVersionNumber(); }
    void SetAdditionalDelay(int32_t delay) override { target_->SetAdditionalDelay(delay); }
    void SearchForComPorts(int16_t* ports, int16_t& count) override { target_->SearchForComPorts(ports, count); }
    // Device names are forwarded too, so a wrapper reports the same devices as its target.
    QString portDevice(int16_t port) override { return target_->portDevice(port); }
    QString fixedDevice() const override { return target_->fixedDevice(); }
    int16_t ConvertIntsToDate(int32_t word1, int32_t word2, double& date) override
    {
        return target_->ConvertIntsToDate(word1, word2, date);
    }

protected:
    Bus& target() const { return *target_; }

private:
    Bus* target_;
};

} // namespace ordalink
