#include "platform/AnsiCodec.h"

#include <array>
#include <mutex>

#include <iconv.h>

namespace ansi {

namespace {
CodePage g_current = CodePage::Cp1252;

const char* name(CodePage cp)
{
    return cp == CodePage::Cp1250 ? "CP1250" : "CP1252";
}

// Byte -> Unicode tables, built once with iconv; encoding walks the reverse.
struct Table {
    std::array<char16_t, 256> toUnicode{};
};

const Table& table(CodePage cp)
{
    static Table tables[2];
    static std::once_flag once[2];
    const int i = cp == CodePage::Cp1250 ? 1 : 0;
    std::call_once(once[i], [&] {
        iconv_t cd = iconv_open("UTF-16LE", name(cp));
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char16_t out = u'?';
            char* inp = &in;
            size_t inLeft = 1;
            char* outp = reinterpret_cast<char*>(&out);
            size_t outLeft = sizeof(out);
            if (cd == reinterpret_cast<iconv_t>(-1) ||
                iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1))
                out = b < 128 ? char16_t(b) : u'?';
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            tables[i].toUnicode[b] = out;
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    });
    return tables[i];
}
} // namespace

CodePage current() { return g_current; }
void setCurrent(CodePage cp) { g_current = cp; }

QString decode(const QByteArray& bytes, CodePage cp)
{
    const Table& t = table(cp);
    QString s;
    s.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        s[i] = QChar(t.toUnicode[static_cast<unsigned char>(bytes[i])]);
    return s;
}

QByteArray encode(const QString& text, CodePage cp)
{
    const Table& t = table(cp);
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 128) {
            out.append(static_cast<char>(u));
            continue;
        }
        char found = '?';
        for (int b = 128; b < 256; ++b) {
            if (t.toUnicode[b] == u) {
                found = static_cast<char>(b);
                break;
            }
        }
        out.append(found);
    }
    return out;
}

} // namespace ansi
