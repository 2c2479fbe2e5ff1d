#include "logger/InstrumentSession.h"

#include "logger/LoggerCommands.h"
#include "platform/UiServices.h"
#include "shell/Texts.h"

using texts::T;

namespace logger {

InstrumentSession::InstrumentSession(int16_t base, const QString& caption) : base_(base), caption_(caption) {}

bool InstrumentSession::load()
{
    failure_.clear();
    data_.setGeraeteKanalzahl(0);
    data_.DatenVorhanden = false;
    IdentityLoad id = loadInstrumentIdentity(base_, data_);
    if (!id.ok) {
        failure_ = id.failure;
        return false;
    }
    info_ = id.info;
    LeseLoggerzustand(*this);
    state_.AufzeichnungslisteGueltig = 0;
    state_.AufzeichnungGelesen = 0;
    state_.GeleseneAufzeichnung = 0;
    state_.LeseLaeuft = 0;
    data_.reset(0, 0);
    return true;
}

void InstrumentSession::setGeraeteKanalzahl(int16_t count)
{
    adoptChannelCount(data_, count);
}

void InstrumentSession::setKanalDezimalstellen(int k, int32_t decimals)
{
    if (k >= 1 && k <= data_.GeraeteKanalzahl())
        data_.instrumentChannel(k).KanalDezimalstellen = decimals;
}

bool InstrumentSession::LeseEchtzeit()
{
    if (clock_.run(base_, state_, *this) != ClockRefresh::Lost)
        return true;
    // Nothing more may be sent to this address: another instrument could
    // answer there once this one is gone.
    const bool first = !lost_;
    base_ = 0;
    lost_ = true;
    if (first)
        ui::message(nullptr, T(1703), ui::Icon::Warning, caption_);
    return false;
}

void InstrumentSession::readLoggerState()
{
    LeseLoggerzustand(*this);
}

} // namespace logger
