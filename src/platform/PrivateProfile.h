#pragma once
// INI text files with the semantics of the desktop's private-profile
// functions, for files that other programs and people read and edit (view
// files). Not QSettings: that one escapes, quotes and case-folds differently.
//
// - A file is section header lines "[name]" and "key=value" lines; other
//   lines (comments, blank lines, text without "=") are kept but not read.
// - Section and key names are compared without regard to case; of doubled
//   names the first counts. Names and values are trimmed of blanks and tabs,
//   and a value enclosed in a pair of equal quotes (" or ') loses them.
// - readString gives at most kReadBuffer - 1 characters (the buffer holds
//   the terminator); readInt reads an optional sign and the leading digits.
// - writeString sets one key: an existing key keeps its place, a new key goes
//   to the end of its section, a new section to the end of the file.
// - The file is single-byte text in the current ANSI code page, lines end in
//   CR LF; reading accepts any line end.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace profile {

// Numbers as the private-profile reader takes them: blanks, an optional sign
// and the leading decimal digits; trailing text is ignored. Empty when there
// is no digit. Values beyond the 32-bit range are held at its ends.
std::optional<int> leadingInteger(const QString& text);

class PrivateProfile {
public:
    static constexpr int kReadBuffer = 200;
    // A larger file is nothing this program wrote; reading it is refused
    // rather than held in memory.
    static constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;

    struct IoError {
        int code = 0;        // QFileDevice::FileError
        QString description; // the system's text
    };

    PrivateProfile() = default;

    // Reads the file; on failure the profile is empty and `error` says why.
    bool load(const QString& path, IoError* error = nullptr);
    static PrivateProfile fromBytes(const QByteArray& bytes);

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    // The key's value (trimmed, unquoted, cut to the read buffer); empty
    // optional when the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // The same without the read buffer's cut, for keys only this program
    // writes and reads.
    std::optional<QString> longValue(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    int readInt(const QString& section, const QString& key, int def) const;

    // Sets one key. Line breaks in `value` become blanks: a value is one line
    // and can never add keys or sections of its own. A value the reader would
    // change (blanks at its ends, or enclosed in a pair of equal quotes) is
    // written inside a further pair of quotes, so it reads back as it was.
    void writeString(const QString& section, const QString& key, const QString& value);

    QByteArray toBytes() const;
    // Writes the whole file to a temporary file in the target's folder and
    // renames it over the target only after a complete, flushed write, so a
    // failure leaves the previous file as it was.
    bool save(const QString& path, IoError* error = nullptr) const;

private:
    struct Line {
        QString raw;   // the line as read or written, without its line end
        QString key;   // lower-case key for "key=value" lines, else empty
    };
    struct Section {
        QString name;  // as written in the header
        std::vector<Line> lines;
        QHash<QString, int> keys; // lower-case key -> first line holding it
    };

    void parse(const QString& text);
    const Section* find(const QString& section) const;
    static QString lineValue(const QString& raw, qsizetype limit);

    std::vector<Line> preamble_; // lines before the first section header
    std::vector<Section> sections_;
    QHash<QString, int> sectionIndex_; // lower-case name -> first section
};

} // namespace profile
