/*
 * Turns the library's numeric codes into display text for units, measurement kinds, status codes,
 * value errors and instrument type names. Codes arrive with a language offset in multiples of
 * 4096, and the block number picks a column of a four-language table; block 2 is encoded as
 * Windows-1250 and the others as Latin-1. Unit and kind codes are split by plain division,
 * statuses by splitOffset so negative codes keep their sign, and value errors after subtracting
 * kValueErrorBase. Unknown codes give a single space, a generic error text or a fallback type
 * name.
 */
#include "ordalink/LibraryTexts.h"

#include <QString>
#include <cmath>

namespace ordalink::librarytexts {

namespace {

// Czech texts are handed out in Windows-1250; only the letters the tables
// use need a mapping beyond ASCII.
QByteArray toCp1250(const QString& s)
{
    static const struct { char16_t u; unsigned char b; } map[] = {
        {u'á', 0xE1}, {u'č', 0xE8}, {u'ď', 0xEF}, {u'é', 0xE9}, {u'ě', 0xEC}, {u'í', 0xED},
        {u'ň', 0xF2}, {u'ó', 0xF3}, {u'ř', 0xF8}, {u'š', 0x9A}, {u'ť', 0x9D}, {u'ú', 0xFA},
        {u'ů', 0xF9}, {u'ý', 0xFD}, {u'ž', 0x9E}, {u'Á', 0xC1}, {u'Č', 0xC8}, {u'É', 0xC9},
        {u'Í', 0xCD}, {u'Ř', 0xD8}, {u'Š', 0x8A}, {u'Ú', 0xDA}, {u'Ý', 0xDD}, {u'Ž', 0x8E},
        {u'°', 0xB0}, {u'µ', 0xB5},
    };
    // ASCII passes through unchanged; each other character becomes its mapped byte, or '?' when
    // the table lacks it.
    QByteArray out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        char b = '?';
        for (const auto& m : map)
            if (m.u == c.unicode())
                b = char(m.b);
        out.append(b);
    }
    return out;
}

QByteArray encode(const char* utf8, int block)
{
    const QString s = QString::fromUtf8(utf8);
    // Only block 2 goes through the Windows-1250 table; every other block uses Latin-1, which
    // covers the German and Spanish letters and the unit signs in the tables.
    return block == 2 ? toCp1250(s) : s.toLatin1();
}

struct Entry {
    int code;
    const char* text[4]; // German, English, Czech, Spanish
};

// Unit codes run from 1 to 20, and most read the same in every language.
const Entry kUnits[] = {
    {1, {"°C", "°C", "°C", "°C"}},
    {2, {"°F", "°F", "°F", "°F"}},
    {3, {"%rF", "%rH", "%rv", "%HR"}},
    {4, {"pH", "pH", "pH", "pH"}},
    {5, {"mV", "mV", "mV", "mV"}},
    {6, {"µS/cm", "µS/cm", "µS/cm", "µS/cm"}},
    {7, {"mS/cm", "mS/cm", "mS/cm", "mS/cm"}},
    {8, {"mg/l", "mg/l", "mg/l", "mg/l"}},
    {9, {"%Sat", "%Sat", "%Sat", "%Sat"}},
    {10, {"hPa", "hPa", "hPa", "hPa"}},
    {11, {"V", "V", "V", "V"}},
    {12, {"mA", "mA", "mA", "mA"}},
    {13, {"ppm", "ppm", "ppm", "ppm"}},
    {14, {"g/kg", "g/kg", "g/kg", "g/kg"}},
    {15, {"K", "K", "K", "K"}},
    {16, {"%", "%", "%", "%"}},
    {17, {"l/min", "l/min", "l/min", "l/min"}},
    {18, {"bar", "bar", "bar", "bar"}},
    {19, {"m/s", "m/s", "m/s", "m/s"}},
    {20, {"lx", "lx", "lx", "lx"}},
};

const Entry kKinds[] = {
    {1, {"Temperatur", "temperature", "teplota", "temperatura"}},
    {2, {"rel. Feuchte", "rel. humidity", "rel. vlhkost", "humedad rel."}},
    {3, {"Taupunkt", "dew point", "rosný bod", "punto de rocío"}},
    {4, {"pH-Wert", "pH value", "hodnota pH", "valor pH"}},
    {5, {"Redoxpotential", "redox potential", "redoxní potenciál", "potencial redox"}},
    {6, {"Leitfähigkeit", "conductivity", "vodivost", "conductividad"}},
    {7, {"Salinität", "salinity", "salinita", "salinidad"}},
    {8, {"Sauerstoffkonzentration", "oxygen concentration", "koncentrace kyslíku",
         "concentración de oxígeno"}},
    {9, {"Sauerstoffsättigung", "oxygen saturation", "nasycení kyslíkem", "saturación de oxígeno"}},
    {10, {"Luftdruck", "air pressure", "tlak vzduchu", "presión atmosférica"}},
    {11, {"Spannung", "voltage", "napětí", "tensión"}},
    {12, {"Strom", "current", "proud", "corriente"}},
    {13, {"CO2-Konzentration", "CO2 concentration", "koncentrace CO2", "concentración de CO2"}},
    {14, {"Durchfluss", "flow", "průtok", "caudal"}},
    {15, {"absolute Feuchte", "absolute humidity", "absolutní vlhkost", "humedad absoluta"}},
};

// Status codes are zero or negative and are matched after splitOffset has removed the language
// offset.
const Entry kStatuses[] = {
    {0, {"kein Fehler", "no error", "bez chyby", "sin error"}},
    {-20, {"Schnittstelle nicht geöffnet", "interface not open", "rozhraní není otevřeno",
           "interfaz no abierta"}},
    {-21, {"Schnittstelle kann nicht geöffnet werden", "interface cannot be opened",
           "rozhraní nelze otevřít", "no se puede abrir la interfaz"}},
    {-22, {"Messgerät antwortet nicht", "instrument does not answer", "přístroj neodpovídá",
           "el instrumento no responde"}},
    {-23, {"Messgerät nicht gefunden", "instrument not found", "přístroj nenalezen",
           "instrumento no encontrado"}},
    {-24, {"Übertragungsfehler", "transmission error", "chyba přenosu", "error de transmisión"}},
    {-32, {"keine Antwort bei dieser Schnittstelleneinstellung",
           "no answer at this interface setting", "žádná odpověď při tomto nastavení rozhraní",
           "sin respuesta con este ajuste de la interfaz"}},
    {-36, {"Messwert außerhalb des Messbereichs", "value outside the measuring range",
           "hodnota mimo měřicí rozsah", "valor fuera del rango de medición"}},
    {-38, {"Funktion nicht verfügbar", "function not available", "funkce není k dispozici",
           "función no disponible"}},
    {-40, {"ungültiger Parameter", "invalid parameter", "neplatný parametr", "parámetro no válido"}},
    {-41, {"während der Aufzeichnung nicht möglich", "not possible while recording",
           "během záznamu není možné", "no es posible durante la grabación"}},
    {-42, {"Loggerspeicher voll", "logger memory full", "paměť loggeru plná",
           "memoria del registrador llena"}},
    {-43, {"Logger ausgeschaltet", "logger switched off", "logger vypnut",
           "registrador desactivado"}},
    {-44, {"Wert wurde vom Gerät angepasst", "value adjusted by the instrument",
           "hodnota upravena přístrojem", "valor ajustado por el instrumento"}},
    {-45, {"keine Daten gespeichert", "no data stored", "žádná uložená data",
           "no hay datos guardados"}},
};
const char* const kUnknownStatus[4] = {"unbekannter Fehler", "unknown error", "neznámá chyba",
                                       "error desconocido"};

const Entry kValueErrors[] = {
    {1, {"Messbereichsüberschreitung", "over range", "překročení rozsahu", "fuera de rango (alto)"}},
    {2, {"Messbereichsunterschreitung", "under range", "podkročení rozsahu",
         "fuera de rango (bajo)"}},
    {3, {"Fühlerbruch", "sensor break", "přerušené čidlo", "sensor roto"}},
    {4, {"Fühlerkurzschluss", "sensor short circuit", "zkrat čidla", "cortocircuito del sensor"}},
    {5, {"kein Fühler", "no sensor", "bez čidla", "sin sensor"}},
    {6, {"Rechenfehler", "calculation error", "chyba výpočtu", "error de cálculo"}},
    {7, {"noch kein Messwert", "no value yet", "zatím bez hodnoty", "sin valor todavía"}},
};
const char* const kGeneralValueError[4] = {"Messwertfehler", "value error", "chyba hodnoty",
                                           "error de medición"};

QByteArray lookup(const Entry* table, int n, int codeWithOffset)
{
    // Negative input gives a single space here, so this plain division suits only the non-negative
    // unit and kind codes.
    if (codeWithOffset < 0)
        return " ";
    // For example, 8195 splits into block 2 and code 3, the Czech column of entry 3, encoded as
    // Windows-1250; block 4 or above gives a space.
    const int block = codeWithOffset / 4096;
    const int code = codeWithOffset % 4096;
    if (block > 3)
        return " ";
    for (int i = 0; i < n; ++i)
        if (table[i].code == code)
            return encode(table[i].text[block], block);
    return " ";
}

// Identity code (top twelve bits) to type name. The calibration groups use
// a leading 3 for bench instruments and 9 for field instruments of the same
// kind.
const struct { int code; const char* name; } kTypes[] = {
    {0x331, "QDM 3310 TH-Logger"},  {0x332, "QDM 3320 Multilogger"},
    {0x333, "QDM 3330 Handlogger"}, {0x334, "QDM 3340 pH"},
    {0x934, "QDM 9340 pH"},         {0x335, "QDM 3350 pH/mV"},
    {0x935, "QDM 9350 pH/mV"},      {0x337, "QDM 3370 pH"},
    {0x937, "QDM 9370 pH"},         {0x338, "QDM 3380 pH/Redox"},
    {0x938, "QDM 9380 pH/Redox"},   {0x344, "QDM 3440 Cond"},
    {0x944, "QDM 9440 Cond"},       {0x345, "QDM 3450 Cond"},
    {0x945, "QDM 9450 Cond"},       {0x346, "QDM 3460 Cond"},
    {0x946, "QDM 9460 Cond"},       {0x347, "QDM 3470 Cond"},
    {0x947, "QDM 9470 Cond"},       {0x355, "QDM 3550 Oxi"},
    {0x955, "QDM 9550 Oxi"},        {0x357, "QDM 3570 O2"},
    {0x957, "QDM 9570 O2"},         {0x360, "QDM 3600 Oxi"},
    {0x960, "QDM 9600 Oxi"},        {0x362, "QDM 3620 O2"},
    {0x962, "QDM 9620 O2"},         {0x370, "QDM 3700 pH-Logger"},
    {0x373, "QDM 3730 Cond-Logger"}, {0x4A1, "QDM 4A10 Display"},
    {0x200, "QDM 2000 Sensor"},
};

} // namespace

