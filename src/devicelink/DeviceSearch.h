#pragma once
// Device search and open: finds the instruments on the bus, keeps the list
// the search dialog shows (FoundAddresses, FoundCaptions; FoundCount lives in
// appState()), and opens one device window per chosen instrument.
//
// The dialog frm_QDMOeffnen only shows what this module decides; every
// message goes through the UI services, so tests drive it without a screen.

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

class QWidget;

namespace devicesearch {

// The list holds at most this many instruments.
constexpr int kMaxListed = 10;

// Whether an identity number belongs to an instrument this program operates:
// bits 28 and 29 both set, or bit 30 set, or bits 31 and 28 both set.
bool identityListed(int32_t identity);

// Text 1002, a blank, the address with at least two digits, a blank and the
// instrument's type name ("Address 01 <type>").
QString listText(int16_t address, int32_t identity);

// The wait label during a search: text 1022 and the port; when the user has
// named the port, ": ", a line break and the name.
QString waitLabelText(int port);

// The kept list of the last search.
struct FoundList {
    QVector<int16_t> FoundAddresses;
    QStringList FoundCaptions;
    // The bus reported more accepted instruments than the list holds.
    bool truncated = false;
    // Instruments the bus reported (n of OLSysinit), for the record.
    int reported = 0;
    void clear() { FoundAddresses.clear(); FoundCaptions.clear(); truncated = false; reported = 0; }
};
FoundList& found();

struct SearchOutcome {
    enum Kind { Listed, InterfaceFailed, BusFailed, NothingFound };
    Kind kind = NothingFound;
    int16_t status = 0; // the failing status for InterfaceFailed and BusFailed
};

// The bus part of a search: re-checks the interface, opens it when no
// connected window holds it, scans the bus and builds the kept list from the
// accepted instruments in bus order (at most kMaxListed). Sets
// appState().FoundCount to the number listed, or the negative status. Shows
// no message; on NothingFound the interface is closed unless a connected
// window holds it.
SearchOutcome runSearch();

// The OK step: for each checked entry in list order, brings an existing
// window of that address to the front or reads the instrument's identity
// and opens its window. `checked` is indexed like found(); missing entries
// count as unchecked. Messages are titled with the product name.
void openChecked(const QVector<bool>& checked, QWidget* parent);

// The interface check of the main window, also when there is none (tests,
// start-up): InterfaceOpen follows the connected device windows; closes the
// interface when none remains.
void checkInterface();

} // namespace devicesearch
