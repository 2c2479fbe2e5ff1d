#pragma once
// The program's string table: every text the user sees is entry
// n + LanguageOffset. Blocks of 1000 per language (German 1000, English 2000,
// Czech 3000, Spanish 4000, French 5000); entries 0..4 are the language names.
// The table is data (src/shell/texts/*.txt) compiled in as resources.

#include <QString>
#include <stdexcept>

namespace texts {

class MissingText : public std::runtime_error {
public:
    explicit MissingText(int number);
    int number() const { return number_; }

private:
    int number_;
};

// Entry `absoluteNumber` of the table; throws MissingText when it doesn't exist.
QString entry(int absoluteNumber);
bool hasEntry(int absoluteNumber);

// Entry relative + LanguageOffset; throws MissingText when it doesn't exist.
QString TextByNumber(int relative);

// Shorthand used throughout the program: a text cited by its German-block
// number (1000..1999) in the current language; a missing entry yields "".
QString T(int germanNumber);

int languageOffset();           // 1000 .. 5000
void setLanguageOffset(int offset);
int busTextOffset();            // derived: 0, 4096, 8192, 12288

// "DEU", "ENG", "CZH", "SPA", "FRA" <-> offsets; unknown codes give 2000.
int offsetForLanguageCode(const QString& code);
// True for the five codes above.
bool isLanguageCode(const QString& code);
QString languageCodeForOffset(int offset);
int busTextOffsetFor(int languageOffset);

// The toolkit's own texts (message box buttons, file dialogs) in the language
// of `languageOffset`, from Qt's translations when they are installed;
// English needs none.
void installToolkitTranslations(int languageOffset);

} // namespace texts