Split splitOffset(int codeWithOffset)
{
    // Rounding to the nearest multiple of 4096 keeps small negative codes in their block: -22
    // gives block 0 and code -22, while 4074, which is -22 plus the English offset, gives
    // floor(6122 / 4096) = 1 and code -22.
    const int block = static_cast<int>(std::floor((codeWithOffset + 2048) / 4096.0));
    return {block, codeWithOffset - block * 4096};
}

QByteArray unitText(int16_t codeWithOffset)
{
    return lookup(kUnits, int(std::size(kUnits)), codeWithOffset);
}

QByteArray measurementKindText(int16_t codeWithOffset)
{
    return lookup(kKinds, int(std::size(kKinds)), codeWithOffset);
}

QByteArray statusText(int16_t statusWithOffset)
{
    Split s = splitOffset(statusWithOffset);
    // Values outside the four blocks are treated as a raw code in block 0.
    if (s.block < 0 || s.block > 3)
        s = {0, statusWithOffset};
    for (const Entry& e : kStatuses)
        if (e.code == s.code)
            return encode(e.text[s.block], s.block);
    const int block = (s.block < 0 || s.block > 3) ? 0 : s.block;
    // An unmatched code gives the unknown-error text of its block, then a space and the code; for
    // example, 3997 splits into block 1 and code -99 and yields the English text followed by -99.
    return encode(kUnknownStatus[block], block) + ' ' + QByteArray::number(s.code);
}

