#include "ordalink/DemoBus.h"

#include <cmath>
#include <cstring>

namespace ordalink {

void fillTextBuffer(char* buffer, const QByteArray& text)
{
    const int n = std::min<int>(text.size(), kTextBufferSize - 1);
    std::memcpy(buffer, text.constData(), n);
    buffer[n] = 0;
}

DemoBus::DemoBus() = default;
DemoBus::~DemoBus() = default;

bool DemoBus::loadFile(const QString& path, QString* error)
{
    if (error)
        *error = QStringLiteral("%1: instrument files are not supported yet").arg(path);
    return false;
}

int16_t DemoBus::OLOpenCom(int16_t port, int32_t baud, int16_t bits)
{
    openCalls_.push_back({port, baud, bits});
    if (port != kDemoPort)
        return -1;
    open_ = true;
    return kOk;
}

void DemoBus::OLCloseCom() { open_ = false; }

int16_t DemoBus::OLSysinit(int16_t) { return open_ ? 0 : kNoAnswer; }
int32_t DemoBus::OLReadID(int16_t) { return 0; }
int16_t DemoBus::OLReadAddress(int16_t) { return 0; }

int16_t DemoBus::OLTransmit(int16_t address, int16_t code, int16_t&, double*, int32_t&)
{
    if (!open_)
        return kNoAnswer;
    if (address == 1 && code == 0 && probeStatus_ != 0) {
        const int16_t s = probeStatus_;
        probeStatus_ = 0;
        return s;
    }
    return kNotFound;
}

int16_t DemoBus::OLTransmitString(int16_t, int16_t, int16_t&, char* buffer, int32_t&)
{
    buffer[0] = 0;
    return open_ ? kNotFound : kNoAnswer;
}

void DemoBus::GetUnit(int16_t, char* buffer) { fillTextBuffer(buffer, ""); }
void DemoBus::GetMeasurement(int16_t, char* buffer) { fillTextBuffer(buffer, ""); }
void DemoBus::GetType(int32_t identity, char* buffer)
{
    fillTextBuffer(buffer, QByteArray("QDM ") + QByteArray::number(identity >> 20));
}

void DemoBus::GetErrorMessageRet(int16_t statusWithOffset, char* buffer)
{
    // The offset selects a block of 4096; statuses are small negatives.
    const int block = static_cast<int>(std::floor((statusWithOffset + 2048) / 4096.0));
    const int status = statusWithOffset - block * 4096;
    const bool german = block == 0;
    QByteArray t;
    switch (status) {
    case 0: t = german ? "kein Fehler" : "no error"; break;
    case -22: t = german ? "Messgerät antwortet nicht" : "instrument does not answer"; break;
    case -23: t = german ? "Messgerät nicht gefunden" : "instrument not found"; break;
    default: t = (german ? "Busfehler " : "bus error ") + QByteArray::number(status); break;
    }
    fillTextBuffer(buffer, t);
}

void DemoBus::GetErrorMessageFL(double, char* buffer) { fillTextBuffer(buffer, "Err"); }
int16_t DemoBus::GetVersionNumber() { return version_; }
void DemoBus::SetAdditionalDelay(int32_t delay) { delay_ = delay; }

void DemoBus::SearchForComPorts(int16_t* ports, int16_t& count)
{
    ports[0] = kDemoPort;
    count = 1;
}

int16_t DemoBus::ConvertIntsToDate(int32_t, int32_t, double& date)
{
    date = 0;
    return kNotSupported;
}

} // namespace ordalink