QByteArray valueErrorText(double valueWithOffset)
{
    // The value is rounded to a whole number after kValueErrorBase is subtracted; results below
    // zero, at or above 4 * 4096, or NaN fail the test and give the general value error of block
    // 0.
    const double r = std::round(valueWithOffset - kValueErrorBase);
    if (!(r >= 0 && r < 4 * 4096.0))
        return encode(kGeneralValueError[0], 0);
    const int ri = static_cast<int>(r);
    // For example, a rounded 4099 is block 1 and code 3, which gives the English text of entry 3;
    // an unknown code gives the general text of its block.
    const int block = ri / 4096;
    const int k = ri % 4096;
    for (const Entry& e : kValueErrors)
        if (e.code == k)
            return encode(e.text[block], block);
    return encode(kGeneralValueError[block], block);
}

QByteArray typeName(int32_t identity)
{
    // The type code is bits 20 to 31 of the identity, so an identity of 0x33100000 gives code
    // 0x331.
    const int code = static_cast<int>((static_cast<uint32_t>(identity) >> 20) & 0xFFF);
    for (const auto& t : kTypes)
        if (t.code == code)
            return t.name;
    // An unlisted code falls back to the prefix, then the code as three upper-case hex digits
    // padded with zeros, then a question mark; code 0xAB gives 0AB.
    return "QDM " + QByteArray::number(code, 16).toUpper().rightJustified(3, '0') + '?';
}

} // namespace ordalink::librarytexts
